/*
 * Plays the scripted user as a state machine that the main run loop steps. Each step reads the top
 * view controller and the host's presented camera screen, acts once its timer allows, and moves to
 * the state for the screen it then waits for. expect() sets the state together with a deadline
 * kPatience away; states set directly keep the earlier deadline. Taps are counted against
 * options.attempts and retakes against options.retake. The delegate's answer arrives through
 * photoDelivered and is checked only in the closing state.
 */
#include "DemoScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "HostViewController.h"
#include "Quorel/PhotoViewController.h"
#include "ShownImage.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIImage.h"
#include "uikit/UIView.h"

namespace {

// What the user looks for on the framework's screens.
const char* const kCaptureButton = "capture";
const char* const kRetakeButton = "Retake";
const char* const kApproveButton = "Approve";
const char* const kAlertAnswer = "Ok";

// How long a screen may take to come after what brings it (a slow machine included).
constexpr auto kPatience = std::chrono::seconds(30);

// Points times scale, each rounded: a 1000 x 750 point image at scale 3 gives "3000 x 2250
// pixels".
std::string pixelSize(const UIImage& image) {
    const auto size = image.size();
    return std::to_string(std::lround(size.width * image.scale())) + " x " +
           std::to_string(std::lround(size.height * image.scale())) + " pixels";
}

std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

}  // namespace

DemoScript::DemoScript(const DemoOptions& options, std::shared_ptr<HostViewController> host, EventLog& log)
    : options_(options),
      host_(std::move(host)),
      log_(log),
      tapEvery_(seconds(options.tapEvery)),
      lookTime_(seconds(std::min(0.5, options.tapEvery / 2))) {
    expect(State::waitingForCamera);
}

void DemoScript::photoDelivered(std::shared_ptr<UIImage> photo, bool written) {
    photo_ = std::move(photo);
    written_ = written;
}

// Whatever the host presents now, possibly nothing.
std::shared_ptr<UIViewController> DemoScript::cameraScreen() const { return host_->presentedViewController(); }

void DemoScript::expect(State state) {
    state_ = state;
    deadline_ = Clock::now() + kPatience;
}

void DemoScript::giveUp() {
    log_.event("No face in " + std::to_string(taps_) + " taps: giving up");
    host_->dismissViewControllerAnimated(true, nullptr);
    expect(State::leaving);
}

std::optional<int> DemoScript::step() {
    const auto now = Clock::now();
    const auto top = SimulatedScreen::topViewController();
    const auto camera = cameraScreen();
    switch (state_) {
        case State::waitingForCamera:
            // The camera screen counts as shown once its preview shows the camera's picture.
            if (camera && top == camera && ShownImage::in(camera->view())) {
                shownCamera_ = camera;
                log_.event("Camera screen shown with the live preview", "camera");
                nextTap_ = now + tapEvery_;
                // Set without expect: aiming has no deadline, only nextTap_.
                state_ = State::aiming;
            } else if (now > deadline_) {
                log_.event("The camera screen did not come up");
                return 1;
            }
            break;
        case State::aiming:
            if (now < nextTap_) {
                break;
            }
            // The attempt count is checked before tapping. When the count is used up, the next due
            // tap gives up instead.
            if (taps_ == options_.attempts) {
                giveUp();
            } else if (SimulatedScreen::tapButton(kCaptureButton)) {
                ++taps_;
                log_.event("Tap " + std::to_string(taps_) + " of " + std::to_string(options_.attempts) +
                               ": capture button",
                           "tap-" + std::to_string(taps_));
                nextTap_ = now + tapEvery_;
                expect(State::awaitingOutcome);
            }
            break;
        case State::awaitingOutcome:
            if (const auto alert = std::dynamic_pointer_cast<UIAlertController>(top)) {
                log_.event("Alert shown: \"" + alert->title().value_or("") + "\": \"" + alert->message().value_or("") +
                               "\"",
                           "alert");
                actAt_ = now + lookTime_;
                state_ = State::readingAlert;
            } else if (const auto review = std::dynamic_pointer_cast<PhotoViewController>(top)) {
                // The review screen counts only once its photo shows. Until then the step keeps
                // waiting on the deadline set at the tap.
                if (const auto photo = ShownImage::in(review->view())) {
                    log_.event("Review screen shown with the photo, " + pixelSize(*photo), "review");
                    actAt_ = now + lookTime_;
                    state_ = State::reviewing;
                }
            } else if (now > deadline_) {
                // The unanswered tap still counts toward the attempts. nextTap_ has long passed,
                // so the next tap comes on the next step.
                state_ = State::aiming;  // the tap went unanswered: try again
            }
            break;
        case State::readingAlert:
            // The alert has no deadline here: the step waits lookTime_, then retries the tap each
            // step until it succeeds.
            if (now >= actAt_ && SimulatedScreen::tapAlertAction(kAlertAnswer)) {
                log_.event(std::string("Tap \"") + kAlertAnswer + "\" on the alert");
                expect(State::backToCamera);
            }
            break;
        case State::reviewing:
            if (now < actAt_) {
                break;
            }
            // The first options.retake review screens are retaken: with retake 2, the third is
            // approved.
            if (retakes_ < options_.retake) {
                if (SimulatedScreen::tapButton(kRetakeButton)) {
                    ++retakes_;
                    log_.event(std::string("Tap \"") + kRetakeButton + "\" on the review screen");
                    expect(State::backToCamera);
                }
            } else if (SimulatedScreen::tapButton(kApproveButton)) {
                log_.event(std::string("Tap \"") + kApproveButton + "\" on the review screen");
                expect(State::closing);
            }
            break;
        case State::backToCamera:
            if (camera && top == camera) {
                if (taps_ == options_.attempts) {
                    giveUp();
                } else {
                    // The next tap comes no sooner than lookTime_ after the camera returns, and no
                    // sooner than tapEvery after the previous tap.
                    nextTap_ = std::max(nextTap_, now + lookTime_);
                    state_ = State::aiming;
                }
            } else if (now > deadline_) {
                log_.event("The camera screen did not come back");
                return 1;
            }
            break;
        case State::closing:
            // Success needs both: the framework's screens gone from the host and the photo
            // delivered.
            if (!camera && photo_) {
                if (!written_) {
                    log_.event("Photo approved, but it could not be written to " + options_.out);
                    return 1;
                }
                const std::string line = "Photo approved: " + pixelSize(*photo_) + " written to " + options_.out;
                host_->showPhoto(photo_, "Approved photo, written to " + options_.out);
                log_.event(line, "approved");
                return 0;
            } else if (now > deadline_) {
                log_.event(photo_ ? "The framework's screens did not close" : "The approved photo never arrived");
                return 1;
            }
            break;
        case State::leaving:
            // Entered only from giveUp, which asked for the dismissal. The result is 1 whether the
            // screen goes or the deadline passes.
            if (!camera || now > deadline_) {
                return 1;
            }
            break;
    }
    return std::nullopt;
}

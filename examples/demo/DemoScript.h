#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "DemoOptions.h"
#include "EventLog.h"

class HostViewController;
class UIImage;
class UIViewController;

// Main thread.
// One run of the demo: a scripted user who looks at what is on top of the screen and acts as a
// person would (taps the capture button about every `tapEvery` seconds, answers the no-face
// alert with "Ok", retakes the first `retake` photos and approves the next), and the host app's
// answer to the approved photo. The main run loop runs between its steps.
class DemoScript {
public:
    DemoScript(const DemoOptions& options, std::shared_ptr<HostViewController> host, EventLog& log);

    // What the delegate did with the approved photo.
    void photoDelivered(std::shared_ptr<UIImage> photo, bool written);

    // Acts on what the screen shows now; the exit status once the run is over: 0 when a photo
    // was approved and written, 1 when the attempts ran out (or the flow stalled).
    std::optional<int> step();

    // Whether the camera screen the framework showed has gone (its session stopped, no frame in
    // work).
    bool cameraScreenReleased() const { return shownCamera_.expired(); }

private:
    using Clock = std::chrono::steady_clock;
    enum class State { waitingForCamera, aiming, awaitingOutcome, readingAlert, reviewing, backToCamera, closing, leaving };

    std::shared_ptr<UIViewController> cameraScreen() const;
    // Waits for `state`: the screen it stands for is overdue once the patience a screen gets has
    // passed.
    void expect(State state);
    void giveUp();

    const DemoOptions options_;
    const std::shared_ptr<HostViewController> host_;
    EventLog& log_;
    const Clock::duration tapEvery_;
    const Clock::duration lookTime_;  // how long the user looks at an alert or a photo

    State state_ = State::waitingForCamera;
    Clock::time_point deadline_;  // when the awaited screen is overdue
    Clock::time_point nextTap_;
    Clock::time_point actAt_;
    int taps_ = 0;
    int retakes_ = 0;
    std::weak_ptr<UIViewController> shownCamera_;
    std::shared_ptr<UIImage> photo_;
    bool written_ = false;
};

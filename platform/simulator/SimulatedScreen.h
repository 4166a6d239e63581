#pragma once

#include <memory>
#include <string>
#include <vector>

class UIViewController;

// Main thread.
// What a person sees and touches on the simulated screen: the key window with everything
// presented on it. Taps act only on what is visible (not hidden, not covered by a full-screen
// presentation, not behind an alert), as a finger would.
class SimulatedScreen {
public:
    // The controller on top: the last one presented on the key window's root (or the root).
    static std::shared_ptr<UIViewController> topViewController();

    // Taps the visible, enabled button on screen in the top controller's view tree whose title or
    // accessibility identifier is `name` (the front-most such): sends its touch-down, then its
    // touch-up-inside actions. False when no such button is visible.
    static bool tapButton(const std::string& name);
    // Taps the action titled `title` of the alert on top. False when there is no such alert
    // action on screen.
    static bool tapAlertAction(const std::string& title);

    // What is on screen, one line each, from the root up to the top: each controller whose view is
    // in the window, then, indented by two blanks, its visible buttons and texts top to bottom, or
    // an alert's title, message and actions. For example:
    //   CameraViewController (root)
    //     text "Look at the camera"
    //     button "Capture" [capture]          (the accessibility identifier, when it has one)
    //   Quorel.PhotoViewController (presented fullScreen)
    //   UIAlertController (alert)
    //     title "No Face Detected"
    //     message "..."
    //     action "OK"                         (" (cancel)" or " (destructive)" after other styles)
    static std::vector<std::string> describe();

    // Lays out and renders the key window and everything presented on it to a PNG file at the
    // screen's scale. False (nothing written) when there is no key window or the file cannot be
    // written.
    static bool snapshot(const std::string& path);

    // Between tests: forgets every window (and with them every presented controller), then runs
    // what is left queued on the main run loop.
    static void reset();
};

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

    // Taps the visible button on top whose title or accessibility identifier is `name`: sends
    // its touch-up-inside actions. False when no such button is visible.
    static bool tapButton(const std::string& name);
    // Taps the action titled `title` of the alert on top. False when there is no such alert
    // action on screen.
    static bool tapAlertAction(const std::string& title);

    // What is on screen, one line each, from the root up to the top: each controller shown (its
    // runtime class name and presentation), its visible buttons and texts, an alert's title,
    // message and actions.
    static std::vector<std::string> describe();

    // Lays out and renders the key window and everything presented on it to a PNG file at the
    // screen's scale. False (nothing written) when there is no key window or the file cannot be
    // written.
    static bool snapshot(const std::string& path);

    // Between tests: forgets every window (and with them every presented controller).
    static void reset();
};

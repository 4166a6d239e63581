#pragma once

#include <optional>
#include <string>

// Main thread.
// What a person watching the demo would notice: one line on standard output per event and,
// when a folder is given, a numbered snapshot of the simulated screen at each.
class EventLog {
public:
    explicit EventLog(std::optional<std::string> screenshotFolder);

    // Writes the line; with `screenshotName`, also the screen as "<folder>/NN-<name>.png".
    void event(const std::string& line, const std::optional<std::string>& screenshotName = std::nullopt);

private:
    std::optional<std::string> screenshotFolder_;
    int screenshots_ = 0;
};

/*
 * Prints each event line through print(). When both a folder and a name are given, it numbers a
 * snapshot of the simulated screen and writes it there.
 */
#include "EventLog.h"

#include <cstdio>
#include <filesystem>

#include "foundation/Print.h"
#include "simulator/SimulatedScreen.h"

EventLog::EventLog(std::optional<std::string> screenshotFolder) : screenshotFolder_(std::move(screenshotFolder)) {}

void EventLog::event(const std::string& line, const std::optional<std::string>& screenshotName) {
    print(line);
    if (!screenshotFolder_ || !screenshotName) {
        return;
    }
    char number[16];
    // The counter advances only for snapshots, so the first is "01-". A failed snapshot still uses
    // up its number, and past 99 the number grows to three digits.
    std::snprintf(number, sizeof number, "%02d-", ++screenshots_);
    const auto path = (std::filesystem::path(*screenshotFolder_) / (number + *screenshotName + ".png")).string();
    if (!SimulatedScreen::snapshot(path)) {
        std::fprintf(stderr, "quorel-demo: could not write the screenshot %s\n", path.c_str());
    }
}

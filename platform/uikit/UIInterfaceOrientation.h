#pragma once

// The orientation of the user interface (the status bar's), by raw value. Other raw values can
// be stored.
enum class UIInterfaceOrientation : int {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

#pragma once

// Any thread (a value).
// How a presented view controller covers its presenter; raw values as on the platform.
// fullScreen makes the presenter disappear beneath it; the others leave it on screen.
// automatic resolves to pageSheet when presented.
enum class UIModalPresentationStyle : int {
    fullScreen = 0,
    pageSheet = 1,
    formSheet = 2,
    overFullScreen = 5,
    automatic = -2,
};

#pragma once

// Any thread (a value).
// The events a control sends actions for; raw values as on the platform.
enum class UIControlEvents : unsigned {
    touchDown = 1u << 0,
    touchUpInside = 1u << 6,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
};

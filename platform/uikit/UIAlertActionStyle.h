#pragma once

// Any thread (a value).
// The style of an alert's action; raw values as on the platform.
enum class UIAlertActionStyle : int { default_ = 0, cancel = 1, destructive = 2 };

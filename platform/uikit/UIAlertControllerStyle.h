#pragma once

// Any thread (a value).
// How an alert controller shows itself; raw values as on the platform.
enum class UIAlertControllerStyle : int { actionSheet = 0, alert = 1 };

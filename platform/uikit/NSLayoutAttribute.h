#pragma once

// Any thread (a value).
// The edge, centre or dimension of a view that a layout constraint ties.
enum class NSLayoutAttribute { leading, trailing, top, bottom, centerX, centerY, width, height };

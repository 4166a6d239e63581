#pragma once

#include <string>

// Any thread (constants).
// The kind of media a capture device delivers. Every camera of this platform delivers video.
using AVMediaType = std::string;

inline const AVMediaType AVMediaTypeVideo = "vide";
inline const AVMediaType AVMediaTypeAudio = "soun";

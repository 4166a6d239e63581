#pragma once

// Any thread (constants).
// The Quillanstrove framework's public interface: its version, and nothing else.

#ifdef QUILLANSTROVE_BUILDING
#define QUILLANSTROVE_EXPORT __attribute__((visibility("default")))
#else
#define QUILLANSTROVE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// 1.0
QUILLANSTROVE_EXPORT extern const double QuillanstroveVersionNumber;

// "@(#)PROGRAM:Quillanstrove  PROJECT:<PROJECT>-<current project version>" and a line feed,
// followed by a zero byte.
QUILLANSTROVE_EXPORT extern const unsigned char QuillanstroveVersionString[];

#ifdef __cplusplus
}
#endif

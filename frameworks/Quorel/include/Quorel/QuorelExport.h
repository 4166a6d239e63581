#pragma once

// Marks what the Quorel framework exports; everything else stays inside the library.
#define QUOREL_EXPORT __attribute__((visibility("default")))

#pragma once

// The platform's floating-point type for coordinates, sizes and scales.
using CGFloat = double;

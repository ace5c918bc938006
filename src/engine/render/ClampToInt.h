#pragma once
// Float to int for pixel maths. A plain cast of a float outside the int range (or of a NaN) is
// undefined behaviour, and a designer's number or a degenerate shape can produce one; this
// clamps first.

#include <cmath>

namespace engine::render {

/// `v` clamped to lo..hi and truncated; a NaN gives `lo`. Round or floor `v` first as needed.
inline int ClampToInt(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;  // also catches NaN
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
}

}  // namespace engine::render

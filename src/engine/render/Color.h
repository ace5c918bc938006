#pragma once
// Colours are RGBA floats in 0..1 with straight (not premultiplied) alpha, as designers write them.
// Pictures store them packed as 0xRRGGBBAA so that a pixel reads the same way in a hex dump.

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>

namespace engine::render {

/// r, g, b, a in 0..1; alpha is straight. Values outside 0..1 are clamped when packed.
using Color = glm::vec4;

/// Packs to 0xRRGGBBAA, each channel clamped to 0..1 and rounded to the nearest step.
inline std::uint32_t PackRGBA(const Color& c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (channel(c.r) << 24) | (channel(c.g) << 16) | (channel(c.b) << 8) | channel(c.a);
}

/// The inverse of PackRGBA.
inline Color UnpackRGBA(std::uint32_t rgba) {
    return Color{static_cast<float>((rgba >> 24) & 0xFFu), static_cast<float>((rgba >> 16) & 0xFFu),
                 static_cast<float>((rgba >> 8) & 0xFFu), static_cast<float>(rgba & 0xFFu)} /
           255.0f;
}

/// An opaque colour from 0xRRGGBB.
inline Color Rgb(std::uint32_t rgb) {
    return UnpackRGBA((rgb << 8) | 0xFFu);
}

/// A colour from 0xRRGGBBAA.
inline Color Rgba(std::uint32_t rgba) {
    return UnpackRGBA(rgba);
}

}  // namespace engine::render

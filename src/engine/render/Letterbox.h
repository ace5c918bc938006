#pragma once
// How the 1080 x 1920 reference canvas sits in a window: scaled uniformly to fit and centred, with
// bars on the sides of a wide window or above and below a tall one. Window pixels have their
// origin at the top-left with y down; reference units at the bottom-left with y up.

#include <algorithm>
#include <glm/glm.hpp>

namespace engine::render {

struct Letterbox {
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    float scale = 1.0f;    ///< window pixels per reference unit
    float offsetX = 0.0f;  ///< window pixels left of the canvas
    float offsetY = 0.0f;  ///< window pixels above the canvas

    /// The fit for a window of `width` x `height` pixels (sizes below 1 count as 1).
    static Letterbox Fit(int width, int height) {
        const float w = static_cast<float>(std::max(width, 1));
        const float h = static_cast<float>(std::max(height, 1));
        Letterbox box;
        box.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
        box.offsetX = 0.5f * (w - kReferenceWidth * box.scale);
        box.offsetY = 0.5f * (h - kReferenceHeight * box.scale);
        return box;
    }

    /// Window pixels to reference units; points in the bars land outside 0..1080 x 0..1920.
    glm::vec2 WindowToReference(glm::vec2 px) const {
        return {(px.x - offsetX) / scale, kReferenceHeight - (px.y - offsetY) / scale};
    }
    glm::vec2 ReferenceToWindow(glm::vec2 ref) const {
        return {offsetX + ref.x * scale, offsetY + (kReferenceHeight - ref.y) * scale};
    }
};

}  // namespace engine::render

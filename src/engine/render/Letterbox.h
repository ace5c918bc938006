#pragma once
// How the canvas sits in a window: the canvas takes the window's shape (engine::Screen), is scaled
// uniformly to fit and centred, with bars only where the window is shaped beyond any phone. Window
// pixels have their origin at the top-left with y down; reference units at the bottom-left with y up.

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/Screen.h"

namespace engine::render {

struct Letterbox {
    static constexpr float kReferenceWidth = Screen::kReferenceWidth;
    static constexpr float kReferenceHeight = Screen::kReferenceHeight;

    Screen canvas;         ///< the canvas's size in reference units
    float scale = 1.0f;    ///< window pixels per reference unit
    float offsetX = 0.0f;  ///< window pixels left of the canvas
    float offsetY = 0.0f;  ///< window pixels above the canvas

    /// The fit for a window of `width` x `height` pixels (sizes below 1 count as 1).
    static Letterbox Fit(int width, int height) {
        const float w = static_cast<float>(std::max(width, 1));
        const float h = static_cast<float>(std::max(height, 1));
        Letterbox box;
        box.canvas = Screen::ForOutput(width, height);
        box.scale = std::min(w / box.canvas.width, h / box.canvas.height);
        box.offsetX = 0.5f * (w - box.canvas.width * box.scale);
        box.offsetY = 0.5f * (h - box.canvas.height * box.scale);
        return box;
    }

    /// Window pixels to reference units; points in the bars land outside the canvas.
    glm::vec2 WindowToReference(glm::vec2 px) const {
        return {(px.x - offsetX) / scale, canvas.height - (px.y - offsetY) / scale};
    }
    glm::vec2 ReferenceToWindow(glm::vec2 ref) const {
        return {offsetX + ref.x * scale, offsetY + (canvas.height - ref.y) * scale};
    }
};

}  // namespace engine::render

#pragma once
// The shape of the canvas everything is laid out and drawn on. The reference canvas is 1080 x 1920
// (9:16); on a screen of another shape the canvas keeps the reference size on one axis and grows
// on the other to the screen's aspect, so a tall phone gets a taller canvas (more sea, UI anchored
// to its edges) instead of black bars. Beyond the shapes a phone has, the growth stops and the rest
// is barred: at most 9:21 tall and 3:4 wide.

#include <algorithm>

namespace engine {

struct Screen {
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static constexpr float kTallestAspect = 21.0f / 9.0f;  ///< height / width
    static constexpr float kWidestAspect = 3.0f / 4.0f;    ///< height / width

    float width = kReferenceWidth;    ///< canvas width in reference units
    float height = kReferenceHeight;  ///< canvas height in reference units
    /// The safe area's insets in reference units: a notch or cut-out at the top, a gesture bar at
    /// the bottom. The UI that carries engine::ui::SafeArea keeps clear of them.
    float safeTop = 0.0f;
    float safeBottom = 0.0f;

    /// The canvas for an output of `pixelsWide` x `pixelsHigh` (sizes below 1 count as 1).
    static Screen ForOutput(int pixelsWide, int pixelsHigh) {
        const float w = static_cast<float>(std::max(pixelsWide, 1));
        const float h = static_cast<float>(std::max(pixelsHigh, 1));
        const float aspect = std::clamp(h / w, kWidestAspect, kTallestAspect);
        Screen s;
        if (aspect >= kReferenceHeight / kReferenceWidth)
            s.height = kReferenceWidth * aspect;
        else
            s.width = kReferenceHeight / aspect;
        return s;
    }

    /// Insets given in dp (as a phone reports them) on an output `pixelsWide` pixels across at
    /// `pixelsPerDp`.
    void SetSafeInsetsDp(float topDp, float bottomDp, int pixelsWide, float pixelsPerDp = 1.0f) {
        const float unitsPerDp = width * std::max(pixelsPerDp, 1e-3f) / static_cast<float>(std::max(pixelsWide, 1));
        safeTop = std::max(topDp, 0.0f) * unitsPerDp;
        safeBottom = std::max(bottomDp, 0.0f) * unitsPerDp;
    }

    bool operator==(const Screen&) const = default;
};

}  // namespace engine

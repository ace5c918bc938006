#pragma once
// The studio's logo over the splash overlay while the next scene loads: the logo fades in after
// 0.25 s over 0.66 s, stays 1 s and fades out over 0.66 s; then the scene switch is released and
// the whole overlay, kept across the switch, fades out over 0.66 s on top of the new scene and is
// destroyed, and unused assets are let go. From the first frame: logo fully shown 0.91-1.91 s,
// switch released at 2.57 s (it happens then, or when the load ends if later), overlay gone 3.23 s.

#include <string>

#include "engine/scene/Component.h"

namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace Brinecove {

class AsyncSceneTransfer;

/// What the splash did, kept after it is gone (the state dump's "splash" member reads it).
struct SplashRecord {
    std::string phase = "none";  ///< none, waiting, logoIn, logoShown, logoOut, overlayOut, done
    float logoAlpha = 0.0f;
    float overlayAlpha = 0.0f;
    double releasedAt = -1.0;   ///< unscaled seconds when OnFadeComplete released the switch (-1: not yet)
    double destroyedAt = -1.0;  ///< ... when DestroyCanvas removed the overlay
};

class BrinecoveSplash : public engine::Cloneable<BrinecoveSplash> {
public:
    static constexpr float kLogoDelay = 0.25f;    ///< seconds before the logo starts to show
    static constexpr float kFadeSeconds = 0.66f;  ///< each fade: logo in, logo out, overlay out
    static constexpr float kLogoHold = 1.0f;      ///< seconds the logo is fully shown

    const char* TypeName() const override { return "BrinecoveSplash"; }
    void Fields(engine::FieldVisitor& v) override;

    engine::ui::CanvasGroup* canvasGroup = nullptr;  ///< the overlay's group (nearest on this object or up)
    engine::ui::Image* image = nullptr;              ///< the logo
    AsyncSceneTransfer* sceneTransfer = nullptr;     ///< the first in the loaded scenes

    /// The latest splash's record (reset when a splash wakes).
    static SplashRecord record;

    void OnFadeComplete();
    void DestroyCanvas();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Brinecove

#pragma once
// The splash screen: a full-screen overlay (its own canvas, over every other, with a fadeable
// group) on the game's navy, the studio's emblem and its wordmark under it. The emblem carries
// BrinecoveSplash, which runs the logo sequence and hands over to the next scene.

#include <memory>

#include "engine/render/Picture.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace scenes {

class UiBuilder;

/// Owns the emblem picture for as long as the overlay lives, and keeps the wordmark at the
/// emblem's alpha, so the two fade as one logo.
class SplashLogo : public engine::Cloneable<SplashLogo> {
public:
    const char* TypeName() const override { return "SplashLogo"; }
    std::shared_ptr<engine::render::Picture> picture;
    engine::ui::Image* emblem = nullptr;
    engine::ui::Text* wordmark = nullptr;

protected:
    void LateUpdate() override;
};

struct SplashScreen {
    engine::GameObject* overlay = nullptr;  ///< the canvas root: kept across the switch, then destroyed
    engine::GameObject* logo = nullptr;     ///< the emblem, with BrinecoveSplash
};

/// Builds the overlay into the builder's scene.
SplashScreen BuildSplashScreen(UiBuilder& b);

}  // namespace scenes

#pragma once
// The cross-promotion button on the main screen: a framed clip of another of our games with a
// "MORE GAMES" label, in the main interface group so that it hides (and stops) with it while the
// player aims. Values in MainValues.h.

#include <string>

#include "engine/render/Picture.h"
#include "engine/scene/Component.h"

namespace Brinecove {
class CPButton;
}

namespace scenes {

class UiBuilder;
struct MainScreen;
namespace art {
struct ScenePictures;
}

/// Owns the button's fallback picture for as long as the scene lives.
class CrossPromoPictures : public engine::Cloneable<CrossPromoPictures> {
public:
    engine::render::Picture fallback;
    const char* TypeName() const override { return "CrossPromoPictures"; }
};

/// The fallback picture: a play mark on the studio's sea-blue, drawn at start.
engine::render::Picture MakeCrossPromoFallback();

/// Builds "CrossPromoButton" in the main interface group, bound to CPButton::kLinkOperation, which
/// this registers. The button reads the built-in catalogue from `assetDir` and its clips from `clipDir`.
Brinecove::CPButton* BuildCrossPromoButton(UiBuilder& b, const MainScreen& main,
                                           const art::ScenePictures& pictures, const std::string& assetDir,
                                           const std::string& clipDir);

}  // namespace scenes

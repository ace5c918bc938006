/*
 * Builds the cross-promotion button of the main screen: a panel with a clip area, a label and a
 * looping video player, all driven by one CPButton component. A picture painted in code fills the
 * clip area at first and is also given to the component as its fallback. Taps reach the component
 * through a named operation.
 */
#include "scenes/screens/main/CrossPromoButton.h"

#include "engine/core/Engine.h"
#include "engine/render/Paint.h"
#include "engine/render/Painter.h"
#include "engine/video/VideoPlayer.h"
#include "game/publisher/crosspromo/CPButton.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/screens/main/MainScreen.h"
#include "scenes/screens/main/MainValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Paint;
namespace p = palette;
using namespace main_screen;

}  // namespace

// Shapes are fractions of the side, so another side length gives the same design. For a side of
// 100 the triangle's corners are (41, 37), (41, 63) and (64, 50).
engine::render::Picture MakeCrossPromoFallback() {
    const int side = kCrossPromoFallbackSide;
    const auto s = static_cast<float>(side);
    engine::render::Picture pic("CrossPromoFallback", side, side);
    engine::render::Painter painter(pic);
    painter.FillRect(
        {0, 0}, {s, s},
        Paint::Linear({0, s}, Color(0.25f, 0.80f, 0.82f, 1.0f), {0, 0}, Color(0.07f, 0.33f, 0.58f, 1.0f)));
    const glm::vec2 c{s * 0.5f, s * 0.5f};
    painter.FillEllipse(c, glm::vec2(s * 0.3f), Color(1.0f, 1.0f, 1.0f, 0.9f));
    const glm::vec2 play[] = {c + glm::vec2(-s * 0.09f, -s * 0.13f), c + glm::vec2(-s * 0.09f, s * 0.13f),
                              c + glm::vec2(s * 0.14f, 0.0f)};
    painter.FillPolygon(play, Color(0.07f, 0.33f, 0.58f, 1.0f));
    return pic;
}

Brinecove::CPButton* BuildCrossPromoButton(UiBuilder& b, const MainScreen& main,
                                           const art::ScenePictures& pictures, const std::string& assetDir,
                                           const std::string& clipDir) {
    GameObject* obj = b.Rect("CrossPromoButton", main.uiParents, {0, 0}, kCrossPromoAt, kCrossPromoSize);
    auto* store = obj->AddComponent<CrossPromoPictures>();
    // The picture must be in the component before its address is taken below, because the image
    // and the CPButton both point at this member.
    store->fallback = MakeCrossPromoFallback();
    // The button knows its action only by name; the handler is registered under the same constant
    // further down.
    b.Button(obj, Brinecove::CPButton::kLinkOperation, b.Image(obj, &pictures.panel, p::kBadge));
    GameObject* clip = b.Rect("CrossPromoClip", obj, {0.5f, 1}, kCrossPromoClipAt, kCrossPromoClipSize);
    engine::ui::Image* screen = b.Image(clip, &store->fallback);
    b.Label(b.Rect("CrossPromoLabel", obj, {0.5f, 0}, kCrossPromoLabelAt, kCrossPromoLabelSize),
            kCrossPromoLabel, kCrossPromoFontSize, p::kWhite);

    auto* player = obj->AddComponent<engine::video::VideoPlayer>();
    player->isLooping = true;
    auto* cp = obj->AddComponent<Brinecove::CPButton>();
    cp->screen = screen;
    cp->fallbackPicture = &store->fallback;
    cp->assetDir = assetDir;
    cp->clipDir = clipDir;

    engine::Engine& e = b.scene().engine();
    // The handler keeps the bare component pointer, so it may only run while the button exists.
    e.operations.Register(Brinecove::CPButton::kLinkOperation, [cp] { cp->linkToStore(); });
    // For scripts: the device's focus going and coming back, as a phone sends it.
    e.operations.Register("CPButton.OnApplicationFocus", [&e](std::optional<int> focused) {
        e.platform.SetApplicationFocus(focused.value_or(1) != 0);
    });
    return cp;
}

}  // namespace scenes

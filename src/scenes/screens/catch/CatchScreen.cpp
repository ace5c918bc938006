#include "scenes/screens/catch/CatchScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/progress/UiManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/screens/ScreensArt.h"
#include "scenes/screens/catch/CatchValues.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;
namespace p = palette;
using namespace catch_panel;

void BuildCatchPanel(UiBuilder& b, UiManager& ui, GameObject* canvas, const art::ScenePictures& pics,
                     const art::ScreensPictures& art) {
    GameObject* back = b.Stretch("GetFishPanel_Back", canvas);
    b.Image(back, nullptr, p::kDim, true);  // takes every touch, so nothing under the panel reacts
    GameObject* box = b.Rect("GetFishPanel", back, {0.5f, 0.5f}, kPanelAt, kPanelSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("GetFishTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "CATCH", kTitleFontSize, p::kInk);

    // The scroll view: its viewport clips the row, its content holds one picture per fish.
    const glm::vec2 contentSize{UiManager::kFixedContentWidth, UiManager::kFixedContentHeight};
    GameObject* viewport = b.Rect("GetFishScrollRect", box, {0.5f, 1}, kScrollAt, contentSize);
    b.Image(viewport, nullptr, p::kPanelWell, true)->cornerRadius = kScrollCorner;
    viewport->AddComponent<ui::RectMask2D>();
    auto* scroll = viewport->AddComponent<ui::ScrollRect>();
    GameObject* content = b.Rect("GetFishScrollView", viewport, {0, 1}, {0, 0}, contentSize);
    auto* row = content->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = kCatchSpacing;
    row->padding = {kCatchPadding, kCatchPadding, 0.0f, 0.0f};
    row->childAlignment = ui::TextAnchor::MiddleCenter;
    auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    fitter->SetEnabled(false);  // the content starts fixed; the fourth fish switches it on
    scroll->content = content->GetComponent<ui::RectTransform>();
    scroll->horizontal = true;
    scroll->vertical = false;
    ui.getFishScrollView = content;

    GameObject* sumBand = b.Rect("GetFishSumBand", box, {0.5f, 1}, kSumBandAt, kSumBandSize);
    b.Image(sumBand, &pics.panel, p::kInk);
    b.Image(b.Rect("Coin", sumBand, {0, 0.5f}, kSumCoinAt, kSumCoinSize), &pics.coin);
    ui.getFishMoneySumText =
        b.Label(b.Rect("GetFishMoneySumText", sumBand, {0.5f, 0.5f}, kSumTextAt, kSumTextSize), "0",
                kSumFontSize, p::kWhite);

    b.IconButton("SellButton", box, {0.5f, 0}, {-kButtonOffsetX, kButtonY}, kWideButton, "UiManager.SellBtn",
                 &pics.panel, p::kGreen, &art.coinPile, "SELL", kButtonFontSize);
    b.IconButton("BaitButton", box, {0.5f, 0}, {kButtonOffsetX, kButtonY}, kWideButton, "UiManager.BaitBtn",
                 &pics.panel, p::kBaitOrange, &art.hook, "BAIT", kButtonFontSize);
    back->SetActive(false);
    ui.getFishPanel_Back = back;
    ui.getFishPanel = box;

    engine::Operations& ops = b.scene().engine().operations;
    UiManager* uim = &ui;
    ops.Register("UiManager.SellBtn", [uim] { uim->SellBtn(); });
    ops.Register("UiManager.BaitBtn", [uim] { uim->BaitBtn(); });
}

void BuildMoneyPopup(UiBuilder& b, UiManager& ui, GameObject* canvas, const art::ScenePictures& pics,
                     const art::ScreensPictures& art) {
    GameObject* panel = b.Stretch("GetMoneyPanel", canvas);
    b.Image(panel, nullptr, p::kDim, true);
    GameObject* box = b.Rect("GetMoneyBox", panel, {0.5f, 0.5f}, kGetMoneyAt, kGetMoneySize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Image(b.Rect("CoinPile", box, {0.5f, 1}, kCoinPileAt, kCoinPileSize), &art.coinPile);
    ui.getMoneyText = b.Label(b.Rect("GetMoneyText", box, {0.5f, 0.5f}, kGetMoneyTextAt, kGetMoneyTextSize),
                              "0", kGetMoneyFontSize, p::kGoldText);
    b.IconButton("GetMoneyOkButton", box, {0.5f, 0}, kGetMoneyOkAt, kGetMoneyOkSize, "UiManager.ExitGetMoeny",
                 &pics.panel, p::kGreen, nullptr, "OK", kButtonFontSize);
    panel->SetActive(false);
    ui.getMoneyPanel = panel;

    UiManager* uim = &ui;
    b.scene().engine().operations.Register("UiManager.ExitGetMoeny", [uim] { uim->ExitGetMoeny(); });
}

}  // namespace scenes

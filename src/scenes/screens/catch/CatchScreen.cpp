/*
 * Builds what the player sees of a catch: the panel with the row of caught fish, the rising texts
 * in the world and the money pop-up. The three builders don't call each other; the two canvas ones
 * fill fields of the same UiManager, while the world texts belong to a CatchPopup of their own.
 * Everything is made once and left hidden, and later code shows it through the stored pointers.
 * Taps come back through operation names registered here. Later siblings are drawn over earlier
 * ones, so the order of building decides what covers what.
 */
#include "scenes/screens/catch/CatchScreen.h"

#include "engine/core/Engine.h"
#include "engine/render/WorldText.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollHint.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/hunting/CatchPopup.h"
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

namespace {

/// The catch picture's name line, value tag and target mark, on the pool's template so every copy
/// has them; UiManager::AddGetFishImg fills them on each catch.
void LabelCatchPicture(UiBuilder& b, GameObject* card, const art::ScenePictures& pics,
                       const art::ScreensPictures& art) {
    // The offset is lowered by the box's own height, so a taller name box reaches further down
    // instead of up into the picture: a y of -10 with a height of 60 would give -70. The text is
    // aligned to the top, which keeps a short name close to the picture.
    ui::Text* name = b.Label(b.Rect("FishNameText", card, {0.5f, 0},
                                    {kFishNameAt.x, kFishNameAt.y - kFishNameSize.y}, kFishNameSize),
                             "", kFishNameFontSize, p::kInk, ui::TextAnchor::UpperCenter);
    name->wrap = true;
    name->bold = true;
    // The coin is a child of the tag, but the number is its sibling, placed by adding the tag's
    // offset to its own. Moving kFishValueAt therefore moves both, while hiding the tag alone
    // would leave the number visible.
    GameObject* tag = b.Rect("FishValueTag", card, {1, 0}, kFishValueAt, kFishValueSize);
    b.Image(tag, nullptr, p::kInk)->cornerRadius = kFishValueCorner;
    b.Image(b.Rect("Coin", tag, {0, 0.5f}, kFishValueCoinAt, kFishValueCoinSize), &pics.coin);
    // Named on the card itself, where the catch finds it; drawn over the tag.
    GameObject* value = b.Rect("FishValueText", card, {1, 0}, kFishValueAt + kFishValueTextAt,
                               glm::vec2(kFishValueTextSize.x, kFishValueSize.y));
    b.Label(value, "", kFishValueFontSize, p::kWhite, ui::TextAnchor::MiddleRight);
    GameObject* mark = b.Rect("CatchTargetMark", card, {1, 1}, kFishTargetMarkAt, kFishTargetMarkSize);
    b.Image(mark, &art.bullseye);
    // Hidden on the template, so a copy starts without the mark and it has to be switched on for a
    // target fish.
    mark->SetActive(false);
    // The fish's level in stars, over the foot of the picture; the catch sets its picture.
    b.Image(b.Rect("LevelBadge", card, {0.5f, 0}, kFishLevelBadgeAt, kFishLevelBadgeSize), nullptr)
        ->preserveAspect = true;
}

/// A chevron at one end of the row: the sign that more fish wait that way.
GameObject* ScrollArrow(UiBuilder& b, GameObject* viewport, const char* name, bool right) {
    // The inset changes sign with the side, so either arrow moves inwards from its own edge of the
    // viewport.
    GameObject* arrow = b.Rect(name, viewport, {right ? 1.0f : 0.0f, 0.5f},
                               {right ? -kScrollArrowInset : kScrollArrowInset, 0.0f}, kScrollArrowSize);
    b.Image(arrow, nullptr, p::kInk)->cornerRadius = 0.5f * kScrollArrowSize.x;
    b.Label(b.Stretch("Label", arrow), right ? "\u25B6" : "\u25C0", 0.5f * kScrollArrowFontSize, p::kWhite);
    arrow->SetActive(false);
    return arrow;
}

}  // namespace

// Builds the panel from back to front: dim layer, box, fish row, sum and buttons, then the sale
// coins on the canvas itself. `pictureTemplate` may be null, in which case the pictures simply get
// no labels.
void BuildCatchPanel(UiBuilder& b, UiManager& ui, GameObject* canvas, GameObject* pictureTemplate,
                     const art::ScenePictures& pics, const art::ScreensPictures& art) {
    GameObject* back = b.Stretch("GetFishPanel_Back", canvas);
    b.Image(back, nullptr, p::kDim, true);  // takes every touch, so nothing under the panel reacts
    GameObject* box = b.Rect("GetFishPanel", back, {0.5f, 0.5f}, kPanelAt, kPanelSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("GetFishTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "CATCH", kTitleFontSize, p::kInk);

    // The scroll view: its viewport clips the row, its content holds one picture per fish.
    const glm::vec2 contentSize{UiManager::kFixedContentWidth, UiManager::kFixedContentHeight};
    // The viewport and its content start at the same size, so there is nothing to scroll until the
    // content grows wider.
    GameObject* viewport = b.Rect("GetFishScrollRect", box, {0.5f, 1}, kScrollAt, contentSize);
    b.Image(viewport, nullptr, p::kPanelWell, true)->cornerRadius = kScrollCorner;
    viewport->AddComponent<ui::RectMask2D>();
    auto* scroll = viewport->AddComponent<ui::ScrollRect>();
    GameObject* content = b.Rect("GetFishScrollView", viewport, {0, 1}, {0, 0}, contentSize);
    auto* row = content->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = kCatchSpacing;
    row->padding = {kCatchPadding, kCatchPadding, kCatchPaddingTop, 0.0f};
    // Centring matters while the content has its fixed width: one or two fish then sit in the
    // middle of the row instead of at its left end.
    row->childAlignment = ui::TextAnchor::UpperCenter;
    // Once enabled, the fitter makes the content as wide as the row asks for, which is what gives
    // the scroll view something to move. Left on from the start, it would shrink the content
    // around a few fish and the centring would be lost.
    auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    fitter->SetEnabled(false);  // the content starts fixed; the fourth fish switches it on
    scroll->content = content->GetComponent<ui::RectTransform>();
    scroll->horizontal = true;
    scroll->vertical = false;
    ui.getFishScrollView = content;
    // The arrows hang on the viewport and not on the content, so they stay at the edges while the
    // row slides beneath them. `before` is the left one and `after` the right one.
    auto* hint = viewport->AddComponent<ui::ScrollHint>();
    hint->scroll = scroll;
    hint->before = ScrollArrow(b, viewport, "ScrollLeftSign", false);
    hint->after = ScrollArrow(b, viewport, "ScrollRightSign", true);
    if (pictureTemplate) LabelCatchPicture(b, pictureTemplate, pics, art);

    GameObject* sumBand = b.Rect("GetFishSumBand", box, {0.5f, 1}, kSumBandAt, kSumBandSize);
    b.Image(sumBand, &pics.panel, p::kInk);
    GameObject* sumCoin = b.Rect("Coin", sumBand, {0, 0.5f}, kSumCoinAt, kSumCoinSize);
    b.Image(sumCoin, &pics.coin);
    // The coin beside the sum doubles as the starting point of the sale's flying coins, so moving
    // it in the layout also moves where they set out.
    ui.saleCoinFrom = sumCoin->GetComponent<ui::RectTransform>();
    ui.getFishMoneySumText =
        b.Label(b.Rect("GetFishMoneySumText", sumBand, {0.5f, 0.5f}, kSumTextAt, kSumTextSize), "0",
                kSumFontSize, p::kWhite);

    // The two buttons mirror each other about the box's centre line through the sign of
    // kButtonOffsetX.
    b.IconButton("SellButton", box, {0.5f, 0}, {-kButtonOffsetX, kButtonY}, kWideButton, "UiManager.SellBtn",
                 &pics.panel, p::kGreen, &art.coinPile, "SELL", kButtonFontSize);
    b.IconButton("BaitButton", box, {0.5f, 0}, {kButtonOffsetX, kButtonY}, kWideButton, "UiManager.BaitBtn",
                 &pics.panel, p::kBaitOrange, &art.hook, "BAIT", kButtonFontSize);
    // Hiding the back hides the box and all it holds, since the box is its child.
    back->SetActive(false);
    ui.getFishPanel_Back = back;
    ui.getFishPanel = box;

    // Over the panel: the coins a sale sends to the money badge (UiManager::saleCoinTo).
    GameObject* coins = b.Stretch("SaleCoins", canvas);
    for (int i = 0; i < kSaleCoins; ++i) {
        GameObject* coin = b.Centred("SaleCoin", coins, {0, 0}, kSaleCoinSize);
        b.Image(coin, &pics.coin);
        coin->SetActive(false);
        ui.saleCoinList.push_back(coin);
    }

    engine::Operations& ops = b.scene().engine().operations;
    // The lambdas outlive this call and keep a copy of the pointer, so the UiManager must exist
    // for as long as the buttons can be pressed.
    UiManager* uim = &ui;
    ops.Register("UiManager.SellBtn", [uim] { uim->SellBtn(); });
    ops.Register("UiManager.BaitBtn", [uim] { uim->BaitBtn(); });
}

// Makes a fixed set of kCatchPopups texts up front, so showing a catch can reuse one instead of
// creating objects. The root stays active and each text is hidden by itself.
CatchPopup* BuildCatchPopups(UiBuilder& b) {
    GameObject* root = b.scene().CreateObject("CatchPopups");
    auto* popups = root->AddComponent<CatchPopup>();
    popups->riseUnits = kCatchPopupRise;
    popups->seconds = kCatchPopupSeconds;
    popups->colour = p::kWhite;
    popups->targetColour = p::kBrightGold;
    for (int i = 0; i < kCatchPopups; ++i) {
        GameObject* obj = b.scene().CreateObject("CatchPopup", root);
        auto* text = obj->AddComponent<engine::render::WorldText>();
        text->size = kCatchPopupSize;
        text->sortingOrder = kCatchPopupOrder;
        text->bold = true;
        // The shadow is a child of its text, so it moves and hides with it, set off to the right
        // and down and sorted one step behind. Its string is not set here and the list holds the
        // front text alone, so whoever writes the number must write it to this child too.
        GameObject* back = b.scene().CreateObject("Shadow", obj);
        back->transform()->localPosition = glm::vec3(kCatchPopupShadow, -kCatchPopupShadow, 0.0f);
        auto* shadow = back->AddComponent<engine::render::WorldText>();
        shadow->size = kCatchPopupSize;
        shadow->sortingOrder = kCatchPopupOrder - 1;
        shadow->color = p::kInk;
        obj->SetActive(false);
        popups->popups.push_back(text);
    }
    return popups;
}

// Builds a full-screen dim layer with a box on it. The layer takes the touches, so the screen
// behind it does not react until the pop-up is closed. Build it after the catch panel to have it
// lie on top.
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
    // The operation's spelling has to stay the same here and in the button above, as the string is
    // the link between them.
    b.scene().engine().operations.Register("UiManager.ExitGetMoeny", [uim] { uim->ExitGetMoeny(); });
}

}  // namespace scenes

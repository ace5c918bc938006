#include "scenes/screens/main/MainScreen.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "game/hunting/TargetFishMark.h"
#include "game/progress/UiManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/screens/ScreensArt.h"
#include "scenes/screens/main/MainValues.h"

namespace scenes {

namespace {

using engine::GameObject;
namespace ui = engine::ui;
namespace p = palette;
using namespace main_screen;

/// One target badge: the panel, the bullseye, the "TARGET" label, the fish's picture and the reward
/// line, which joins `ui`'s reward lines.
ui::Image* TargetBadge(UiBuilder& b, UiManager& ui, GameObject* badge, const art::ScenePictures& pictures,
                       const art::ScreensPictures& art, const char* fishName) {
    b.Image(badge, &pictures.panel, p::kBadge);
    b.Image(b.Rect("TargetMark", badge, {0, 1}, kTargetMarkAt, kTargetMarkSize), &art.bullseye);
    b.Label(b.Rect("TargetLabel", badge, {0, 1}, kTargetLabelAt, kTargetLabelSize), "TARGET",
            kTargetLabelFontSize, p::kWhite, ui::TextAnchor::MiddleLeft);
    ui::Image* fish = b.Image(b.Rect(fishName, badge, {0.5f, 0}, kTargetFishAt, kTargetFishSize), nullptr);
    fish->preserveAspect = true;
    // The target's level in stars at the fish's upper right; TargetImageSetting sets its picture.
    ui::Image* level = b.Image(
        b.Rect("TargetLevelBadge", badge, {1, 0}, kTargetLevelBadgeAt, kTargetLevelBadgeSize), nullptr);
    level->preserveAspect = true;
    ui.targetLevelBadgeList.push_back(level);
    b.Image(
        b.Rect("TargetRewardCoin", badge, {0.5f, 0},
               kTargetRewardCoinAt - glm::vec2(0.0f, 0.5f * kTargetRewardCoinSize.y), kTargetRewardCoinSize),
        &pictures.coin);
    ui::Text* reward =
        b.Label(b.Rect("TargetRewardText", badge, {0.5f, 0}, kTargetRewardAt, kTargetRewardSize), "",
                kTargetRewardFontSize, p::kBrightGold, ui::TextAnchor::MiddleLeft);
    reward->shrinkToFit = true;
    ui.targetRewardTextList.push_back(reward);
    return fish;
}

}  // namespace

MainScreen BuildMainScreen(UiBuilder& b, const art::ScenePictures& pics) {
    MainScreen s;
    GameObject* canvas = b.scene().CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ui::RectTransform>()->sizeDelta = {ui::RectTransform::kReferenceWidth,
                                                            ui::RectTransform::kReferenceHeight};
    s.canvas = canvas;

    // Touch area for boat movement, under everything else (the drive itself joins with the boat).
    s.movePanel = b.Rect("MovePanel", canvas, {0.5f, 0.0f}, {0, 0}, kMovePanelSize);
    b.Image(s.movePanel, nullptr, p::kClear, true);

    s.uiParents = b.Stretch("UIParents", canvas);
    s.uiParents->AddComponent<ui::SafeArea>();  // the badges clear a notch; the sea fills behind it
    GameObject* moneyPanel = b.Rect("MoneyPanel", s.uiParents, {0, 1}, {kMargin, -kMargin}, kMoneyPanelSize);
    b.Image(moneyPanel, &pics.panel, p::kBadge);
    GameObject* coinIcon = b.Rect("CoinIcon", moneyPanel, {0, 0.5f}, kCoinAt, kCoinSize);
    b.Image(coinIcon, &pics.coin);
    s.coinIcon = coinIcon->GetComponent<ui::RectTransform>();
    s.money = b.Label(b.Rect("MoneyText", moneyPanel, {1, 0.5f}, kMoneyTextAt, kMoneyTextSize), "0",
                      kMoneyFontSize, p::kWhite, ui::TextAnchor::MiddleRight);
    s.money->shrinkToFit = true;  // up to 2,147,483,647 beside the coin

    s.settingButton = b.Rect("SettingButton", s.uiParents, {1, 1}, {-kMargin, -kMargin}, kRoundButtonSize);
    b.Button(s.settingButton, "SettingPanel.Open", b.Image(s.settingButton, &pics.panel, p::kBadge));
    b.Image(b.Rect("GearIcon", s.settingButton, {0.5f, 0.5f}, kGearAt, kGearSize), &pics.gear);

    s.meter =
        b.Label(b.Rect("MeterText", s.uiParents, {0.5f, 1}, {0, -kMargin - kMeterBelowMargin}, kMeterSize),
                "0m", kMeterFontSize, p::kWhite);

    // The store's own money line lives on the store screen, which opens from the menu.
    GameObject* storePanel = b.Stretch("StorePanel", canvas);
    s.storeMoney = b.Label(b.Rect("StoreMoneyText", storePanel, {0.5f, 1}, kStoreMoneyAt, kStoreMoneySize),
                           "0", kMoneyFontSize, p::kWhite);
    s.storeMoney->shrinkToFit = true;
    storePanel->SetActive(false);
    s.storePanel = storePanel;
    return s;
}

void BuildTargetBadges(UiBuilder& b, UiManager& ui, const MainScreen& main,
                       const art::ScenePictures& pictures, const art::ScreensPictures& art) {
    // On the main screen, under the meter: the boat and the fisher take the upper left and the
    // upgrade prompt the upper right, so the middle is the one place it never covers either.
    GameObject* badge = b.Rect("TargetBadge", main.uiParents, {0.5f, 1}, kTargetBadgeAt, kTargetBadgeSize);
    ui.targetFishMainImg = TargetBadge(b, ui, badge, pictures, art, "TargetFishMainImg");

    // While aiming the main screen is away; the target stays in sight in the same place.
    GameObject* holder = b.Rect("IngameTarget", main.canvas, {0.5f, 1}, kTargetBadgeAt, kTargetBadgeSize);
    ui.inGameTargetImg = TargetBadge(b, ui, holder, pictures, art, "InGameTargetImg");
    holder->SetActive(false);
    ui.ingameTarget = holder;

    // In the sea: the same bullseye over each target fish on screen.
    GameObject* marks = b.scene().CreateObject("TargetFishMarks");
    auto* mark = marks->AddComponent<TargetFishMark>();
    if (GameObject* camera = b.scene().Find("Main Camera"))
        mark->view = camera->GetComponent<engine::render::Camera>();
    for (int i = 0; i < kTargetFishMarks; ++i) {
        GameObject* m = b.Sprite("TargetFishMark", marks, &art.bullseye, glm::vec2(kTargetFishMarkSize),
                                 kTargetFishMarkOrder);
        m->SetActive(false);
        mark->marks.push_back(m);
    }
}

}  // namespace scenes

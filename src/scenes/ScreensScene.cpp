#include "scenes/ScreensScene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/hub/GameManager.h"
#include "game/core/OP.h"
#include "game/hunting/Bait.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "scenes/SeaScene.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/fish/SpeciesArt.h"
#include "scenes/art/screens/BoatModelArt.h"
#include "scenes/art/screens/ScreensArt.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
namespace ui = engine::ui;

// ---- The screens' values (what the rules leave to the scene), reference units ----

const Color kInk{0.10f, 0.18f, 0.30f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kPanelBlue{0.93f, 0.97f, 1.0f, 1.0f};
const Color kBadge{0.07f, 0.20f, 0.33f, 0.72f};  ///< the money panel's colour, so badges read as one family
const Color kDim{0.02f, 0.05f, 0.10f, 0.6f};     ///< backdrops: the sea stays visible, but clearly behind
const Color kSellGreen{0.22f, 0.74f, 0.52f, 1.0f};
const Color kBaitOrange{0.96f, 0.58f, 0.22f, 1.0f};
const Color kGoldText{0.78f, 0.46f, 0.04f, 1.0f};

constexpr float kTitleFont = 76.0f;
constexpr float kButtonFont = 60.0f;
/// Big bold numbers for money, as everywhere in the game.
constexpr float kSumFont = 80.0f;

/// The catch panel: wide enough for the fixed 1000-wide content with a margin on each side.
constexpr glm::vec2 kCatchPanelSize{1040.0f, 860.0f};
/// Spacing and side padding of the caught-fish row. With the pool's 180-wide pictures three fit
/// in the fixed content (780) and four need 1020, so the fourth is exactly where scrolling starts.
constexpr float kCatchSpacing = 60.0f;
constexpr float kCatchPadding = 60.0f;
/// Buttons well above 48 dp tall on any phone (150 reference units is about 55 dp on a 5-inch one).
constexpr glm::vec2 kWideButton{400.0f, 150.0f};
constexpr glm::vec2 kTargetBadgeSize{300.0f, 200.0f};
/// Just below the distance meter at the top of the screen.
constexpr glm::vec2 kTargetBadgeAt{0.0f, -150.0f};
constexpr glm::vec2 kTargetClearSize{900.0f, 1120.0f};
constexpr float kStarSize = 130.0f;
constexpr float kStarStep = 150.0f;
constexpr glm::vec2 kGetMoneySize{760.0f, 640.0f};

/// Boats draw over the sea's scenery (which ends at -80) and under the fish (20): a fish passing
/// the surface swims in front of the hull, never behind it.
constexpr int kBoatOrder = 10;

/// Owns the screens' pictures for as long as the scene lives (images and sprites point into them).
class ScreensPictureStore : public engine::Cloneable<ScreensPictureStore> {
public:
    std::shared_ptr<art::ScreensPictures> pictures;
    std::shared_ptr<std::vector<Picture>> boats;
    const char* TypeName() const override { return "ScreensPictureStore"; }
};

/// Rects under a parent, as the rest of the screens make them: bold labels, and buttons with an
/// icon and a label.
class Layout : public UiBuilder {
public:
    using UiBuilder::UiBuilder;

    ui::Text* Text(GameObject* obj, const std::string& text, float size, Color color,
                   ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
        return UiBuilder::Text(obj, text, size, color, align, true);
    }
    /// A coloured rounded button with an icon on the left and a label.
    GameObject* Button(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       const char* operation, const Picture* back, Color colour, const Picture* icon,
                       const char* label) {
        GameObject* obj = Rect(name, parent, anchor, pos, size);
        ui::Image* target = Image(obj, back, colour, true);
        auto* b = obj->AddComponent<ui::Button>();
        b->operation = operation;
        b->targetGraphic = target;
        const float iconSide = size.y * 0.62f;
        if (icon) Image(Rect("Icon", obj, {0, 0.5f}, {30, 4}, glm::vec2(iconSide)), icon);
        Text(
            Rect("Label", obj, {0.5f, 0.5f}, {icon ? iconSide * 0.5f : 0.0f, 4}, {size.x - iconSide, size.y}),
            label, kButtonFont, kWhite);
        return obj;
    }
};

// ---- Screens ----

void BuildTargetBadges(Layout& l, UiManager& ui, const ScreensSceneInputs& in,
                       const art::ScreensPictures& art) {
    // On the main screen, under the meter: the boat and the fisher take the upper left and the
    // upgrade prompt the upper right, so the middle is the one place it never covers either.
    GameObject* badge = l.Rect("TargetBadge", in.uiParents, {0.5f, 1}, kTargetBadgeAt, kTargetBadgeSize);
    l.Image(badge, &in.pictures->panel, kBadge);
    l.Image(l.Rect("TargetMark", badge, {0, 1}, {18, -12}, {48, 48}), &art.bullseye);
    l.Text(l.Rect("TargetLabel", badge, {0, 1}, {76, -10}, {200, 52}), "TARGET", 40, kWhite,
           ui::TextAnchor::MiddleLeft);
    GameObject* mainImg = l.Rect("TargetFishMainImg", badge, {0.5f, 0}, {0, 14}, {260, 124});
    ui.targetFishMainImg = l.Image(mainImg, nullptr);
    ui.targetFishMainImg->preserveAspect = true;

    // While aiming the main screen is away; the target stays in sight in the same place.
    GameObject* holder = l.Rect("IngameTarget", in.canvas, {0.5f, 1}, kTargetBadgeAt, kTargetBadgeSize);
    l.Image(holder, &in.pictures->panel, kBadge);
    l.Image(l.Rect("TargetMark", holder, {0, 1}, {18, -12}, {48, 48}), &art.bullseye);
    l.Text(l.Rect("TargetLabel", holder, {0, 1}, {76, -10}, {200, 52}), "TARGET", 40, kWhite,
           ui::TextAnchor::MiddleLeft);
    GameObject* inGameImg = l.Rect("InGameTargetImg", holder, {0.5f, 0}, {0, 14}, {260, 124});
    ui.inGameTargetImg = l.Image(inGameImg, nullptr);
    ui.inGameTargetImg->preserveAspect = true;
    holder->SetActive(false);
    ui.ingameTarget = holder;
}

void BuildCatchPanel(Layout& l, UiManager& ui, const ScreensSceneInputs& in,
                     const art::ScreensPictures& art) {
    GameObject* back = l.Stretch("GetFishPanel_Back", in.canvas);
    l.Image(back, nullptr, kDim, true);  // takes every touch, so nothing under the panel reacts
    GameObject* box = l.Rect("GetFishPanel", back, {0.5f, 0.5f}, {0, 80}, kCatchPanelSize);
    l.Image(box, &in.pictures->panel, kPanelBlue, true);
    l.Text(l.Rect("GetFishTitle", box, {0.5f, 1}, {0, -40}, {800, 100}), "CATCH", kTitleFont, kInk);

    // The scroll view: its viewport clips the row, its content holds one picture per fish.
    GameObject* viewport = l.Rect("GetFishScrollRect", box, {0.5f, 1}, {0, -160},
                                  {UiManager::kFixedContentWidth, UiManager::kFixedContentHeight});
    l.Image(viewport, nullptr, Color(0.82f, 0.90f, 0.97f, 1.0f), true)->cornerRadius = 30.0f;
    viewport->AddComponent<ui::RectMask2D>();
    auto* scroll = viewport->AddComponent<ui::ScrollRect>();
    GameObject* content = l.Rect("GetFishScrollView", viewport, {0, 1}, {0, 0},
                                 {UiManager::kFixedContentWidth, UiManager::kFixedContentHeight});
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

    // The sale value on a dark band, where the aqua bonus reads clearly.
    GameObject* sumBand = l.Rect("GetFishSumBand", box, {0.5f, 1}, {0, -500}, {860, 140});
    l.Image(sumBand, &in.pictures->panel, kInk);
    l.Image(l.Rect("Coin", sumBand, {0, 0.5f}, {34, 4}, {96, 96}), &in.pictures->coin);
    ui.getFishMoneySumText = l.Text(l.Rect("GetFishMoneySumText", sumBand, {0.5f, 0.5f}, {48, 2}, {700, 120}),
                                    "0", kSumFont, kWhite);

    const Picture* button = &in.pictures->panel;
    l.Button("SellButton", box, {0.5f, 0}, {-225, 60}, kWideButton, "UiManager.SellBtn", button, kSellGreen,
             &art.coinPile, "SELL");
    l.Button("BaitButton", box, {0.5f, 0}, {225, 60}, kWideButton, "UiManager.BaitBtn", button, kBaitOrange,
             &art.hook, "BAIT");
    back->SetActive(false);
    ui.getFishPanel_Back = back;
    ui.getFishPanel = box;
}

void BuildTargetClearPanel(Layout& l, UiManager& ui, const ScreensSceneInputs& in,
                           const art::ScreensPictures& art) {
    GameObject* back = l.Stretch("TargetClearPanel_Back", in.canvas);
    l.Image(back, nullptr, kDim, true);
    GameObject* box = l.Rect("TargetClearBox", back, {0.5f, 0.5f}, {0, 40}, kTargetClearSize);
    l.Image(box, &in.pictures->panel, kPanelBlue, true);
    l.Text(l.Rect("TargetClearTitle", box, {0.5f, 1}, {0, -40}, {820, 110}), "TARGET CLEAR!", kTitleFont,
           kGoldText);
    l.Image(l.Rect("Rays", box, {0.5f, 0.5f}, {0, 190}, {600, 600}), &art.rays);
    GameObject* picture = l.Rect("TargetFishClearImg", box, {0.5f, 0.5f}, {0, 190}, {560, 330});
    ui.targetFishClearImg = l.Image(picture, nullptr);
    ui.targetFishClearImg->preserveAspect = true;

    // The stars: a dim slot for each of the five, the gold star shown over it per target level.
    ui.targetStarList.clear();
    static const char* const kSlots[UiManager::kTargetStars] = {"StarSlot1", "StarSlot2", "StarSlot3",
                                                                "StarSlot4", "StarSlot5"};
    for (int i = 0; i < UiManager::kTargetStars; ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * kStarStep;
        GameObject* slot = l.Rect(kSlots[i], box, {0.5f, 0.5f}, {x, -90}, glm::vec2(kStarSize));
        l.Image(slot, &art.starSlot);
        GameObject* star = l.Stretch("Star", slot);
        l.Image(star, &art.star);
        star->SetActive(false);
        ui.targetStarList.push_back(star);
    }

    GameObject* reward = l.Rect("TargetRewardRow", box, {0.5f, 0.5f}, {0, -250}, {700, 130});
    l.Image(l.Rect("Coin", reward, {0, 0.5f}, {40, 0}, {100, 100}), &in.pictures->coin);
    ui.targetMoneyText =
        l.Text(l.Rect("TargetMoneyText", reward, {0.5f, 0.5f}, {50, 0}, {560, 120}), "+ 0", 88.0f, kGoldText);
    l.Button("TargetClearOkButton", box, {0.5f, 0}, {0, 60}, kWideButton, "UiManager.TargetFishClearOkBtn",
             &in.pictures->panel, kSellGreen, nullptr, "OK");
    back->SetActive(false);
    ui.TargetClearPanel_Back = back;
}

void BuildGetMoneyPanel(Layout& l, UiManager& ui, const ScreensSceneInputs& in,
                        const art::ScreensPictures& art) {
    GameObject* panel = l.Stretch("GetMoneyPanel", in.canvas);
    l.Image(panel, nullptr, kDim, true);
    GameObject* box = l.Rect("GetMoneyBox", panel, {0.5f, 0.5f}, {0, 60}, kGetMoneySize);
    l.Image(box, &in.pictures->panel, kPanelBlue, true);
    l.Image(l.Rect("CoinPile", box, {0.5f, 1}, {0, -40}, {200, 200}), &art.coinPile);
    ui.getMoneyText =
        l.Text(l.Rect("GetMoneyText", box, {0.5f, 0.5f}, {0, -10}, {640, 130}), "0", 96.0f, kGoldText);
    l.Button("GetMoneyOkButton", box, {0.5f, 0}, {0, 50}, {360, 140}, "UiManager.ExitGetMoeny",
             &in.pictures->panel, kSellGreen, nullptr, "OK");
    panel->SetActive(false);
    ui.getMoneyPanel = panel;
}

// ---- The sea's part ----

/// Gives each bait template its behaviour, wired to the parts the sea made for it.
void AddBaitBehaviour(engine::Scene& scene, const Sea& sea) {
    if (!sea.pool) return;
    GameObject* const templates[] = {sea.pool->Lv2_bait, sea.pool->Lv3_bait, sea.pool->Lv4_bait,
                                     sea.pool->Lv5_bait};
    for (GameObject* t : templates) {
        if (!t) {
            scene.engine().log.Error("BuildScreensScene: a bait template is missing; its level gets no bait");
            continue;
        }
        auto* bait = t->AddComponent<Bait>();
        bait->sphereCollider = t->GetComponent<engine::physics::CircleCollider>();
        if (GameObject* count = t->FindChild("CountText"))
            bait->countText = count->GetComponent<engine::render::WorldText>();
        bait->AreaParticle = t->FindChild("AreaParticle");
        bait->waterParticle = t->FindChild("WaterParticle");
        if (bait->sphereCollider) bait->attractionRadius = bait->sphereCollider->radius;
        if (!bait->sphereCollider || !bait->countText || !bait->AreaParticle || !bait->waterParticle)
            scene.engine().log.Warning("BuildScreensScene: bait template '" + t->name +
                                       "' lacks a part (sphere, CountText, AreaParticle or WaterParticle)");
    }
}

std::array<GameObject*, 5> BuildBoats(engine::Scene& scene, GameObject* player,
                                      const std::vector<Picture>& looks) {
    std::array<GameObject*, 5> boats{};
    GameObject* holder = scene.CreateObject("Boats", player);
    for (int i = 0; i < art::kBoatModelCount; ++i) {
        GameObject* boat = scene.CreateObject("Boat0" + std::to_string(i + 1), holder);
        auto* sprite = boat->AddComponent<engine::render::SpriteRenderer>();
        sprite->sprite = &looks[static_cast<std::size_t>(i)];
        sprite->size = art::BoatModelSize(i);
        sprite->sortingOrder = kBoatOrder;
        boat->SetActive(i == 0);  // until the store restores the equipped one at start-up
        boats[static_cast<std::size_t>(i)] = boat;
    }
    return boats;
}

void RegisterOperations(engine::Engine& e, UiManager* uim, StoreManager* store) {
    auto& ops = e.operations;
    // The buttons of the screens.
    ops.Register("UiManager.SellBtn", [uim] { uim->SellBtn(); });
    ops.Register("UiManager.BaitBtn", [uim] { uim->BaitBtn(); });
    ops.Register("UiManager.TargetFishClearOkBtn", [uim] { uim->TargetFishClearOkBtn(); });
    ops.Register("UiManager.ExitGetMoeny", [uim] { uim->ExitGetMoeny(); });
    // What other components call, for scenario scripts (no button binds them).
    ops.Register("UiManager.IngameTargetImgOn", [uim] { uim->IngameTargetImgOn(); });
    ops.Register("UiManager.IngameTargetImgOff", [uim] { uim->IngameTargetImgOff(); });
    ops.Register("UiManager.TargetImageSetting", [uim] { uim->TargetImageSetting(); });
    ops.Register("UiManager.AddGetFishImg",
                 [uim](std::optional<int> n) { uim->AddGetFishImg(n.value_or(0)); });
    ops.Register("UiManager.ResetGetFishImg", [uim] { uim->ResetGetFishImg(); });
    ops.Register("UiManager.ActiveGetFishPanel", [uim] { uim->ActiveGetFishPanel(); });
    ops.Register("UiManager.ShowGetMoney", [uim](std::optional<int> n) { uim->ShowGetMoney(n.value_or(0)); });
    ops.Register("GameManager.EquipBait", [](std::optional<int> lv) {
        if (GameManager::instance) GameManager::instance->EquipBait(lv.value_or(2));
    });
    if (store) {
        ops.Register("StoreManager.ActiveBoat",
                     [store](std::optional<int> n) { store->ActiveBoat(n.value_or(0)); });
        ops.Register("StoreManager.CurrentBoatSave",
                     [store](std::optional<int> n) { store->CurrentBoatSave(n.value_or(0)); });
    }
}

}  // namespace

ScreensSceneParts BuildScreensScene(engine::Scene& scene, UiManager& uiManager,
                                    const ScreensSceneInputs& in) {
    ScreensSceneParts parts;
    engine::Log& log = scene.engine().log;

    GameObject* store = scene.CreateObject("ScreensPictures");
    auto* owner = store->AddComponent<ScreensPictureStore>();
    owner->pictures = art::MakeScreensPictures();
    owner->boats = std::make_shared<std::vector<Picture>>();
    for (int i = 0; i < art::kBoatModelCount; ++i) owner->boats->push_back(art::MakeBoatModel(i));
    const art::ScreensPictures& art = *owner->pictures;

    if (in.canvas && in.uiParents && in.pictures) {
        Layout layout(scene);
        BuildTargetBadges(layout, uiManager, in, art);
        BuildCatchPanel(layout, uiManager, in, art);
        BuildTargetClearPanel(layout, uiManager, in, art);
        BuildGetMoneyPanel(layout, uiManager, in, art);
    } else {
        log.Error(
            "BuildScreensScene: no canvas, main interface group or scene pictures; the panels are left out");
    }

    // The species pictures every screen shows, by species number: the ones the sea's fish wear.
    uiManager.FishImgList.clear();
    if (in.sea && in.sea->species) {
        for (const art::SpeciesArt& species : *in.sea->species)
            uiManager.FishImgList.push_back(&species.picture);
        AddBaitBehaviour(scene, *in.sea);
    } else {
        log.Error(
            "BuildScreensScene: no sea; the screens have no species pictures and the baits no behaviour");
    }

    if (in.player) {
        parts.boats = BuildBoats(scene, in.player, *owner->boats);
    } else {
        log.Error("BuildScreensScene: no boat-and-player object; the boat models are left out");
    }
    if (in.managers) {
        parts.storeManager = in.managers->AddComponent<StoreManager>();
        for (GameObject* boat : parts.boats)
            if (boat) parts.storeManager->BoatList.push_back(boat);
    } else {
        log.Error("BuildScreensScene: no managers object; the store is left out");
    }

    RegisterOperations(scene.engine(), &uiManager, parts.storeManager);
    return parts;
}

}  // namespace scenes

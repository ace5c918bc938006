/*
 * Builds the two time-attack panels, the running one with its clock, gauge and picture grid and
 * the reward one with its two buttons, and leaves both inactive. The builders write the parts that
 * change later into a TimeAttackScreen, a plain record of pointers that BuildTimeAttackPanels
 * returns. The caller keeps that record until a GameManager exists and then passes the pointers on
 * with WireInto. The button handlers need no wiring, because they look up the current GameManager
 * when they run.
 */
#include "scenes/screens/timeattack/TimeAttackScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/hub/GameManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/screens/timeattack/TimeAttackValues.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;
namespace p = palette;
using namespace time_attack;

namespace {

// Finds the text through a child named "Label", so it depends on the name the icon button's
// builder gives that child. Returns null when the child is absent.
engine::ui::Text* LabelOf(GameObject* iconButton) {
    GameObject* label = iconButton->FindChild("Label");
    return label ? label->GetComponent<ui::Text>() : nullptr;
}

// The parameter `gm` is the record being filled here, not the GameManager.
void BuildRunningPanel(UiBuilder& b, TimeAttackScreen& gm, GameObject* canvas,
                       const art::ScenePictures& pics) {
    // Nothing here takes a touch: they reach the aiming pad and the boat strip under it.
    GameObject* panel = b.Rect("TAPanel", canvas, {0.5f, 0}, kPanelAt, kPanelSize);
    b.Image(b.Rect("TAHeader", panel, {0.5f, 1}, {0, 0}, kHeaderSize), &pics.panel, p::kBadge);
    b.Label(b.Rect("TATitle", panel, {0, 1}, kTitleAt, kTitleSize), "TIME ATTACK", kTitleFontSize, p::kWhite,
            ui::TextAnchor::MiddleLeft);
    gm.TAFishCountText = b.Label(b.Rect("TAFishCountText", panel, {0.5f, 1}, kCountAt, kCountSize), "0 / 50",
                                 kCountFontSize, p::kWhite);
    gm.TACountText = b.Label(b.Rect("TACountText", panel, {1, 1}, kClockAt, kClockSize), "60", kClockFontSize,
                             p::kGoldText, ui::TextAnchor::MiddleRight);
    GameObject* track = b.Rect("TAGaugeTrack", panel, {0.5f, 1}, kGaugeAt, kGaugeSize);
    b.Image(track, nullptr, p::kPanelWell)->cornerRadius = kGaugeCorner;
    ui::Image* gauge = b.Image(b.Stretch("TAGauge", track), nullptr, p::kGreen);
    gauge->cornerRadius = kGaugeCorner;
    // The fill is cut from the left edge, so a falling fill amount shortens the bar towards the
    // left while the object keeps its full size inside the track.
    gauge->type = ui::Image::Type::Filled;
    gauge->fillMethod = ui::Image::FillMethod::Horizontal;
    gauge->fillOrigin = ui::Image::kOriginLeft;
    gm.TAGauge = gauge;

    GameObject* grid = b.Rect("TAParents", panel, {0.5f, 1}, kFishGridAt, kFishGridSize);
    // The sizes are tied together: ten columns of 96 with nine gaps of 4 make 996, and five rows
    // of 80 with four gaps of 2 make 408, exactly the grid's size. Changing a cell, a gap or the
    // column count means working out the grid size again.
    auto* layout = grid->AddComponent<ui::GridLayoutGroup>();
    layout->cellSize = kFishCell;
    layout->spacing = kFishSpacing;
    layout->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = kFishColumns;
    gm.TAParents = grid;
    // Hidden only after its children are built; the root is kept so that the whole panel can be
    // shown with one call.
    panel->SetActive(false);
    gm.TAPanel = panel;
}

void BuildRewardPanel(UiBuilder& b, TimeAttackScreen& gm, GameObject* canvas,
                      const art::ScenePictures& pics) {
    GameObject* back = b.Stretch("TARewardPanel", canvas);
    b.Image(back, nullptr, p::kDim, true);  // takes every touch, so nothing under the panel reacts
    GameObject* box = b.Rect("TARewardBox", back, {0.5f, 0.5f}, kRewardAt, kRewardSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("TARewardTitle", box, {0.5f, 1}, kRewardTitleAt, kRewardTitleSize), "TIME ATTACK",
            kRewardTitleFontSize, p::kGoldText);
    b.Label(b.Rect("TARewardCaption", box, {0.5f, 1}, kRewardCaptionAt, kRewardCaptionSize), "FISH STRUCK",
            kRewardCaptionFontSize, p::kInk);
    gm.TARewardFishCountText =
        b.Label(b.Rect("TARewardFishCountText", box, {0.5f, 1}, kRewardCountAt, kRewardCountSize), "0 / 50",
                kRewardCountFontSize, p::kInk);

    // The offsets of 205 either side of the centre, with buttons 380 wide, leave a gap of 30
    // between them. The "0" is a placeholder, and the label is fetched so that the amount can be
    // written later.
    GameObject* plain =
        b.IconButton("TAGetMoneyButton", box, {0.5f, 0}, {-kButtonOffsetX, kButtonY}, kButtonSize,
                     "GameManager.TAGetMoneyBtn", &pics.panel, p::kGreen, &pics.coin, "0", kButtonFontSize);
    gm.TAGetMoneyBtnText = LabelOf(plain);
    GameObject* video =
        b.IconButton("TAADButton", box, {0.5f, 0}, {kButtonOffsetX, kButtonY}, kButtonSize,
                     "GameManager.TAADBtn", &pics.panel, p::kBaitOrange, &pics.coin, "0", kButtonFontSize);
    gm.TAADBtnText = LabelOf(video);
    // The doubled purse is told in words as well as by its colour.
    b.Label(
        b.Rect("TAGetMoneyCaption", box, {0.5f, 0}, {-kButtonOffsetX, kButtonCaptionY}, kButtonCaptionSize),
        "TAKE", kButtonCaptionFontSize, p::kInk);
    b.Label(b.Rect("TAADCaption", box, {0.5f, 0}, {kButtonOffsetX, kButtonCaptionY}, kButtonCaptionSize),
            "WATCH AD x2", kButtonCaptionFontSize, p::kInk);
    back->SetActive(false);
    gm.TARewardPanel = back;
}

}  // namespace

// Copies the pointers over whatever the hub held before, including any that are null, so it must
// run after the panels are built. Ownership of the objects does not move.
void TimeAttackScreen::WireInto(GameManager& gm) const {
    gm.TACountText = TACountText;
    gm.TAGauge = TAGauge;
    gm.TAPanel = TAPanel;
    gm.TARewardPanel = TARewardPanel;
    gm.TAParents = TAParents;
    gm.TAFishCountText = TAFishCountText;
    gm.TARewardFishCountText = TARewardFishCountText;
    gm.TAGetMoneyBtnText = TAGetMoneyBtnText;
    gm.TAADBtnText = TAADBtnText;
}

TimeAttackScreen BuildTimeAttackPanels(UiBuilder& b, GameObject* canvas, const art::ScenePictures& pics) {
    TimeAttackScreen s;
    BuildRunningPanel(b, s, canvas, pics);
    BuildRewardPanel(b, s, canvas, pics);
    auto& ops = b.scene().engine().operations;
    // Captures nothing and reads the instance on each press, so registering before the hub exists
    // is fine and a press without a hub does nothing.
    ops.Register("GameManager.TAGetMoneyBtn", [] {
        if (GameManager::instance) GameManager::instance->TAGetMoneyBtn();
    });
    ops.Register("GameManager.TAADBtn", [] {
        if (GameManager::instance) GameManager::instance->TAADBtn();
    });
    return s;
}

}  // namespace scenes

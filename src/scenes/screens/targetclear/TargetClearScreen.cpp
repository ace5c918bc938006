/*
 * Builds the target-clear panel as nested objects: a dim backing stretched over the canvas, a box
 * in it, and the picture, stars, reward row and OK button inside the box. The parts that change
 * later (root, picture, stars, money text) are handed over as pointers in the UiManager. The OK
 * button knows its handler by an operation name only, so the string given to the button and the
 * one registered at the end must stay the same.
 */
#include "scenes/screens/targetclear/TargetClearScreen.h"

#include "engine/core/Engine.h"
#include "game/progress/UiManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/screens/ScreensArt.h"
#include "scenes/screens/targetclear/TargetClearValues.h"

namespace scenes {

using engine::GameObject;
namespace p = palette;
using namespace target_clear;

void BuildTargetClearPanel(UiBuilder& b, UiManager& ui, GameObject* canvas, const art::ScenePictures& pics,
                           const art::ScreensPictures& art) {
    GameObject* back = b.Stretch("TargetClearPanel_Back", canvas);
    b.Image(back, nullptr, p::kDim, true);
    GameObject* box = b.Rect("TargetClearBox", back, {0.5f, 0.5f}, kBoxAt, kBoxSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("TargetClearTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "TARGET CLEAR!", kTitleFontSize,
            p::kGoldText);
    b.Image(b.Rect("Rays", box, {0.5f, 0.5f}, kPictureAt, kRaysSize), &art.rays);
    ui.targetFishClearImg =
        b.Image(b.Rect("TargetFishClearImg", box, {0.5f, 0.5f}, kPictureAt, kPictureSize), nullptr);
    ui.targetFishClearImg->preserveAspect = true;

    // The stars: a dim slot for each of the five, the gold star shown over it per target level.
    ui.targetStarList.clear();
    static const char* const kSlots[UiManager::kTargetStars] = {"StarSlot1", "StarSlot2", "StarSlot3",
                                                                "StarSlot4", "StarSlot5"};
    for (int i = 0; i < UiManager::kTargetStars; ++i) {
        // Centres the row on the box: with five stars and a step of 150 the offsets run -300,
        // -150, 0, 150, 300.
        const float x =
            (static_cast<float>(i) - 0.5f * static_cast<float>(UiManager::kTargetStars - 1)) * kStarStep;
        GameObject* slot = b.Rect(kSlots[i], box, {0.5f, 0.5f}, {x, kStarsY}, glm::vec2(kStarSize));
        b.Image(slot, &art.starSlot);
        GameObject* star = b.Stretch("Star", slot);
        b.Image(star, &art.star);
        // Each star starts hidden over its slot and joins the list from left to right, so index 0
        // is the leftmost.
        star->SetActive(false);
        ui.targetStarList.push_back(star);
    }

    GameObject* reward = b.Rect("TargetRewardRow", box, {0.5f, 0.5f}, kRewardAt, kRewardSize);
    b.Image(b.Rect("Coin", reward, {0, 0.5f}, kRewardCoinAt, kRewardCoinSize), &pics.coin);
    ui.targetMoneyText =
        b.Label(b.Rect("TargetMoneyText", reward, {0.5f, 0.5f}, kRewardTextAt, kRewardTextSize), "+ 0",
                kRewardFontSize, p::kGoldText);
    b.IconButton("TargetClearOkButton", box, {0.5f, 0}, kOkAt, kOkSize, "UiManager.TargetFishClearOkBtn",
                 &pics.panel, p::kGreen, nullptr, "OK", kOkFontSize);
    back->SetActive(false);
    ui.TargetClearPanel_Back = back;

    // The lambda holds a plain pointer, so the UiManager must outlive any use of this operation.
    UiManager* uim = &ui;
    b.scene().engine().operations.Register("UiManager.TargetFishClearOkBtn",
                                           [uim] { uim->TargetFishClearOkBtn(); });
}

}  // namespace scenes

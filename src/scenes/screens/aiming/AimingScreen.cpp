#include "scenes/screens/aiming/AimingScreen.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/ui/SafeArea.h"
#include "game/hunting/BagCounter.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Harpoon.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/boat/ShotUiArt.h"
#include "scenes/screens/aiming/AimingValues.h"
#include "scenes/screens/deck/DeckScreen.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;
namespace p = palette;
using namespace aiming;

AimingControls BuildAimingControls(UiBuilder& b, const Deck& deck, GameObject* canvas,
                                   GameObject* uiParents) {
    AimingControls aim;
    engine::Engine& e = b.scene().engine();
    if (!canvas || !deck.art || !deck.harpoons[0]) {
        e.log.Error(
            "BuildAimingControls: the canvas and a built deck are required; the controls are not built");
        return aim;
    }
    const art::ShotUiArt& uiArt = *deck.art;

    // Just below the main interface group: over the boat-movement strip, under every button and panel.
    engine::Transform* canvasT = canvas->transform();
    const int below = uiParents && uiParents->transform()->parent() == canvasT
                          ? uiParents->transform()->GetSiblingIndex()
                          : canvasT->childCount();
    int nextIndex = below;
    auto placeBelowUi = [&](GameObject* obj) { obj->transform()->SetSiblingIndex(nextIndex++); };

    GameObject* aimArea = b.Centred("AimArea", canvas, kAimAreaMin + 0.5f * kAimAreaSize, kAimAreaSize);
    b.Image(aimArea, nullptr, p::kClear, true);
    placeBelowUi(aimArea);
    aim.aimArea = aimArea;

    GameObject* throwParents = b.Stretch("ThrowParents", canvas);
    throwParents->AddComponent<ui::SafeArea>();  // the pad stays under the hint of the main interface
    placeBelowUi(throwParents);
    GameObject* pad = b.Centred("AimPad", throwParents, kPadCentre, kPadSize);
    b.Image(pad, &uiArt.padBase);
    // Anchored at the pad's centre: its anchored x is the knob offset.
    GameObject* knob = b.Rect("AimKnob", pad, {0.5f, 0.5f}, {0, 0}, kKnobSize);
    b.Image(knob, &uiArt.knob);
    GameObject* cancel = b.Centred("CancelMark", throwParents, kCancelAt, kCancelSize);
    ui::Image* cancelImg = b.Image(cancel, &uiArt.cancelMark, kCancelIdle);
    throwParents->SetActive(false);

    GameObject* reel = b.Centred("GetHarpoonBtn", canvas, kReelAt, kReelSize);
    b.Button(reel, "Controller.GetHarpoon", b.Image(reel, &uiArt.reelButton, p::kWhite, true));
    placeBelowUi(reel);
    reel->SetActive(false);

    GameObject* note = b.Centred("baitSetText", canvas, kBaitNoteAt, kBaitNoteSize);
    b.Image(note, nullptr, kBaitNoteBack)->cornerRadius = kBaitNoteCorner;
    b.Label(b.Centred("Label", note, 0.5f * kBaitNoteSize, kBaitNoteSize), kBaitNote, kBaitNoteFontSize,
            p::kWhite);
    placeBelowUi(note);
    note->SetActive(false);

    // The bag: on an object of its own that stays active, so it can show and hide its pill.
    GameObject* bag = b.Stretch("BagCounter", canvas);
    placeBelowUi(bag);
    auto* counter = bag->AddComponent<BagCounter>();
    GameObject* pill = b.Centred("BagPill", bag, kBagAt, kBagSize);
    b.Image(pill, nullptr, kBagBack)->cornerRadius = kBagCorner;
    GameObject* full = b.Stretch("BagFull", pill);
    b.Image(full, nullptr, p::kBaitOrange)->cornerRadius = kBagCorner;
    full->SetActive(false);
    counter->countText = b.Label(b.Stretch("BagText", pill), "0 / 0", kBagFontSize, p::kWhite);
    counter->pill = pill;
    counter->fullMark = full;
    pill->SetActive(false);

    // In the main interface group: where to aim from, and the upgrade prompt.
    GameObject* group = uiParents ? uiParents : canvas;
    GameObject* hint = b.Centred("AimHint", group, kPadCentre, kHintSize);
    b.Image(hint, &uiArt.aimHint);
    b.Label(b.Centred("Label", hint, {0.5f * kHintSize.x, kHintLabelY}, kHintLabelSize), kHintLabel,
            kHintFontSize, kHintColour);

    GameObject* bubble = b.Rect("UpgradeTextBox", group, {1, 1}, kPromptBubbleAt, kPromptBubbleSize);
    b.Image(bubble, &uiArt.bubble);
    ui::Text* prompt = b.Label(
        b.Centred("Label", bubble, {0.5f * kPromptBubbleSize.x, kPromptTextHeight * kPromptBubbleSize.y},
                  kPromptTextSize),
        "Distance upgrade ready!", kPromptFontSize, p::kInk);
    // Two lines inside the bubble, never over the target card; smaller only if it must be.
    prompt->wrap = true;
    prompt->shrinkToFit = true;
    bubble->SetActive(false);
    aim.upgradeTextBox = bubble;
    GameObject* upgrade = b.Rect("GoUpgradeBtn", group, {1, 1}, kPromptButtonAt, kPromptButtonSize);
    // Opens the store on its harpoon page, where the distance upgrade is (the store screen registers it).
    b.Button(upgrade, "StoreManager.OpenUpgradeStore", b.Image(upgrade, &uiArt.button, p::kWhite, true));
    b.Label(b.Centred("Label", upgrade, 0.5f * kPromptButtonSize, kPromptButtonSize), "UPGRADE",
            kPromptButtonFontSize, p::kWhite);
    upgrade->SetActive(false);
    aim.goUpgradeBtn = upgrade;

    // The controller, with the first harpoon until the player equips the saved one.
    GameObject* first = deck.harpoons[0];
    auto* controller = aimArea->AddComponent<Controller>();
    controller->ThrowParents = throwParents;
    controller->rect_Back = pad->GetComponent<ui::RectTransform>();
    controller->rect_Dir = knob->GetComponent<ui::RectTransform>();
    controller->cancelImg = cancelImg;
    controller->GetHarpoonBtn = reel;
    controller->baitSetText = note;
    controller->playerAni = deck.character;
    controller->rope = deck.ropes[0]->GetComponent<engine::rope::Rope>();
    controller->lineMaterial.texture = &uiArt.guideDash;
    // A thrown harpoon leaves fast and slows towards the end of the line (an out-quad in shape).
    controller->harpoonEase.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    controller->harpoon = first;
    controller->harpoonRig = first->GetComponent<engine::physics::Rigidbody>();
    controller->cursor = deck.ropes[0]->GetComponent<engine::rope::RopeCursor>();
    controller->guideLine = first->transform()
                                ->GetChild(Harpoon::kGuideLineChild)
                                ->gameObject()
                                ->GetComponent<engine::render::LineRenderer>();
    controller->ShotParticle = first->transform()->GetChild(Harpoon::kShotParticleChild)->gameObject();
    aim.controller = controller;

    engine::Operations& ops = e.operations;
    ops.Register("Controller.GetHarpoon", [controller] { controller->GetHarpoon(); });
    ops.Register("Controller.ResetHarpoon", [controller] { controller->ResetHarpoon(); });
    return aim;
}

}  // namespace scenes

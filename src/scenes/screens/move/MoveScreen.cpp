/*
 * Builds the drive stick, the foam wake and the component that ties them to the boat. The stick
 * and the wake are made first, both hidden, and their parts are then handed to a PlayerMove placed
 * on the touch area itself. The touch area and the player must exist beforehand, while missing
 * boat models only change where the wake hangs.
 */
#include "scenes/screens/move/MoveScreen.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/progress/PlayerMove.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/boat/ShotUiArt.h"
#include "scenes/screens/move/MoveValues.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;
using namespace move;

PlayerMove* AddBoatMovement(UiBuilder& b, GameObject* movePanel, GameObject* player, const BoatModels& boats,
                            const art::ShotUiArt& art, const art::ScenePictures& pictures) {
    if (!movePanel || !player) {
        b.scene().engine().log.Error("AddBoatMovement: the move area and the player are required");
        return nullptr;
    }
    // The models' holder is what mirrors: every boat turns with it, and so does the wake under it.
    GameObject* holder =
        boats[0] && boats[0]->transform()->parent() ? boats[0]->transform()->parent()->gameObject() : nullptr;
    // Without a holder the wake hangs from the player instead, and PlayerMove::boat below stays
    // null.
    GameObject* wake = b.scene().CreateObject("MoveParticle", holder ? holder : player);
    for (int i = 0; i < kWakeBubbles; ++i) {
        // Runs from 0 at the hull to 1 at the tail, so at least two bubbles are needed to avoid
        // dividing by zero. With seven, bubble 0 is 0.6 wide at (-1.6, 0.17), bubble 3 is 0.4 wide
        // at (-3.25, 0.035) and bubble 6 is 0.2 wide at (-4.9, 0.08), where the wobble has died
        // out.
        const float t = static_cast<float>(i) / static_cast<float>(kWakeBubbles - 1);
        const float side = kWakeFirstSize + t * (kWakeLastSize - kWakeFirstSize);
        const float y = kWakeY + (i % 2 == 0 ? kWakeWobble : -kWakeWobble) * (1.0f - t);
        b.Sprite("Foam" + std::to_string(i), wake, &pictures.bubble, glm::vec2(side), kWakeOrder,
                 glm::vec3(kWakeStartX + kWakeStep * static_cast<float>(i), y, 0.0f));
    }
    wake->SetActive(false);

    // Centred on its pivot: PlayerMove puts the pivot under the finger.
    GameObject* stick = b.Centred("MoveStick", movePanel, {0, 0}, kStickSize);
    b.Image(stick, &art.padBase);
    GameObject* knob = b.Rect("MoveKnob", stick, {0.5f, 0.5f}, {0, 0}, kKnobSize);
    b.Image(knob, &art.knob);
    stick->SetActive(false);

    auto* move = movePanel->AddComponent<PlayerMove>();
    move->player = player;
    move->boat = holder;
    move->dirUI = stick->GetComponent<ui::RectTransform>();
    move->currentDirUI = knob->GetComponent<ui::RectTransform>();
    move->moveParticle = wake;
    return move;
}

}  // namespace scenes

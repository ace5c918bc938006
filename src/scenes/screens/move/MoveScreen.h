#pragma once
// Boat movement: the one-axis stick on the main screen's move area, the wake behind the boat and
// the PlayerMove that drives the boat with them. Values in MoveValues.h.

#include "scenes/screens/deck/DeckScreen.h"

namespace engine {
class GameObject;
}

class PlayerMove;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ShotUiArt;
}  // namespace art

/// Adds the stick (hidden) to `movePanel`, the wake (hidden) beside the boat models, and the
/// PlayerMove on `movePanel` that moves `player` and mirrors the models' holder. nullptr (and an
/// error line) without a move area or a player.
PlayerMove* AddBoatMovement(UiBuilder& b, engine::GameObject* movePanel, engine::GameObject* player,
                            const BoatModels& boats, const art::ShotUiArt& art,
                            const art::ScenePictures& pictures);

}  // namespace scenes

#pragma once
// The store. It owns the equipped boat, which sets the boat's speed and the bonus a sale earns;
// the store screen with its purchases joins later, on top of this.

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

class StoreManager : public engine::Cloneable<StoreManager> {
public:
    /// Boat models the store offers, index 0 (always owned) to 4.
    static constexpr int kBoatCount = 5;

    /// The five boat models in the game scene, index 0 to 4 (scene-set); exactly the equipped one
    /// is shown.
    std::vector<engine::GameObject*> BoatList;
    /// The equipped boat 0..4; saved under "CURRENTBOAT".
    int currentBoatNum = 0;
    /// The store screen is open; the time-attack countdown waits while it is.
    bool IsStorePanel = false;

    /// Start-up (after the player and the screens): restores the equipped boat, model and speed.
    /// A saved boat outside 0..kBoatCount-1 falls back to boat 0 (warning).
    void Initialized();
    /// Shows boat `num` alone and sets the player's boat speed to 3 x num + 5. A number outside
    /// 0..kBoatCount-1 changes nothing (warning); a boat without a model in BoatList still sets
    /// the speed.
    void ActiveBoat(int num);
    /// Makes `num` the equipped boat and saves it. A number outside 0..kBoatCount-1 changes nothing.
    void CurrentBoatSave(int num);

    /// Boat speed of boat `num` in world units per second: 3 x num + 5 (5, 8, 11, 14, 17).
    static float BoatSpeed(int num) { return 3.0f * static_cast<float>(num) + 5.0f; }
    /// The share of a sale's value that boat `num` adds: none, 5, 10, 15 or 20 %; 0 for any other
    /// number.
    static float SaleBonusRate(int num);

    const char* TypeName() const override { return "StoreManager"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    static bool IsBoat(int num) { return num >= 0 && num < kBoatCount; }
};

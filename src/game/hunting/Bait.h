#pragma once
// A bait: hung on the harpoon's equip point by the hub, carried out by a bait shot, and let go by
// the retrieve button. From then on it stays out on its own for eight real seconds with a visible
// countdown, drawing every fish of its level or lower that swims into its attraction area; in its
// last second a fish that touches it takes it, and after that second it goes back to the pool.
//
// The countdown counts real time, so a bait keeps its pace while a target catch slows the game.

#include <nlohmann/json_fwd.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace physics {
class CircleCollider;
}
namespace render {
class WorldText;
}
}  // namespace engine

class Bait : public engine::Cloneable<Bait> {
public:
    /// The number shown first when the bait is let go; each number shows for one real second.
    static constexpr int kCountStart = 7;
    /// Real seconds each number of the countdown is shown, and the exposed last second.
    static constexpr float kCountStepSeconds = 1.0f;
    /// Attraction radius in the exposed last second, world units: only a fish right at the bait.
    static constexpr float kExposedRadius = 1.0f;

    /// The bait's level 1..6: fish with FishLv <= BaitLv are drawn. Written by GameManager.EquipBait.
    int BaitLv = 0;
    /// True from the hand-out until the countdown reaches 0; while true no fish can take the bait.
    bool IsHide = true;

    // Scene-set (on the bait's own object and its children).
    engine::physics::CircleCollider* sphereCollider = nullptr;  ///< the attraction area; off until let go
    engine::render::WorldText* countText = nullptr;             ///< the countdown number over the bait
    engine::GameObject* AreaParticle = nullptr;                 ///< marks the attraction area
    engine::GameObject* waterParticle = nullptr;                ///< water effect around the bait

    /// Radius of the attraction area when the bait is let go, world units. Every hand-out starts
    /// with it, so a bait that shrank in its last second is whole again the next time. 0 (the
    /// default): the sphere's radius the first time the bait is handed out.
    float attractionRadius = 0.0f;

    /// Called by the controller when it lets the bait go: shows the countdown and its effects,
    /// switches the attraction area on and starts the countdown. A second call while counting
    /// restarts the countdown from 7.
    void ActiveBait();
    /// A fish entering the attraction area is drawn when its level is at most BaitLv.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The number the countdown shows now (kCountStart before it starts).
    int count() const { return count_; }
    /// True while the countdown runs (from ActiveBait until the bait goes back to the pool).
    bool counting() const;

    const char* TypeName() const override { return "Bait"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    engine::Routine CountDown();
    void ShowCount();
    /// Shows or hides the countdown text and both effects.
    void ShowEffects(bool on);
    void SetRadius(float radius);

    engine::RoutineHandle countDownRoutine;
    int count_ = kCountStart;
    /// The one real-second wait every countdown step reuses.
    engine::WaitRealSeconds step_{kCountStepSeconds};
};

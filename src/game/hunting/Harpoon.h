#pragma once
// One harpoon model the player can own. Exactly one is active at a time (the equipped one) and the
// controller flies it. It remembers where it rests on the boat, bounces off a fish's shield, and
// hangs the fish it has caught along its shaft, one fish per holding point; the number of holding
// points is the size of the catch bag.
//
// The object's child layout is fixed, because the player's equip step and the catch reach the
// parts by index: child 0 the firing effect, child 2 the guide line, child 4 the equip point.
// Holding points and caught fish come after those, so they never shift the layout.

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Harpoon : public engine::Cloneable<Harpoon> {
public:
    /// Child indices of the harpoon object that other parts rely on.
    static constexpr int kShotParticleChild = 0;
    static constexpr int kGuideLineChild = 2;
    static constexpr int kEquipAreaChild = 4;

    /// The shield knock: camera shake gain and real seconds.
    static constexpr float kShieldShakePower = 10.0f;
    static constexpr float kShieldShakeSeconds = 0.2f;
    /// The shield knock's wobble: the harpoon swings away from the plate by up to this many degrees
    /// and back, a few times a second, dying away within about a second (real time).
    static constexpr float kKnockWobbleDegrees = 25.0f;
    static constexpr float kKnockWobbleHertz = 2.5f;
    static constexpr float kKnockWobbleDecaySeconds = 0.25f;
    static constexpr float kKnockWobbleSeconds = 1.0f;

    /// Where caught fish hang (scene-set; children of the harpoon, only their local y is used).
    /// The count is the catch-bag limit of this harpoon.
    std::vector<engine::Transform*> FishPosList;
    /// The equip point (scene-set; child 4): where a bait hangs and catch particles appear.
    engine::GameObject* EquipArea = nullptr;
    /// Local position when the harpoon was last enabled: its rest offset from the boat object.
    glm::vec3 DefaultPos{0.0f};

    /// Re-hangs every fish of the player's bag on the holding points: the newest at slot 0, each
    /// earlier one a slot further along, each keeping the x offset it struck at. Fish beyond the
    /// last slot (only a bag larger than the harpoon could hold them) hang at the last slot.
    /// Without a player or holding points nothing moves.
    void FishPosSetting();
    /// The shield rule: a "SHIELD" contact during a flight that can still catch (not a bait shot)
    /// stops the flight, knocks the harpoon upwards and shakes the shot camera. Anything else is
    /// ignored.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Shields that stopped this harpoon since the scene started.
    int shieldHits() const { return shieldHits_; }
    /// Fish this harpoon flew through with a full bag since the scene started.
    int fishPassedThrough() const { return fishPassedThrough_; }

    const char* TypeName() const override { return "Harpoon"; }
    void Fields(engine::FieldVisitor& v) override;

    /// The sea's surface, world y: crossing it on a shot splashes.
    static constexpr float kWaterLine = 0.0f;

protected:
    void OnEnable() override;
    /// Splashes where the harpoon crosses the surface on a shot, down into it and back out; swings
    /// it while a shield's knock wobbles it.
    void LateUpdate() override;

private:
    void Wobble();

    float wobbleTime_ = -1.0f;  ///< real seconds since a shield's knock; negative when still
    float wobbleSide_ = 1.0f;   ///< +1 turns counter-clockwise first, -1 clockwise
    float lastY_ = 0.0f;
    bool hasLastY_ = false;
    int shieldHits_ = 0;
    int fishPassedThrough_ = 0;
};

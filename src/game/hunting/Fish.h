#pragma once
// One fish of the sea. From the moment the pool hands it out it swims on its own: forward along its
// heading, a new heading now and then, back towards its home point when it strays beyond its area
// or rises above its depth limit, always drawn upright. Trigger contacts catch it (the harpoon),
// let it take a bait, or turn it back from the surface.
//
// Headings turn about z only; the fish faces its local +x. Swimming, turns and the upright check
// follow scaled time; the 0.3 s heading checks and the home moves count real time, so the sea keeps
// its pace during the target slow motion.

#include <glm/glm.hpp>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/SpeciesCopy.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class GameManager;

class Fish : public engine::Cloneable<Fish>, public SpeciesCopy {
    // What Update reads every frame comes first, beside the component's own transform and engine
    // pointers: in a sea too large for the caches the walk then fetches the first two lines of
    // each fish rather than every line of it.
    // Passes overlap and all write the same value, so one countdown, restarted by every pass,
    // runs on exactly the frames the overlapping passes would, without a routine per pass.
    float fishAxisCountdown_ = 0.0f;

public:
    float Speed = 0.0f;         ///< world units per second of scaled time (from the catalogue)
    bool isMove = false;        ///< swims forward; false once caught
    bool IsTargetBait = false;  ///< following a bait

    /// Degrees per radian, as every heading of the game converts atan2.
    static constexpr float kDegreesPerRadian = 57.29578f;
    /// The x range of the sea that fish are placed in and that home points move within.
    static constexpr float kSeaMinX = -10.0f;
    static constexpr float kSeaMaxX = 260.0f;

    // Copied from the catalogue row FishNum each time the fish is handed out (Speed too, above).
    std::string FishName;  ///< shown in the fish book
    int FishLv = 0;        ///< 1..6
    int FishNum = 0;       ///< species number 0..44; written by the pool on each copy
    int Price = 0;         ///< coins for one fish
    float Area = 0.0f;     ///< roaming radius around startPos, world units
    float LimitY = 0.0f;   ///< highest world y before the fish turns home

    glm::vec3 startPos{0.0f};  ///< the home point (world)

    /// The fish's trigger collider (scene-set). Enabled on hand-out, disabled on a catch.
    engine::Collider* fishCollider = nullptr;
    /// The shield some species carry (scene-set, may be null); shown and hidden with the collider.
    engine::GameObject* shield = nullptr;

    /// Called by a bait when this fish enters its attraction area: the fish follows `bait` until it
    /// goes inactive. Ignored while already following one, once caught, or for a null bait.
    void LookAtBait(engine::GameObject* bait);
    /// The three contact rules: "HARPOON" catches, "BAIT" takes an exposed bait, "SURFACE" turns home.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The species number of the player's current target (0..44): the saved "TARGET" (default 0).
    /// The one place the target is read, so the player can take it over when it joins the game.
    static int CurrentTargetFishNum(const GameManager& hub);

    /// The pool's word on which species this copy is.
    void SetSpeciesNumber(int fishNum) override { FishNum = fishNum; }
    /// atan2(d.y, d.x) in degrees; 0 for a zero vector.
    static float HeadingOf(glm::vec3 d);

    /// Scaled seconds left in the running upright pass (0 or less when none runs).
    float fishAxisCountdown() const { return fishAxisCountdown_; }

    const char* TypeName() const override { return "Fish"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine Direction();
    engine::Routine StartPosSetting();
    engine::Routine BaitCheck(engine::GameObject* bait);

    void Swim();
    /// Starts one upright pass: for a second of scaled time the vertical scale follows the heading.
    void StartFishAxis();
    void FishAxisStep();
    /// The vertical scale's sign for a fish that faces right (true) or not.
    void FaceUpright(bool facesRight);
    void TurnTo(float heading, float seconds);
    void TurnHome(float seconds);
    void StopTweens();

    void Catch(engine::GameObject& harpoon);
    void TakeBait(engine::GameObject& bait);

    engine::RoutineHandle directionRoutine;
    engine::RoutineHandle baitCheckRoutine;
    engine::RoutineHandle startPosRoutine;
    /// The one 0.3 s real-time wait every Direction step reuses.
    engine::WaitRealSeconds wait_0_3{0.3f};
};

/// The state dump's `fish` member: `species`, the number of active fish per species id
/// ({"FISH_LV1_001": 9, ...}), and `levels`, per level "1".."6" {count, swimming, lowestY, highestY,
/// verticalBeyondArea} of its swimming fish (caught ones hang on the harpoon and are left out).
/// verticalBeyondArea is the most any of them is above or below its home by more than its area
/// (negative while all are within it); home heights never change, so this bounds the depth band.
/// The three numbers are null for a level with no swimming fish.
nlohmann::json DumpFish(const engine::Scene& scene);

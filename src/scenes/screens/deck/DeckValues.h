#pragma once
// The deck's values: the boat models, the fisher and his poses, the winch, the five harpoons and
// their ropes. World units from the boat object's origin on the waterline; what the game's rules
// leave to the scene, each with its reason.

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace scenes::deck {

/// Boats draw over the sea's scenery (which ends at -80) and under the fish (20): a fish passing
/// the surface swims in front of the hull, never behind it.
inline constexpr int kBoatOrder = 10;

/// Holding points per harpoon, first to fifth. Two from the start so a lucky double shows early
/// that one throw can take several fish; each purchase a clear step up, ten at the top.
inline constexpr int kCapacities[5] = {2, 3, 5, 7, 10};
/// Where a harpoon rests on the boat, from the boat object's origin (world units): standing up in
/// front of the fisher, its eye above the highest deck, on the side the idle view shows.
inline constexpr glm::vec3 kHarpoonRest{-0.1f, 1.0f, 0.0f};
/// Holding points sit along the shaft from this far above the tip up to this far below the eye.
inline constexpr float kFirstPegAboveTip = 0.45f;
inline constexpr float kLastPegBelowEye = 0.75f;
/// The equip point: a little above the tip, where a bait hangs and a catch splashes.
inline constexpr float kEquipAboveTip = 0.35f;
/// The harpoon's trigger: the front part of the shaft, about a small fish wide, long enough that a
/// full-speed flight (at most about 1.2 units per physics step) cannot skip over a fish.
inline constexpr glm::vec2 kHarpoonColliderSize{0.5f, 1.5f};
/// The firing effect: bubbles trailing just behind the eye.
inline constexpr glm::vec2 kTrailSize{0.35f, 1.2f};
inline constexpr glm::vec3 kTrailAt{0.0f, 0.05f, 0.0f};

// The harpoon's body when it hangs on the rope.
/// Mass units: the shield knock of 100 then sends it up at about 8 units/s, a clear bounce that
/// stays on screen.
inline constexpr float kHarpoonMass = 12.0f;
inline constexpr float kHarpoonGravityScale = 1.0f;  ///< it sinks as a harpoon does
inline constexpr float kHarpoonDamping = 1.5f;       ///< water drag: a knocked harpoon settles within seconds

// The rope.
/// Rest length, world units: a short line paid out from the winch, so the slack at rest hangs just
/// under the boat and a first-level shot (10 units) is already drawn back towards the boat gently.
inline constexpr float kRopeRestLength = 6.0f;
/// A soft spring: a harpoon that landed far out drifts back over a few seconds instead of snapping,
/// so the player sees the catch where it was made and a bait lets go near where it was aimed.
inline constexpr float kRopeStiffness = 3.0f;
inline constexpr float kRopeSpringDamping = 3.5f;  ///< about critical for that stiffness: no bouncing back
/// Per second: the line hangs in water, which drags it far more than the engine's default of air;
/// with that drag a line brought home settles into its curve instead of wriggling over the hull.
inline constexpr float kRopeWaterDrag = 4.0f;
inline constexpr float kRopeWidth = 0.06f;
inline constexpr engine::render::Color kRopeColour{0.85f, 0.76f, 0.58f, 1.0f};

// The guide line.
/// Narrowing to a point far out: the guide reads as a cone of aim rather than a bar.
inline constexpr float kGuideStartWidth = 1.0f;
inline constexpr float kGuideEndWidth = 0.2f;
inline constexpr engine::render::Color kGuideColour{1.0f, 1.0f, 1.0f, 0.55f};

// Drawing order in the world (fish swim at 20, baits 24, catch particles 30).
inline constexpr int kBackArmOrder = 11;
inline constexpr int kBodyOrder = 12;
inline constexpr int kFrontArmOrder = 13;
inline constexpr int kWinchOrder = 12;
inline constexpr int kGuideOrder = 17;
inline constexpr int kRopeOrder = 18;
inline constexpr int kTrailOrder = 21;
inline constexpr int kHarpoonOrder = 22;  ///< over the fish it carries, so the shaft always shows

// The boat's deck: the fisher and the winch stand on it, so they rise with the taller boats.
/// Deck height above the waterline when no boat model is known (the first boat's).
inline constexpr float kDefaultDeckHeight = 0.62f;
/// The fisher just aft of the middle, facing the stern, where the harpoon goes over.
inline constexpr glm::vec3 kCharacterAt{0.15f, 0.0f, 0.0f};
/// The back arm hangs from a shoulder a little behind the front one's.
inline constexpr glm::vec3 kBackShoulderOffset{0.08f, 0.0f, 0.0f};
/// The winch behind the fisher, so the rope runs past him to the harpoon.
inline constexpr glm::vec3 kWinchAt{0.8f, 0.0f, 0.0f};

// The fisher's poses (degrees of the arms about the shoulder and of the body about the feet; arms
// hang straight down at 0 and swing forward with negative angles, the body leans forward with positive).
struct Pose {
    float body, frontArm, backArm;
};
inline constexpr Pose kIdlePose{0.0f, -45.0f, -20.0f};     ///< a hand on the standing harpoon
inline constexpr Pose kReadyPose{8.0f, -75.0f, -60.0f};    ///< leaning over the side, harpoon pointed down
inline constexpr Pose kShotPose{16.0f, -120.0f, -105.0f};  ///< the throw
inline constexpr float kPoseSeconds = 1.0f;                ///< the idle and ready states' length
inline constexpr float kShotSeconds = 0.35f;               ///< the throw plays, then the fisher stands back
inline constexpr float kPoseBlendSeconds = 0.15f;
inline constexpr float kThrowBlendSeconds = 0.05f;  ///< a throw is fast

}  // namespace scenes::deck

#pragma once
// The sea's values: its extent, colours and scenery, and the templates the pool copies (fish, bait,
// particles, the screens' fish pictures). World units: the surface is y = 0, x runs along the sea.

#include <cstdint>
#include <glm/glm.hpp>

namespace scenes::sea {

// The extent: the x range the fish use (-10..260) with a margin so the edges never show.
inline constexpr float kSeaLeft = -80.0f;
inline constexpr float kSeaRight = 340.0f;
inline constexpr float kSeaBottom = -75.0f;  ///< below the level-6 band (-60..-55) and the seabed

// Colours of the art direction (linear 0..1 RGB).
inline constexpr glm::vec3 kSeaSurface{0.20f, 0.78f, 0.80f};  ///< bright turquoise
inline constexpr glm::vec3 kSeaMid{0.08f, 0.42f, 0.72f};      ///< blue
inline constexpr glm::vec3 kSeaDeep{0.04f, 0.12f, 0.32f};     ///< navy
inline constexpr glm::vec3 kSeaAbyss{0.01f, 0.02f, 0.06f};    ///< near-black at the level-6 depth

// The scenery behind the fish, drawn in this order (lowest first): it all ends below -80, the
// boats draw at 10 and the fish at 20. The sky and the far scenery above the surface draw under
// the water (screens/sky/SkyValues.h).
inline constexpr int kWaterOrder = -90;
inline constexpr int kLightShaftOrder = -85;
inline constexpr int kBubbleOrder = -84;
inline constexpr int kSurfaceOrder = -80;
inline constexpr int kSeabedOrder = -80;
/// Light shafts from the surface, leaning a little either way.
inline constexpr int kLightShaftCount = 24;
inline constexpr float kLightShaftFirstX = -10.0f;
inline constexpr float kLightShaftStep = 11.5f;
inline constexpr float kLightShaftY = -6.0f;
inline constexpr glm::vec2 kLightShaftSize{4.0f, 12.0f};
inline constexpr float kLightShaftLean = -12.0f;  ///< degrees
inline constexpr float kLightShaftSway = 5.0f;    ///< degrees either side of the lean
/// Still bubbles spread over the upper sea.
inline constexpr int kBubbleCount = 40;
inline constexpr float kBubbleFirstX = -10.0f;
inline constexpr float kBubbleStep = 6.7f;
inline constexpr float kBubbleTop = -2.0f;
inline constexpr float kBubbleDepthRange = 14.0f;
inline constexpr float kBubbleMinRadius = 0.18f;
inline constexpr float kBubbleRadiusRange = 0.12f;
/// The bright water line, centred a little under y = 0.
inline constexpr float kSurfaceY = -0.35f;
inline constexpr float kSurfaceHeight = 0.9f;
inline constexpr float kSeabedHeight = 14.0f;

/// The level badges on the depth bands, in the boat's frame (world units): over the bubbles and
/// under the surface line and every fish, a little in from the left edge of the idle view, tall
/// enough to count the stars on a phone, and half see-through so they stay scenery.
inline constexpr int kDepthMarkerOrder = -83;
inline constexpr float kDepthMarkerLeft = -3.6f;
inline constexpr float kDepthMarkerBelowTop = 0.9f;
inline constexpr float kDepthMarkerHeight = 0.9f;
inline constexpr float kDepthMarkerAlpha = 0.85f;

// Drawing order: fish over the sea's scenery, shields on their fish, bait and particles over
// everything that swims so a catch is never hidden behind a passing fish.
inline constexpr int kFishOrder = 20;
inline constexpr int kShieldOrder = 21;
/// How much larger than its picture's own size each level is drawn in the sea (level 1 first): the
/// small fish near the surface were a few dp tall on a phone. The colliders keep their size: the
/// harpoon's trigger is half a unit wide, more than the drawn body grows on either side, so what the
/// harpoon catches still matches what the player sees, and every seeded shot strikes as before.
inline constexpr float kFishDrawScale[6] = {1.35f, 1.15f, 1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr int kShieldFlashOrder = 23;  ///< over the harpoon that glanced off it
inline constexpr int kBaitOrder = 24;
inline constexpr int kParticleOrder = 30;

// The shot's bursts (world units, real seconds): sparks off a shield, a splash at the surface.
inline constexpr int kShieldSparkCount = 8;
inline constexpr float kShieldSparkSeconds = 0.4f;
inline constexpr float kShieldFlashSize = 2.2f;
inline constexpr float kShieldSparkSize = 0.45f;
inline constexpr float kShieldSparkReach = 1.6f;
/// Over the hull (order 10) and the fisher, which the harpoon leaves right beside, under the rope.
inline constexpr int kSplashOrder = 16;
inline constexpr int kSplashDropletCount = 7;
inline constexpr float kSplashSeconds = 0.6f;
inline constexpr float kSplashRingSize = 2.4f;
inline constexpr float kSplashDropletSize = 0.3f;
inline constexpr float kSplashDropletReach = 1.5f;

// Contact filtering. Fish and shields never react to one another, and a crowded band would
// otherwise report thousands of fish-on-fish overlaps a second that nobody reads.
inline constexpr std::uint16_t kFishCategory = 0x0002;
inline constexpr std::uint16_t kShieldCategory = 0x0004;
inline constexpr std::uint16_t kFishMask =
    static_cast<std::uint16_t>(0xFFFF & ~(kFishCategory | kShieldCategory));

/// The surface trigger: 1 unit thick, centred on y = 0. A fish moves at most 0.08 units per
/// physics step, so it cannot pass through without a contact.
inline constexpr float kSurfaceThickness = 1.0f;

/// Bait: about the size of a level-1 fish's head, so it reads as food, not as a fish.
inline constexpr float kBaitSize = 0.9f;
/// The attraction area's radius at release, world units: a little more than the roaming area of
/// most level-1 to level-3 fish, so a bait draws the fish around it, not a whole band.
inline constexpr float kBaitAttractionRadius = 7.0f;
inline constexpr float kBaitCountTextSize = 1.2f;  ///< the countdown's letters, world units
inline constexpr float kBaitCountTextY = 1.2f;     ///< the countdown just above the bait
inline constexpr float kBaitAreaAlpha = 0.25f;     ///< the attraction ring: a hint, not a wall
inline constexpr float kBaitBubbleScale = 1.6f;    ///< the bubbles around a bait, in bait sizes
/// Bait looks per level 2..5: warmer and brighter the higher the level.
inline constexpr std::uint32_t kBaitColours[4] = {0xF2A65A, 0xEF6F6C, 0xD65DB1, 0xFFD23F};

/// The catch particle's picture size at particle scale 1 (the pool scales it by 1.5 to 4 with the
/// fish's level); about a level-1 fish long, so the smallest catch still shows a clear splash.
inline constexpr float kParticleSize = 1.6f;
/// Seconds (scaled) a splash ring or gold burst plays: long enough to read, over before the
/// harpoon is pulled back. The target burst plays in the slow motion, so it lasts about 2 s.
inline constexpr float kParticleSeconds = 0.6f;
inline constexpr float kTargetBurstSpin = 90.0f;  ///< degrees per second: the gold burst turns

// The catch panel's fish picture and the time-attack strip's, in reference units.
inline constexpr glm::vec2 kFishImgSize{180.0f, 140.0f};
inline constexpr glm::vec2 kFishImgPictureSize{160.0f, 110.0f};
inline constexpr glm::vec2 kTimeAttackImgSize{96.0f, 80.0f};
inline constexpr glm::vec2 kTimeAttackImgPictureSize{88.0f, 64.0f};
inline constexpr float kFishImgBackAlpha = 0.85f;
inline constexpr float kFishImgCorner = 0.18f;  ///< corner radius, of the shorter side

}  // namespace scenes::sea

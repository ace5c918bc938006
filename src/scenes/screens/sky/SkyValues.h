#pragma once
// The sky's and the far scenery's values: the skies' colours and the world's tint under each, the
// parallax strips and the drifting objects. World units: the surface is y = 0; the idle view shows
// about 5.5 units of sky above it, so everything up there sits below y = 5.

#include <glm/glm.hpp>

namespace scenes::sky {

// ---- The skies (linear 0..1 RGB): horizon, middle, zenith ----
inline constexpr glm::vec3 kDayHorizon{0.86f, 0.93f, 0.98f};
inline constexpr glm::vec3 kDayMiddle{0.58f, 0.78f, 0.97f};
inline constexpr glm::vec3 kDayZenith{0.36f, 0.62f, 0.93f};
/// Dusk and dawn share one warm sky: the blend from and to it reads as either.
inline constexpr glm::vec3 kTwilightHorizon{0.99f, 0.66f, 0.36f};
inline constexpr glm::vec3 kTwilightMiddle{0.91f, 0.49f, 0.52f};
inline constexpr glm::vec3 kTwilightZenith{0.40f, 0.33f, 0.60f};
/// Night is deep blue, never black: the sea under it and the fish in it must stay readable.
inline constexpr glm::vec3 kNightHorizon{0.20f, 0.25f, 0.45f};
inline constexpr glm::vec3 kNightMiddle{0.11f, 0.15f, 0.33f};
inline constexpr glm::vec3 kNightZenith{0.06f, 0.08f, 0.22f};

/// The world's tint under each sky (the sea, the far scenery). Night keeps about two thirds of
/// the day's light, blue-shifted: a darker sea, but the fish (not tinted) still stand out on it.
inline constexpr glm::vec4 kDayAmbient{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTwilightAmbient{0.98f, 0.80f, 0.74f, 1.0f};
inline constexpr glm::vec4 kNightAmbient{0.56f, 0.64f, 0.88f, 1.0f};

/// The sky pictures: wide enough for the sun's disc to stay round on a 9:16 screen.
inline constexpr int kSkyPictureWidth = 360;
inline constexpr int kSkyPictureHeight = 240;
/// Reference units from the horizon to the picture's top row (the idle view shows about 460).
inline constexpr float kHorizonSpan = 720.0f;

// The two sky materials the timeline names, and the timeline itself.
inline constexpr const char* kDayMaterial = "DaySky";      ///< day at 0, twilight at 1
inline constexpr const char* kNightMaterial = "NightSky";  ///< night at 0, twilight at 1
inline constexpr const char* kTimelineFile = "SkyCycle.timeline";

// ---- Parallax strips: the middle sprite carries Parallax, a copy sits either side ----
// Drawn under the water (order -90) so their feet hide behind it, over the sky.
inline constexpr int kCoastOrder = -99;
inline constexpr int kCloudBankOrder = -98;
inline constexpr int kIslandsOrder = -97;
inline constexpr int kShipOrder = -96;
inline constexpr int kCloudOrder = -95;
inline constexpr int kBirdOrder = -94;

struct StripValues {
    glm::vec2 size;  ///< world units of one copy
    float y;         ///< world y of its centre
    float speed;     ///< ParallaxSpeed: the farther, the nearer to 1 (it keeps up with the boat)
};
/// A low far coast right on the horizon.
inline constexpr StripValues kCoast{{48.0f, 1.6f}, 0.45f, 0.92f};
/// High thin clouds across the top of the idle view.
inline constexpr StripValues kCloudBank{{56.0f, 0.875f}, 4.6f, 0.96f};
/// Distant islands, nearer than the coast.
inline constexpr StripValues kIslands{{60.0f, 3.2f}, 1.1f, 0.8f};

// ---- Drifting objects ----
struct DriftValues {
    glm::vec2 size;  ///< world units
    glm::vec3 at;    ///< where it starts the session
    float speed;     ///< units per second along its x
    float returnX;   ///< x it goes back to (its startPos.x), off the right of the view
    float endX;      ///< x below which it goes back
};
/// Clouds: slow, a few tenths of a unit a second, spread over the view and just past it.
inline constexpr DriftValues kClouds[] = {
    {{4.6f, 1.7f}, {-4.0f, 3.6f, 0.0f}, -0.32f, 24.0f, -24.0f},
    {{3.4f, 1.3f}, {5.5f, 4.4f, 0.0f}, -0.26f, 24.0f, -24.0f},
    {{5.2f, 1.9f}, {15.0f, 3.1f, 0.0f}, -0.38f, 24.0f, -24.0f},
    {{3.0f, 1.1f}, {-14.0f, 4.8f, 0.0f}, -0.22f, 24.0f, -24.0f},
};
/// Two birds, faster than the clouds, crossing now and then.
inline constexpr DriftValues kBirds[] = {
    {{0.7f, 0.35f}, {8.0f, 2.6f, 0.0f}, -1.2f, 30.0f, -30.0f},
    {{0.55f, 0.28f}, {9.1f, 3.0f, 0.0f}, -1.2f, 30.0f, -30.0f},
};
/// A far ship creeping along the horizon.
inline constexpr DriftValues kShip{{2.2f, 1.2f}, {6.0f, 0.45f, 0.0f}, -0.12f, 40.0f, -40.0f};

}  // namespace scenes::sky

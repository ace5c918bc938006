#pragma once
// Every value the game's scene is set up with, in one place, each with its reason where it is not
// obvious. World units: the surface is y = 0, x runs along the sea, the boat starts near x = 0.

#include <glm/glm.hpp>

namespace scenes::values {

// The view. A perspective camera looking along +z; distance and field of view set the scale.
inline constexpr glm::vec3 kCameraStart{5.0f, -6.0f, -22.0f};  ///< boat near the top, first band in view
inline constexpr float kCameraFieldOfView = 55.0f;             ///< degrees, vertical

// The sea: x range the fish use (-10..260) with a margin so the edges never show.
inline constexpr float kSeaLeft = -80.0f;
inline constexpr float kSeaRight = 340.0f;
inline constexpr float kSeaBottom = -75.0f;  ///< below the level-6 band (-60..-55) and the seabed
inline constexpr float kSkyTop = 45.0f;
/// Depth bands by level, top and bottom, drawn as faint stripes so depth reads at a glance.
inline constexpr float kLevelBandTop[6] = {-4.0f, -15.0f, -29.0f, -40.0f, -50.0f, -55.0f};
inline constexpr float kLevelBandBottom[6] = {-20.0f, -30.0f, -43.0f, -50.0f, -55.0f, -60.0f};

// Colours of the art direction (linear 0..1 RGB).
inline constexpr glm::vec3 kSeaSurface{0.20f, 0.78f, 0.80f};  ///< bright turquoise
inline constexpr glm::vec3 kSeaMid{0.08f, 0.42f, 0.72f};      ///< blue
inline constexpr glm::vec3 kSeaDeep{0.04f, 0.12f, 0.32f};     ///< navy
inline constexpr glm::vec3 kSeaAbyss{0.01f, 0.02f, 0.06f};    ///< near-black at the level-6 depth
inline constexpr glm::vec3 kSkyTopColour{0.40f, 0.67f, 0.95f};
inline constexpr glm::vec3 kSkyHorizon{0.86f, 0.93f, 0.98f};

// Screens, in reference units of the 1080 x 1920 canvas.
inline constexpr float kMargin = 40.0f;
inline constexpr glm::vec2 kMoneyPanelSize{440.0f, 112.0f};
inline constexpr float kMoneyFontSize = 60.0f;
inline constexpr glm::vec2 kRoundButtonSize{128.0f, 128.0f};  ///< above 48 dp on any phone
inline constexpr glm::vec2 kSettingBoxSize{860.0f, 1040.0f};
inline constexpr glm::vec2 kSwitchSize{220.0f, 110.0f};
inline constexpr glm::vec2 kLinkButtonSize{180.0f, 180.0f};
inline constexpr float kPanelFontSize = 56.0f;
inline constexpr float kTitleFontSize = 76.0f;

}  // namespace scenes::values

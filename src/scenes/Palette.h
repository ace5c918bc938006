#pragma once
// The screens' colours, each named once: every builder and every screen picture takes its colours
// from here, so a panel, a badge and a button of the same role always match.

#include "engine/render/Color.h"

namespace scenes::palette {

using engine::render::Color;

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
/// Dark text and icons on the light panels.
inline constexpr Color kInk{0.10f, 0.18f, 0.30f, 1.0f};
/// The light face of every panel.
inline constexpr Color kPanelBlue{0.93f, 0.97f, 1.0f, 1.0f};
/// A sunken area on a panel (the catch panel's row of fish).
inline constexpr Color kPanelWell{0.82f, 0.90f, 0.97f, 1.0f};
/// The deep blue of the badges over the sea (money, settings button, target), opaque; the badges
/// wear it at kBadgeAlpha so the sea shows through a little.
inline constexpr Color kNavy{0.07f, 0.20f, 0.33f, 1.0f};
inline constexpr float kBadgeAlpha = 0.72f;
inline constexpr Color kBadge{kNavy.x, kNavy.y, kNavy.z, kBadgeAlpha};
/// Backdrops behind a panel: the sea stays visible, but clearly behind.
inline constexpr Color kDim{0.02f, 0.05f, 0.10f, 0.6f};
/// Yes, sell, on: the one green of the game.
inline constexpr Color kGreen{0.22f, 0.74f, 0.52f, 1.0f};
/// A switch that is off.
inline constexpr Color kSwitchOff{0.70f, 0.74f, 0.80f, 1.0f};
inline constexpr Color kBaitOrange{0.96f, 0.58f, 0.22f, 1.0f};
/// Rewards: the target-clear title and the money won.
inline constexpr Color kGoldText{0.78f, 0.46f, 0.04f, 1.0f};
/// Gold that reads on the sea and on dark badges: the target's "+N" and its reward.
inline constexpr Color kBrightGold{1.0f, 0.84f, 0.26f, 1.0f};
/// A fully transparent touch area.
inline constexpr Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

}  // namespace scenes::palette

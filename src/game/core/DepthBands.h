#pragma once
// The depth band each fish level lives in (world y, the surface is 0): where the hub places and
// tops up fish, what a catalogue row's LimitY must allow, and the faint stripes the sea is drawn
// with so a player reads the depth without a number.

#include <array>

#include "game/core/FishData.h"

struct DepthBand {
    float bottom, top;  ///< world y, bottom < top
};

/// The band each level respawns in, level 1 first; the deeper the narrower.
inline constexpr std::array<DepthBand, FishData::kMaxLevel> kLevelBands{{{-20.0f, -5.0f},
                                                                         {-30.0f, -15.0f},
                                                                         {-43.0f, -29.0f},
                                                                         {-50.0f, -40.0f},
                                                                         {-55.0f, -50.0f},
                                                                         {-60.0f, -55.0f}}};
/// Level 1's tutorial fish and half its first population start just under the boat, so a new player
/// finds fish within the first shots.
inline constexpr DepthBand kNearBand{-8.0f, -4.0f};

/// The respawn band of `level` (1..6); a level outside that range gets level 1's.
constexpr DepthBand LevelBand(int level) {
    return level >= FishData::kMinLevel && level <= FishData::kMaxLevel
               ? kLevelBands[static_cast<std::size_t>(level - FishData::kMinLevel)]
               : kLevelBands[0];
}

/// Everywhere a fish of `level` may be placed, start-up and respawn together: its band, reaching
/// up to the near band for level 1.
constexpr DepthBand PlacementBand(int level) {
    DepthBand band = LevelBand(level);
    if (level == FishData::kMinLevel) {
        if (kNearBand.top > band.top) band.top = kNearBand.top;
        if (kNearBand.bottom < band.bottom) band.bottom = kNearBand.bottom;
    }
    return band;
}

#pragma once
// One row of the fish catalogue. Plain data, copied whole into a fish each time it becomes active,
// so it stays a flat struct with no behaviour.

#include <cstdint>
#include <string>

/// One species of the catalogue; every field is zero or empty until a row is applied.
struct FishInformation {
    /// Display name in the fish book; kept exactly as authored (leading spaces included).
    std::string FishName;
    /// Level 1 to 6: live counter, bait attraction, stars and catch-particle size.
    std::int32_t FishLv = 0;
    /// Species number 0 to 44; always equal to the row's index in FishData::FishDataList.
    std::int32_t FishNum = 0;
    /// Sale value of one fish in coins; nine times this is the target-fish reward.
    std::int32_t Price = 0;
    /// Swimming speed in scene units per second.
    float Speed = 0.0f;
    /// Radius in scene units around the start position; beyond it the fish turns back.
    float Area = 0.0f;
    /// Highest height (scene units, surface at 0) the fish may swim at; above it the fish turns back.
    float LimitY = 0.0f;

    bool operator==(const FishInformation&) const = default;
};

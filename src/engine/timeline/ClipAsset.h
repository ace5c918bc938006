#pragma once
// The asset behind a clip on a track: it makes the clip's runtime behaviour, says what the clip may
// do (ClipCaps) and reads its own properties from a timeline file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/timeline/PlayableBehaviour.h"

namespace engine::timeline {

struct LoadContext;

/// What a clip may do besides playing its range once at normal speed.
enum class ClipCaps : std::uint8_t {
    None = 0,
    Looping = 1 << 0,          ///< repeats inside its range
    Extrapolation = 1 << 1,    ///< acts before its start or after its end
    ClipIn = 1 << 2,           ///< starts part-way into its content
    SpeedMultiplier = 1 << 3,  ///< plays faster or slower
    Blending = 1 << 4,         ///< may overlap and blend with a neighbour on its track
};
constexpr bool HasCap(ClipCaps caps, ClipCaps cap) {
    return (static_cast<std::uint8_t>(caps) & static_cast<std::uint8_t>(cap)) != 0;
}

class ClipAsset {
public:
    virtual ~ClipAsset() = default;

    /// The behaviour that runs while the clip plays (a fresh one for each built timeline).
    virtual std::unique_ptr<PlayableBehaviour> CreatePlayable() const = 0;
    /// What the clip may do; the loader refuses overlapping clips without Blending.
    virtual ClipCaps clipCaps() const { return ClipCaps::None; }
    /// Reads the property line `key value` of this clip from a timeline file. False with a short
    /// reason in `error` (no file or line: the loader adds them) when the key is unknown or the
    /// value does not parse.
    virtual bool SetProperty(std::string_view key, std::string_view value, const LoadContext& context,
                             std::string& error) = 0;

protected:
    ClipAsset() = default;
    ClipAsset(const ClipAsset&) = default;
    ClipAsset& operator=(const ClipAsset&) = default;
};

}  // namespace engine::timeline

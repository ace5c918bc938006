#pragma once
// A track of a timeline: its clips in time order and the kind of clip and mixer it makes. A custom
// track type derives from TrackAsset and is registered with the loader (TrackTypes) by name.

#include <memory>
#include <string>
#include <vector>

#include "engine/timeline/ClipAsset.h"

namespace engine::timeline {

/// A clip on a track: when it plays and what it plays.
struct TimelineClip {
    std::string displayName;
    double start = 0.0;     ///< seconds on the timeline
    double duration = 0.0;  ///< seconds; the clip is active for start <= time < start + duration
    std::unique_ptr<ClipAsset> asset;

    double end() const { return start + duration; }
    bool Contains(double time) const { return time >= start && time < end(); }
};

class TrackAsset {
public:
    virtual ~TrackAsset() = default;
    TrackAsset(const TrackAsset&) = delete;
    TrackAsset& operator=(const TrackAsset&) = delete;

    std::string name;
    std::vector<TimelineClip> clips;  ///< in time order (the loader keeps them so)

    /// The type name a timeline file uses ("SkyboxBlenderTrack").
    virtual const char* TypeName() const = 0;
    /// A new, empty clip asset of the kind this track holds.
    virtual std::unique_ptr<ClipAsset> CreateClipAsset() const = 0;
    /// The track's mixer, with one input per clip.
    virtual std::unique_ptr<PlayableBehaviour> CreateTrackMixer(int inputCount) const = 0;

protected:
    TrackAsset() = default;
};

}  // namespace engine::timeline

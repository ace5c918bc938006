#pragma once
// The sky track: its clips are SkyboxBlenderClip, and each built track gets one
// SkyboxBlenderMixerBehaviour with an input per clip. Registered with a timeline loader under
// kTypeName by RegisterSkyboxBlenderTrack.

#include "engine/timeline/TrackAsset.h"

namespace engine::timeline {
class TrackTypes;
}

class SkyboxBlenderTrack : public engine::timeline::TrackAsset {
public:
    static constexpr const char* kTypeName = "SkyboxBlenderTrack";

    const char* TypeName() const override { return kTypeName; }
    std::unique_ptr<engine::timeline::ClipAsset> CreateClipAsset() const override;
    std::unique_ptr<engine::timeline::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

/// Lets timeline files use `track SkyboxBlenderTrack NAME`.
void RegisterSkyboxBlenderTrack(engine::timeline::TrackTypes& types);

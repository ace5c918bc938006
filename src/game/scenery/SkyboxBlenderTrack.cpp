/*
 * Gives the timeline its sky clips and mixer, and registers a factory for the track under
 * kTypeName, so that a loader can make one from the type name in a file.
 */
#include "game/scenery/SkyboxBlenderTrack.h"

#include "engine/timeline/TimelineLoader.h"
#include "game/scenery/SkyboxBlenderClip.h"
#include "game/scenery/SkyboxBlenderMixerBehaviour.h"

std::unique_ptr<engine::timeline::ClipAsset> SkyboxBlenderTrack::CreateClipAsset() const {
    return std::make_unique<SkyboxBlenderClip>();
}

std::unique_ptr<engine::timeline::PlayableBehaviour> SkyboxBlenderTrack::CreateTrackMixer(
    int inputCount) const {
    return std::make_unique<SkyboxBlenderMixerBehaviour>(inputCount);
}

void RegisterSkyboxBlenderTrack(engine::timeline::TrackTypes& types) {
    types.Register(SkyboxBlenderTrack::kTypeName, [] { return std::make_unique<SkyboxBlenderTrack>(); });
}

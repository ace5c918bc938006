/*
 * Keeps a playhead, `time`, and turns it into calls on the playables of a graph made from the
 * asset. `Play`, `Update` and `Evaluate` all end in `EvaluateWith`, the one place that walks the
 * graph. `builtFor_` records which asset `graph_` came from, and comparing it with `playableAsset`
 * decides when to build again. The graph holds raw pointers into that asset's tracks and clips, so
 * those must stay put while it is in use.
 */
#include "engine/timeline/PlayableDirector.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

namespace engine::timeline {

namespace {

const char* StateName(PlayState s) {
    switch (s) {
        case PlayState::Playing:
            return "playing";
        case PlayState::Paused:
            return "paused";
        case PlayState::Stopped:
            break;
    }
    return "stopped";
}

}  // namespace

// `state_`, `graph_` and `builtFor_` keep their defaults, so a copy of a playing director starts
// out stopped. The graph's `unique_ptr` members could not be copied anyway.
PlayableDirector::PlayableDirector(const PlayableDirector& other)
    : Cloneable<PlayableDirector>(other),
      playableAsset(other.playableAsset),
      playOnAwake(other.playOnAwake),
      extrapolationMode(other.extrapolationMode),
      time(other.time) {}

PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Fields(FieldVisitor& v) {
    v.Computed("playableAsset", [&] { return playableAsset ? playableAsset->name : std::string(); });
    v.Field("time", time);
    v.Computed("state", [&] { return std::string(StateName(state_)); });
}

void PlayableDirector::Awake() {
    if (playOnAwake) Play();
}

void PlayableDirector::Build() {
    graph_.clear();
    builtFor_ = playableAsset;
    if (!playableAsset) return;
    for (const auto& track : playableAsset->tracks) {
        if (!track) continue;
        TrackGraph g;
        g.track = track.get();
        g.mixer = track->CreateTrackMixer(static_cast<int>(track->clips.size()));
        // A clip without an asset still pushes a null entry, so that `inputs[i]` stays the
        // playable of `clips[i]`.
        for (const TimelineClip& clip : track->clips)
            g.inputs.push_back(clip.asset ? clip.asset->CreatePlayable() : nullptr);
        graph_.push_back(std::move(g));
    }
}

void PlayableDirector::Play() {
    if (!playableAsset) return;
    // Resuming skips the evaluation below; after a change of asset the director takes the full
    // path instead.
    if (state_ == PlayState::Paused && builtFor_ == playableAsset) {
        state_ = PlayState::Playing;
        return;
    }
    if (builtFor_ != playableAsset || graph_.empty()) Build();
    state_ = PlayState::Playing;
    EvaluateWith(0.0f);
}

void PlayableDirector::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
    if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
    state_ = PlayState::Stopped;
    time = 0.0;
    // The graph itself stays for the next `Play`; only the answers of `ActiveClip` are reset.
    for (TrackGraph& g : graph_) g.active = nullptr;
}

void PlayableDirector::Evaluate() {
    EvaluateWith(0.0f);
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing || !playableAsset) return;
    const float dt = engine().time.deltaTime;
    time += static_cast<double>(dt);
    const double length = playableAsset->duration;
    // Written as a negation so that a NaN time is caught here too.
    if (!(time < length)) {
        switch (extrapolationMode) {
            case DirectorWrapMode::Loop:
                // Keeps the overshoot: 480.5 s on a 480 s timeline goes on at 0.5 s.
                time = length > 0.0 ? std::fmod(time, length) : 0.0;
                break;
            case DirectorWrapMode::Hold:
                time = length;
                break;
            case DirectorWrapMode::None:
                Stop();
                return;
        }
    }
    EvaluateWith(dt);
}

void PlayableDirector::EvaluateWith(float deltaTime) {
    // The graph points into the asset it was built from: a director given another asset while
    // playing builds again rather than walk the old one's clips (once, at the change).
    if (builtFor_ != playableAsset) Build();
    if (!std::isfinite(time) || time < 0.0) time = 0.0;
    Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    for (TrackGraph& g : graph_) {
        g.active = nullptr;
        const auto& clips = g.track->clips;
        for (std::size_t i = 0; i < clips.size() && i < g.inputs.size(); ++i) {
            const TimelineClip& clip = clips[i];
            if (!clip.Contains(time)) continue;
            // Where clips overlap, each is prepared and the last in the list ends up as the active
            // one.
            g.active = &clip;
            if (g.inputs[i]) g.inputs[i]->PrepareFrame({time - clip.start, clip.duration, deltaTime, scene});
        }
        // Runs after the track's inputs are prepared, and also when no clip holds the time.
        if (g.mixer) g.mixer->ProcessFrame({time, duration(), deltaTime, scene});
    }
}

const TimelineClip* PlayableDirector::ActiveClip(std::size_t track) const {
    return track < graph_.size() ? graph_[track].active : nullptr;
}

}  // namespace engine::timeline

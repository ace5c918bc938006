#pragma once
// Plays a timeline asset on a scene object. On Play it builds the runtime graph once (a mixer per
// track, a behaviour per clip, from the assets' factories); after that a frame only walks the
// clips, so playing allocates nothing per frame.
//
// Each frame while playing (Update): the time advances by the scaled frame time, is wrapped by
// `extrapolationMode` at the timeline's end, and the timeline is evaluated: every clip whose range
// holds the time gets PrepareFrame with its local time, then its track's mixer ProcessFrame.
// Play evaluates at once, so that what the timeline drives is right from the first drawn frame.
// A paused director neither advances nor evaluates: whatever it drives stays as it was.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine::timeline {

enum class PlayState { Stopped, Playing, Paused };

/// What the director does when the time reaches the timeline's end.
enum class DirectorWrapMode {
    None,  ///< stops (the time goes back to 0; nothing is evaluated)
    Hold,  ///< stays at the end, evaluating there each frame
    Loop,  ///< starts again from the beginning
};

class PlayableDirector : public Cloneable<PlayableDirector> {
public:
    PlayableDirector() = default;
    /// A copy keeps the settings and the time but not the built graph (it builds its own on Play).
    PlayableDirector(const PlayableDirector& other);
    ~PlayableDirector() override;

    const char* TypeName() const override { return "PlayableDirector"; }
    void Fields(FieldVisitor& v) override;

    const TimelineAsset* playableAsset = nullptr;  ///< not owned; must outlive the director
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    double time = 0.0;  ///< seconds on the timeline

    /// Builds the graph when needed and plays from `time`; resumes when paused. Without an asset it
    /// does nothing.
    void Play();
    /// Stops advancing; the driven state stays as it is.
    void Pause();
    /// Plays on from where Pause left it (nothing when not paused).
    void Resume();
    /// Stops and puts the time back to 0 without evaluating.
    void Stop();
    /// Evaluates at `time` now (also when paused or stopped, once the graph is built).
    void Evaluate();
    PlayState state() const { return state_; }

    /// The clip of track `track` that the last evaluation prepared, or nullptr.
    const TimelineClip* ActiveClip(std::size_t track) const;
    /// The timeline's duration (0 without an asset).
    double duration() const { return playableAsset ? playableAsset->duration : 0.0; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct TrackGraph {
        const TrackAsset* track = nullptr;
        std::unique_ptr<PlayableBehaviour> mixer;
        std::vector<std::unique_ptr<PlayableBehaviour>> inputs;  ///< by clip
        const TimelineClip* active = nullptr;
    };
    void Build();
    void EvaluateWith(float deltaTime);

    PlayState state_ = PlayState::Stopped;
    const TimelineAsset* builtFor_ = nullptr;
    std::vector<TrackGraph> graph_;
};

}  // namespace engine::timeline

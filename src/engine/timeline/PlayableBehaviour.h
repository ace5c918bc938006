#pragma once
// What runs while a timeline plays: one behaviour per clip (made by the clip's asset) and one mixer
// per track (made by the track with the number of its clips). The director calls a clip's
// PrepareFrame each frame while the timeline's time lies inside the clip, then its track mixer's
// ProcessFrame. Neither is called while the director is paused or stopped.

namespace engine {
class Scene;
}

namespace engine::timeline {

/// One frame of a playing clip (or, for a mixer, of its track).
struct FrameData {
    double time = 0.0;       ///< seconds since the clip's start (a mixer: the timeline's time)
    double duration = 0.0;   ///< the clip's length in seconds (a mixer: the timeline's)
    float deltaTime = 0.0f;  ///< seconds the director advanced this frame (0 on a jump or first frame)
    Scene* scene = nullptr;  ///< the director's scene: what the behaviour may act on
};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;

    /// Each frame while the clip is active. The default does nothing; an override calls it first,
    /// so that whatever the default comes to do later still runs.
    virtual void PrepareFrame(const FrameData& /*frame*/) {}
    /// A mixer's frame, after the clips of its track were prepared.
    virtual void ProcessFrame(const FrameData& /*frame*/) {}

protected:
    PlayableBehaviour() = default;
    PlayableBehaviour(const PlayableBehaviour&) = default;
    PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
};

}  // namespace engine::timeline

#pragma once
// Frame timing: scaled and unscaled delta, the time scale, the fixed physics step and real time.
// Real time comes from a clock: the device clock in a window, a virtual clock headless, which
// advances exactly one frame (1/60 s) per frame so that long play runs in a fraction of a second.

#include <cstdint>

namespace engine {

/// Where real time comes from.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the clock was made; never decreases.
    virtual double Now() = 0;
    /// While held, the clock stands still, and the span held never counts (a paused app resumes
    /// where it stopped, its real-time waits included).
    virtual void Hold(bool held) = 0;
};

/// The device clock (SDL's performance counter).
class SystemClock final : public Clock {
public:
    SystemClock();
    double Now() override;
    void Hold(bool held) override;

private:
    std::uint64_t start_;
    std::uint64_t heldAt_ = 0;  ///< the counter when the hold began (0: not held)
    double frequency_;
};

/// A clock that only moves when told to. Headless runs advance it by one frame per frame.
class VirtualClock final : public Clock {
public:
    double Now() override { return now_; }
    /// It only moves when told to, so there is nothing to hold.
    void Hold(bool) override {}
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

struct Time {
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  ///< a stall never moves the game further
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

    float deltaTime = 0.0f;                         ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;                 ///< real seconds of this frame (capped like deltaTime)
    float timeScale = 1.0f;                         ///< 0 pauses scaled time; negative values are refused
    float fixedDeltaTime = kDefaultFixedDeltaTime;  ///< scaled seconds per physics step
    double time = 0.0;                              ///< scaled seconds since start
    double unscaledTime = 0.0;                      ///< unscaled frame seconds since start
    double realtimeSinceStartup = 0.0;              ///< the clock's reading, updated every frame
    std::int64_t frameCount = 0;
    int targetFrameRate = 60;

    /// Starts a new frame that lasted `realSeconds` of real time (capped). Returns the number of
    /// fixed steps that scaled time now allows; the caller runs them one by one.
    int BeginFrame(double realSeconds, double clockNow);
    /// Accumulated scaled time not yet consumed by fixed steps.
    double fixedAccumulator = 0.0;
    static constexpr int kMaxFixedStepsPerFrame = 50;  ///< the spiral-of-death guard

    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    void SetFixedDeltaTime(float step) { fixedDeltaTime = step > 1e-5f ? step : 1e-5f; }
};

}  // namespace engine

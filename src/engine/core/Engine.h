#pragma once
// The engine context: every service a component reaches through Component::engine(). One per
// running game; tests make their own. Owns the active scene.
//
// One frame (RunFrame):
//   1. input events are collected (by the app, before RunFrame)
//   2. fixed steps of fixedDeltaTime in scaled time; contacts delivered after each step
//   3. pointer events delivered to their UI targets
//   4. Start (on a component's first frame) and Update of every live component (Scene.h)
//   5. timed routines resume (frame waits, then scaled and real waits that are due)
//   6. tweens advance; completion callbacks run
//   7. LateUpdate; frame systems place the view (camera brain)
//   8. web requests that completed are handed over
//   9. render (by the app; skipped headless unless a screenshot is asked for)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Operations.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/web/Web.h"

namespace engine {

class Engine {
public:
    /// Headless engines run on a virtual clock; windowed ones on the device clock.
    explicit Engine(bool headless = true, std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool headless() const { return headless_; }
    /// The seed the engine's random source started from; systems with a source of their own derive
    /// theirs from it, so a seeded run stays reproducible.
    std::uint64_t seed() const { return seed_; }

    // Services, in construction order (the log first: everything else may write to it).
    Log log;
    Time time;
    Random random;
    Settings settings;
    Operations operations;
    Prefs prefs;
    Web web;
    Platform platform;
    AudioSystem audio;
    RoutineScheduler routines;
    TweenManager tweens;
    ui::EventSystem events;
    camera::CameraSystem cameras;   ///< virtual cameras and brains; places the view after LateUpdate
    physics::PhysicsWorld physics;  ///< rigid bodies and trigger contacts; steps at the fixed step
    /// The canvas's shape: set from the output size at start and whenever the window changes shape.
    Screen screen;

    Clock& clock() { return *clock_; }
    /// The virtual clock of a headless engine (nullptr when windowed).
    VirtualClock* virtualClock() { return virtualClock_; }

    /// Replaces the active scene with a new empty one and returns it.
    Scene& NewScene(const std::string& name);
    Scene* scene() { return scene_.get(); }

    void AddSystem(FrameSystem* system) { systems_.push_back(system); }
    void RemoveSystem(FrameSystem* system);

    /// Runs one frame of `realSeconds` (headless: the virtual clock is advanced by it first).
    void RunFrame(double realSeconds);

private:
    bool headless_;
    std::uint64_t seed_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::vector<FrameSystem*> systems_;
};

}  // namespace engine

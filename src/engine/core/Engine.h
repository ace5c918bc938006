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
//   9. objects destroyed during the frame go; a background scene load takes its slice and, when
//      finished and allowed, is switched in (SceneLoad.h)
//  10. render (by the app; skipped headless unless a screenshot is asked for)
//
// Scenes: one is active (scene(): input, the dump, the world view). A switch to a loaded scene
// destroys every object of the old scenes except those kept across the switch
// (GameObject::dontDestroyOnLoad); a scene that still holds some lives on beside the new one,
// runs its frame hooks before it and draws its UI over it, and goes once it is empty.

#include <cstdint>
#include <functional>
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
#include "engine/scene/SceneLoad.h"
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

    /// Replaces every scene (and drops a load in progress) with a new empty one and returns it.
    Scene& NewScene(const std::string& name);
    /// The active scene (nullptr before the first).
    Scene* scene() { return scenes_.empty() ? nullptr : scenes_.back().get(); }
    /// Every live scene: those holding objects kept across a switch, then the active one (last).
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    /// Names a scene that LoadSceneAsync(name) can load: `makeJob` makes its load job then.
    void RegisterScene(const std::string& name, std::function<SceneLoadJob()> makeJob);
    /// Loads a registered scene. Unknown names are refused (nullptr, logged). The setting
    /// "loading.minimumSeconds" (default 0) holds any load back that long: the slow-load test's.
    SceneLoadOperation* LoadSceneAsync(const std::string& name);
    /// Starts loading a scene in the background; its worker starts at once, its build runs between
    /// frames. A second load while one is in progress is refused (nullptr, logged).
    SceneLoadOperation* LoadSceneAsync(SceneLoadJob job);
    /// The latest load (nullptr when none was started).
    const SceneLoadOperation* sceneLoad() const { return loads_.empty() ? nullptr : loads_.back().get(); }
    /// Uploads the textures of a loaded scene's pictures, a few a call, between frames; true when
    /// every one is up. Set by whoever renders; none (headless) counts as done.
    std::function<bool(const Scene&)> prepareTextures;
    /// Seconds of build slices a windowed frame may spend (at least one slice a frame runs).
    double loadSliceBudget = 0.004;

    /// Asks whoever holds assets (the renderer's textures) to let go of those nothing used lately.
    void ReleaseUnusedAssets() { ++assetReleaseRequests_; }
    std::uint64_t assetReleaseRequests() const { return assetReleaseRequests_; }

    /// Systems joined before the list grows (it still grows past them).
    static constexpr std::size_t kSystemRoom = 16;
    void AddSystem(FrameSystem* system) { systems_.push_back(system); }
    void RemoveSystem(FrameSystem* system);

    /// Runs one frame of `realSeconds` (headless: the virtual clock is advanced by it first).
    void RunFrame(double realSeconds);

private:
    bool headless_;
    std::uint64_t seed_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    void AdvanceLoading();
    /// Readies the next clip a loaded scene's audio sources play; true when none is left.
    bool PrepareClips(SceneLoadOperation& load);
    void Activate(SceneLoadOperation& load);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<SceneLoadOperation>> loads_;
    std::vector<std::pair<std::string, std::function<SceneLoadJob()>>> sceneMakers_;
    std::vector<FrameSystem*> systems_;
    std::uint64_t assetReleaseRequests_ = 0;
};

}  // namespace engine

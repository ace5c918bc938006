#pragma once
// Loading a scene in the background while the current one keeps running (a splash animating while
// the game scene is made). Three kinds of work, each where it may run:
//   - `worker`: drawing and synthesis that touch nothing of the engine, on a thread of its own;
//   - `build`: the scene's objects, made on the main thread between frames, a slice at a time
//     (SceneBuild.h); the new scene is building, so no hook of it runs yet;
//   - textures of its pictures, uploaded on the main thread between frames by the renderer's
//     hook (Engine::prepareTextures), when there is a renderer.
// The load is then finished; the engine switches to the scene once `allowSceneActivation` is true
// (held back until then), waking it as a freshly built scene wakes.
//
// Headless, the virtual clock never runs ahead of the load: one slice a frame, and a slice that
// needs the worker waits for it there and then, so a run with the same seed and script switches on
// the same frame however fast the machine is.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/scene/SceneBuild.h"

namespace engine {

class Scene;

/// What a load does; see the file comment.
struct SceneLoadJob {
    std::string sceneName;
    /// Off the main thread: must not touch the engine, its log or its random source.
    std::function<void()> worker;
    /// Makes the scene's objects into the scene it is given, in slices; returns false on failure
    /// (logged by the builder). Called once, on the main thread.
    std::function<SceneBuild(Scene&)> build;
    /// The load does not finish sooner than this many seconds of the engine's clock after it
    /// started (0 by default): the slow-load setting, for testing a splash held by a long load.
    double minimumSeconds = 0.0;
};

/// The handle of one load. The engine owns it; the pointer stays valid for the engine's life.
class SceneLoadOperation {
public:
    enum class State { Loading, Loaded, Activated, Failed };

    SceneLoadOperation() = default;
    ~SceneLoadOperation();
    SceneLoadOperation(const SceneLoadOperation&) = delete;
    SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

    /// False holds the finished scene back; the engine activates it between frames once true.
    bool allowSceneActivation = true;

    State state() const { return state_; }
    const std::string& sceneName() const { return sceneName_; }
    /// Loaded and activated.
    bool isDone() const { return state_ == State::Activated; }
    /// 0 to 0.9 while loading (as work is done), 0.9 while held, 1 once activated.
    float progress() const;

    // When things happened, in unscaled game seconds since the first frame (-1: not yet).
    double startedAt = -1.0;
    double loadFinishedAt = -1.0;
    double activatedAt = -1.0;
    int slices = 0;  ///< build slices run so far

private:
    friend class Engine;
    std::string sceneName_;
    State state_ = State::Loading;
    std::unique_ptr<Scene> scene_;  ///< the scene being made, until it is activated
    SceneBuild build_;
    bool built_ = false;
    bool clipsReady_ = false;
    bool texturesReady_ = false;
    std::size_t audioNext_ = 0;  ///< the component the clip preparation goes on from
    double startedClock_ = 0.0;
    double minimumSeconds_ = 0.0;
    std::thread worker_;
    std::atomic<bool> workerDone_{true};
};

}  // namespace engine

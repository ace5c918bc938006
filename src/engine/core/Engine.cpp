#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/AudioSource.h"

namespace engine {

Engine::Engine(bool headless, std::uint64_t seed) : random(seed), headless_(headless), seed_(seed) {
    if (headless) {
        auto vc = std::make_unique<VirtualClock>();
        virtualClock_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    platform.AttachTime(time);
    web.AttachTime(time);
    audio.AttachTime(time);
    routines.Attach(*this);
    tweens.Attach(*this);
    cameras.Attach(time);
    // Room for every system a game has (the services' and the scene's, a rope solver switched on
    // in play among them), so one joining in a frame takes nothing from the heap.
    systems_.reserve(kSystemRoom);
    AddSystem(&cameras);
    AddSystem(&physics);
}

Engine::~Engine() {
    // Routines and tweens hold pointers into the scenes; drop them before they go. A load in
    // progress waits for its worker (the operation's destructor joins it).
    routines.Clear();
    tweens.Clear();
    loads_.clear();
    while (!scenes_.empty()) scenes_.pop_back();
}

Scene& Engine::NewScene(const std::string& name) {
    routines.Clear();
    tweens.Clear();
    events.Reset();  // a press or queued event of the old scene points at objects about to go
    loads_.clear();
    while (!scenes_.empty()) scenes_.pop_back();
    scenes_.push_back(std::make_unique<Scene>(*this, name));
    return *scenes_.back();
}

void Engine::RemoveSystem(FrameSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::RegisterScene(const std::string& name, std::function<SceneLoadJob()> makeJob) {
    for (auto& [known, maker] : sceneMakers_)
        if (known == name) {
            maker = std::move(makeJob);
            return;
        }
    sceneMakers_.emplace_back(name, std::move(makeJob));
}

SceneLoadOperation* Engine::LoadSceneAsync(const std::string& name) {
    for (const auto& [known, maker] : sceneMakers_) {
        if (known != name || !maker) continue;
        SceneLoadJob job = maker();
        job.sceneName = name;
        job.minimumSeconds = std::max(job.minimumSeconds, settings.GetNumber("loading.minimumSeconds", 0.0));
        return LoadSceneAsync(std::move(job));
    }
    log.Error("LoadSceneAsync: no scene named '" + name + "'");
    return nullptr;
}

SceneLoadOperation* Engine::LoadSceneAsync(SceneLoadJob job) {
    for (const auto& load : loads_)
        if (load->state_ == SceneLoadOperation::State::Loading) {
            log.Warning("LoadSceneAsync: '" + job.sceneName + "' refused while '" + load->sceneName_ +
                        "' is still loading");
            return nullptr;
        }
    auto op = std::make_unique<SceneLoadOperation>();
    op->sceneName_ = job.sceneName;
    op->scene_ = std::make_unique<Scene>(*this, job.sceneName);
    op->scene_->BeginBuilding();
    op->startedAt = time.unscaledTime;
    op->startedClock_ = clock_->Now();
    op->minimumSeconds_ = std::max(0.0, job.minimumSeconds);
    if (job.build) op->build_ = job.build(*op->scene_);
    if (job.worker) {
        op->workerDone_.store(false, std::memory_order_relaxed);
        SceneLoadOperation* raw = op.get();
        op->worker_ = std::thread([raw, work = std::move(job.worker)] {
            work();
            raw->workerDone_.store(true, std::memory_order_release);
        });
    }
    loads_.push_back(std::move(op));
    return loads_.back().get();
}

void Engine::AdvanceLoading() {
    if (loads_.empty()) return;
    SceneLoadOperation& op = *loads_.back();
    using State = SceneLoadOperation::State;
    if (op.state_ == State::Loading && !op.built_) {
        const auto begin = std::chrono::steady_clock::now();
        for (;;) {
            if (op.build_.needsWorker() && !op.workerDone_.load(std::memory_order_acquire)) {
                // Headless the frame waits: the virtual clock must not run ahead of the worker.
                if (!headless_) break;
                op.worker_.join();
            }
            ++op.slices;
            if (op.build_.RunSlice()) {
                op.built_ = true;
                break;
            }
            if (headless_) break;  // one slice a frame: the same frames however fast the machine
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
            if (spent.count() >= loadSliceBudget) break;
        }
        if (op.built_) {
            // The worker has no more to give once the builder has returned.
            if (op.worker_.joinable()) op.worker_.join();
            if (!op.build_.result()) {
                op.state_ = State::Failed;
                log.Error("LoadSceneAsync: the scene '" + op.sceneName_ + "' could not be built");
                op.scene_.reset();
                return;
            }
        }
        // Each kind of work has frames of its own: the clips and textures start on the next one.
        if (!headless_) return;
    }
    if (op.state_ == State::Loading && op.built_ && !op.clipsReady_) {
        op.clipsReady_ = PrepareClips(op);
        if (!op.clipsReady_ || !headless_) return;
    }
    if (op.state_ == State::Loading && op.built_ && !op.texturesReady_)
        op.texturesReady_ = !prepareTextures || prepareTextures(*op.scene_);
    if (op.state_ == State::Loading && op.texturesReady_ &&
        clock_->Now() - op.startedClock_ + 1e-9 >= op.minimumSeconds_) {
        op.state_ = State::Loaded;
        op.loadFinishedAt = time.unscaledTime;
    }
    if (op.state_ == State::Loaded && op.allowSceneActivation) Activate(op);
}

bool Engine::PrepareClips(SceneLoadOperation& op) {
    // Within the frame's budget: converting a long loop for the device takes over 10 ms at once.
    const auto& components = op.scene_->components();
    while (op.audioNext_ < components.size()) {
        const auto* source = dynamic_cast<const AudioSource*>(components[op.audioNext_]);
        if (source && source->clip && !audio.Prepare(*source->clip, loadSliceBudget)) return false;
        ++op.audioNext_;
    }
    return true;
}

void Engine::Activate(SceneLoadOperation& op) {
    // Everything of the old scenes goes but what is kept across the switch; the scenes that still
    // hold something stay, in front of the new one. Input of the old scene ends with it.
    events.Reset();
    for (const auto& s : scenes_) {
        for (const auto& obj : s->objects())
            if (!obj->transform()->parent() && !obj->dontDestroyOnLoad) s->Destroy(obj.get());
        s->FlushDestroyed();
    }
    std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return s->objects().empty(); });
    scenes_.push_back(std::move(op.scene_));
    op.state_ = SceneLoadOperation::State::Activated;
    op.activatedAt = time.unscaledTime;
    scenes_.back()->FinishBuilding();
}

void Engine::RunFrame(double realSeconds) {
    if (virtualClock_) virtualClock_->Advance(realSeconds);
    const double now = clock_->Now();
    const int fixedSteps = time.BeginFrame(realSeconds, now);
    // By index: a system may join during a frame (it runs from the next step on).
    for (int i = 0; i < fixedSteps; ++i)
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->FixedStep(time.fixedDeltaTime);
    // By index, too: no scene joins or leaves inside these walks (switches happen at the end).
    if (Scene* active = scene()) events.Deliver(*active);
    for (size_t k = 0; k < scenes_.size(); ++k) scenes_[k]->RunStartsAndUpdate();
    routines.Resume();
    tweens.Advance();
    for (size_t k = 0; k < scenes_.size(); ++k) scenes_[k]->RunLateUpdate();
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->AfterLateUpdate();
    web.Poll();
    platform.Poll();
    bool emptied = false;
    for (const auto& s : scenes_) {
        if (!s->destroyPending()) continue;
        s->FlushDestroyed();
        emptied = emptied || s->objects().empty();
    }
    // The active scene stays even when empty; a kept-objects scene goes once nothing is left.
    if (emptied && scenes_.size() > 1)
        std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) {
            return s.get() != scene() && s->objects().empty();
        });
    AdvanceLoading();
}

}  // namespace engine

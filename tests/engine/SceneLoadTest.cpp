// Several scenes: loading one in the background with its activation held, the switch that keeps
// marked objects alive beside the new scene, and objects destroyed at the end of a frame.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace {

using engine::GameObject;
using engine::SceneBuild;
using engine::SceneLoadJob;
using engine::SceneLoadOperation;
using State = SceneLoadOperation::State;

constexpr double kFrame = 1.0 / 60.0;

/// Journals its hooks as "label:Hook".
class Hooks : public engine::Cloneable<Hooks> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int updates = 0;
    const char* TypeName() const override { return "Hooks"; }

protected:
    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Update() override { ++updates; }
};

/// A builder of `slices` slices, one object each, that needs the worker from the second slice on.
SceneBuild BuildInSlices(engine::Scene& scene, int slices, std::vector<std::string>* journal,
                         const std::atomic<int>* workerResult, int* seenResult) {
    for (int i = 0; i < slices; ++i) {
        // A null seenResult also keeps workerResult from being read, so a caller with no result to
        // check may pass null for both.
        if (i == 1 && seenResult) *seenResult = workerResult->load();
        auto* h = scene.CreateObject("made" + std::to_string(i))->AddComponent<Hooks>();
        h->journal = journal;
        h->label = "made" + std::to_string(i);
        // The last object is followed by no wait, so making it and returning share a slice: 3
        // slices means Worker after made0, Slice after made1, then made2 and the return. With 1
        // slice there is no wait, nor any need of the worker.
        if (i == 0 && slices > 1)
            co_await SceneBuild::Worker{};
        else if (i + 1 < slices)
            co_await SceneBuild::Slice{};
    }
    co_return true;
}

// Fails after its first wait, so the failure comes on the second frame, with an object already
// made in the scene being loaded.
SceneBuild FailingBuild(engine::Scene& scene) {
    scene.CreateObject("half");
    co_await SceneBuild::Slice{};
    co_return false;
}

// A headless engine with a shared journal, and a job whose worker and builder report back through
// the members. The job's functions capture this, so the fixture has to stay in place while a load
// is running.
struct Fixture {
    engine::Engine e{true};
    std::vector<std::string> journal;
    std::atomic<int> workerResult{0};
    // -1 means no second slice has run, 0 that it ran before the worker stored its result, 42 that
    // it ran after.
    int seenResult = -1;

    Hooks* Add(engine::Scene& s, const std::string& name, bool kept = false) {
        GameObject* obj = s.CreateObject(name);
        obj->dontDestroyOnLoad = kept;
        auto* h = obj->AddComponent<Hooks>();
        // Set after AddComponent returns, so a hook that fires inside that call finds no journal
        // and goes unnoted.
        h->journal = &journal;
        h->label = name;
        return h;
    }
    SceneLoadJob Job(int slices, int sleepMs = 0) {
        SceneLoadJob job;
        job.sceneName = "next";
        // sleepMs is captured by value, since the worker can run after this call has returned; 42
        // is stored last, so seeing it means the sleep is over.
        job.worker = [this, sleepMs] {
            if (sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            workerResult.store(42);
        };
        job.build = [this, slices](engine::Scene& s) {
            return BuildInSlices(s, slices, &journal, &workerResult, &seenResult);
        };
        return job;
    }
    // Returns how many frames it ran, from 1, or -1 if the limit passes first. The state is read
    // after a frame has finished, so one entered and left within a single frame goes unseen: a
    // load free to activate can pass Loaded this way.
    int FramesUntil(const SceneLoadOperation& op, State state, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            e.RunFrame(kFrame);
            if (op.state() == state) return i;
        }
        return -1;
    }
};

TEST(SceneLoad, HeldActivationSwitchesOnlyOnceAllowedAndWakesTheNewSceneThen) {
    Fixture f;
    f.Add(f.e.NewScene("old"), "old");
    f.journal.clear();
    SceneLoadOperation* op = f.e.LoadSceneAsync(f.Job(3));
    ASSERT_NE(op, nullptr);
    // Has to be set before the load finishes: left alone, a load switches in the same frame as its
    // last slice, as later tests show with 1 frame for 1 slice and 3 for 3.
    op->allowSceneActivation = false;
    // One slice a frame headless: three frames, the second waiting for the worker.
    EXPECT_EQ(f.FramesUntil(*op, State::Loaded), 3);
    EXPECT_EQ(f.seenResult, 42) << "the slice after the worker point saw the worker's result";
    EXPECT_EQ(op->slices, 3);
    for (int i = 0; i < 30; ++i) f.e.RunFrame(kFrame);
    EXPECT_EQ(op->state(), State::Loaded);
    EXPECT_EQ(f.e.scene()->name(), "old");
    EXPECT_TRUE(f.journal.empty()) << "nothing of the loading scene woke, nothing of the old went";
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);

    op->allowSceneActivation = true;
    f.e.RunFrame(kFrame);
    EXPECT_EQ(op->state(), State::Activated);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(f.e.scene()->name(), "next");
    EXPECT_EQ(f.e.scenes().size(), 1u) << "nothing was kept, so the old scene is gone";
    // The old scene is disabled before anything new wakes, and a new object gets both Awake and
    // OnEnable before the next one gets its Awake.
    EXPECT_EQ(f.journal,
              (std::vector<std::string>{"old:OnDisable", "made0:Awake", "made0:OnEnable", "made1:Awake",
                                        "made1:OnEnable", "made2:Awake", "made2:OnEnable"}));
    EXPECT_NEAR(op->loadFinishedAt, 3 * kFrame, 1e-6);
    // Frame 3 finished the load, 30 held frames followed, and the next one switched: 3 + 30 + 1 =
    // 34.
    EXPECT_NEAR(op->activatedAt, 34 * kFrame, 1e-6);
}

TEST(SceneLoad, KeptObjectsLiveOnBesideTheNewSceneUntilDestroyed) {
    Fixture f;
    engine::Scene& old = f.e.NewScene("old");
    Hooks* kept = f.Add(old, "overlay", true);
    f.Add(old, "transfer");
    SceneLoadOperation* op = f.e.LoadSceneAsync(f.Job(1));
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(f.FramesUntil(*op, State::Activated), 1);
    ASSERT_EQ(f.e.scenes().size(), 2u);
    EXPECT_EQ(f.e.scenes().front()->objects().size(), 1u);
    EXPECT_EQ(f.e.scenes().front()->objects().front()->name, "overlay");
    EXPECT_EQ(f.e.scene()->name(), "next") << "the new scene is the active one";

    // The kept object goes on running its frame hooks, and can tween and destroy itself.
    const int before = kept->updates;
    f.e.RunFrame(kFrame);
    EXPECT_EQ(kept->updates, before + 1);
    float alpha = 1.0f;
    bool fadeDone = false;
    // Ten seconds is far longer than the frames run below, so the tween is still active when its
    // target is destroyed.
    f.e.tweens
        .Float(
            kept, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 10.0f)
        .OnComplete([&] { fadeDone = true; });
    GameObject* overlay = kept->gameObject();
    // Asked of the object's own scene, since f.e.scene() is by now the new one.
    overlay->scene()->Destroy(overlay);
    EXPECT_EQ(f.e.scenes().size(), 2u) << "destruction waits for the end of the frame";
    f.journal.clear();
    f.e.RunFrame(kFrame);
    EXPECT_EQ(f.journal, std::vector<std::string>{"overlay:OnDisable"});
    EXPECT_EQ(f.e.scenes().size(), 1u) << "the emptied scene went with its last object";
    EXPECT_EQ(f.e.tweens.ActiveCount(), 0) << "the tween on the destroyed component was killed";
    for (int i = 0; i < 3; ++i) f.e.RunFrame(kFrame);
    // Killing a tween is not completing it: the callback stays uncalled even after further frames.
    EXPECT_FALSE(fadeDone);
}

TEST(SceneLoad, DestroyTakesAHierarchyAndTheRestKeepTheirWalks) {
    Fixture f;
    engine::Scene& s = f.e.NewScene("s");
    Hooks* first = f.Add(s, "first");
    Hooks* parent = f.Add(s, "parent");
    GameObject* child = s.CreateObject("child", parent->gameObject());
    auto* childHooks = child->AddComponent<Hooks>();
    childHooks->journal = &f.journal;
    childHooks->label = "child";
    Hooks* last = f.Add(s, "last");
    f.e.RunFrame(kFrame);
    // Asked for twice, and for a child inside it: still one destruction.
    s.Destroy(parent->gameObject());
    s.Destroy(parent->gameObject());
    s.Destroy(child);
    s.Destroy(nullptr);
    f.journal.clear();
    f.e.RunFrame(kFrame);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable"}));
    EXPECT_EQ(s.objects().size(), 2u);
    EXPECT_EQ(s.components().size(), 2u);
    EXPECT_EQ(s.Find("child"), nullptr);
    // The survivors still run, in their order, and new components join after them.
    f.Add(s, "late");
    f.e.RunFrame(kFrame);
    // One update from the frame before the destroy, one from the frame that ended in it, one from
    // the frame after: 3, so the removal cost the survivors no update.
    EXPECT_EQ(first->updates, 3);
    EXPECT_EQ(last->updates, 3);
    EXPECT_EQ(s.updateWalkSize(), 3u);
}

TEST(SceneLoad, AMinimumTimeHoldsTheLoadOnTheClockNotOnTheMachine) {
    // The same job, its worker slow on one engine and instant on the other: headless they finish
    // on the same frame, and a minimum time holds both to the same later one.
    for (const int sleepMs : {0, 80}) {
        Fixture f;
        f.e.NewScene("old");
        SceneLoadJob job = f.Job(2, sleepMs);
        // 60 frames of 1/60 s reach this second; two slices alone would be done on frame 2, so the
        // count of 60 comes from the minimum.
        job.minimumSeconds = 1.0;
        SceneLoadOperation* op = f.e.LoadSceneAsync(std::move(job));
        ASSERT_NE(op, nullptr);
        op->allowSceneActivation = false;
        EXPECT_EQ(f.FramesUntil(*op, State::Loaded), 60) << "worker sleeping " << sleepMs << " ms";
        EXPECT_NEAR(op->loadFinishedAt, 1.0, 1e-6);
    }
}

TEST(SceneLoad, AWindowedFrameDoesNotWaitForTheWorker) {
    // A windowed engine: the frames go on while the worker is busy, and the load finishes after.
    engine::Engine e(false);
    e.NewScene("old");
    std::atomic<bool> release{false};
    SceneLoadJob job;
    job.sceneName = "next";
    job.worker = [&release] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    job.build = [](engine::Scene& s) { return BuildInSlices(s, 3, nullptr, nullptr, nullptr); };
    SceneLoadOperation* op = e.LoadSceneAsync(std::move(job));
    ASSERT_NE(op, nullptr);
    // The worker cannot end until release is set after this loop, so a frame that waited for it
    // would hang the test here.
    for (int i = 0; i < 20; ++i) e.RunFrame(kFrame);
    EXPECT_EQ(op->state(), State::Loading);
    EXPECT_EQ(op->slices, 1) << "the first slice ran, the next waits for the worker";
    release.store(true);
    // The sleep gives the worker thread real time to notice release and end; the 200-frame cap
    // turns a stuck load into a failed check, not an endless loop.
    for (int i = 0; i < 200 && op->state() != State::Activated; ++i) {
        e.RunFrame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(op->state(), State::Activated);
    EXPECT_EQ(e.scene()->objects().size(), 3u);
}

TEST(SceneLoad, RefusalsAndFailuresLeaveTheActiveSceneRunning) {
    Fixture f;
    f.e.NewScene("old");
    EXPECT_EQ(f.e.LoadSceneAsync(std::string("nowhere")), nullptr);
    SceneLoadOperation* op = f.e.LoadSceneAsync(f.Job(3));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(f.e.LoadSceneAsync(f.Job(1)), nullptr) << "one load at a time";

    f.e.RegisterScene("broken", [] {
        SceneLoadJob job;
        job.build = FailingBuild;
        return job;
    });
    ASSERT_EQ(f.FramesUntil(*op, State::Activated), 3);
    SceneLoadOperation* broken = f.e.LoadSceneAsync(std::string("broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(f.FramesUntil(*broken, State::Failed), 2);
    EXPECT_EQ(f.e.scene()->name(), "next");
    // The three objects are made0 to made2, so "half" did not reach the active scene.
    EXPECT_EQ(f.e.scene()->objects().size(), 3u);
    int errors = 0;
    for (const auto& line : f.e.log.Lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 2) << "the unknown name and the failed build";
}

TEST(SceneLoad, AnEngineEndingMidLoadWaitsForItsWorker) {
    std::atomic<bool> finished{false};
    {
        // The inner block ends the engine with no frame run, while the worker may still be asleep;
        // finished lives outside it so it can be read afterwards.
        engine::Engine e(true);
        e.NewScene("old");
        SceneLoadJob job;
        job.worker = [&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished.store(true);
        };
        job.build = [](engine::Scene& s) { return BuildInSlices(s, 2, nullptr, nullptr, nullptr); };
        ASSERT_NE(e.LoadSceneAsync(std::move(job)), nullptr);
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace

// Timed routines: when their steps run, which clock each wait counts, and stopping at every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/routine/RoutineFramePool.h"

namespace {

using engine::Routine;
using engine::RoutineHandle;
using Journal = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

/// A component that notes its OnDisable (and whether `watched` still ran then) and can act in Update.
class Host : public engine::Cloneable<Host> {
public:
    const char* TypeName() const override { return "Host"; }
    Journal* journal = nullptr;
    RoutineHandle watched;
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDisable() override {
        if (journal)
            journal->push_back(engine().routines.IsRunning(watched) ? "OnDisable:running"
                                                                    : "OnDisable:stopped");
    }
};

Routine Immediate(Journal& j) {
    j.push_back("immediate");
    co_return;
}

Routine TwoSteps(Journal& j, std::string name) {
    j.push_back(name + ":first");
    co_await engine::WaitFrame{};
    j.push_back(name + ":second");
}

Routine WaitFor(Journal& j, std::string name, float seconds) {
    co_await engine::WaitSeconds{seconds};
    j.push_back(name);
}

Routine FrameWait(Journal& j, std::string name) {
    co_await engine::WaitFrame{};
    j.push_back(name);
}

/// Notes the frame of every resume, waiting a frame between, `times` times.
Routine EveryFrame(engine::Engine& e, std::vector<std::int64_t>& frames, int times) {
    for (int i = 0; i < times; ++i) {
        frames.push_back(e.time.frameCount);
        co_await engine::WaitFrame{};
    }
    frames.push_back(e.time.frameCount);
}

/// Notes its destruction: shows a frame was destroyed, not left suspended.
struct Probe {
    Journal* j;
    std::string name;
    ~Probe() { j->push_back(name + ":destroyed"); }
};

Routine Inner(Journal& j, bool fail) {
    Probe probe{&j, "inner"};
    j.push_back("inner:start");
    co_await engine::WaitFrame{};
    if (fail) throw std::runtime_error("inner broke");
    j.push_back("inner:end");
}

Routine Outer(Journal& j, bool fail) {
    j.push_back("outer:start");
    co_await Inner(j, false);
    j.push_back("outer:between");
    co_await Inner(j, fail);
    j.push_back("outer:end");
}

class RoutineTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Scene& scene = engine.NewScene("t");
    engine::GameObject* object = scene.CreateObject("host");
    Host* host = object->AddComponent<Host>();
    engine::RoutineScheduler& routines = engine.routines;
    Journal journal;

    void SetUp() override { host->journal = &journal; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartUpToItsFirstWait) {
    {
        Routine unstarted = TwoSteps(journal, "never");
        EXPECT_TRUE(journal.empty()) << "making a routine must not run it";
    }  // dropped unstarted: destroyed without running
    const RoutineHandle waiting = host->StartRoutine(TwoSteps(journal, "a"));
    EXPECT_EQ(journal, (Journal{"a:first"}));
    EXPECT_TRUE(routines.IsRunning(waiting));

    const RoutineHandle finished = host->StartRoutine(Immediate(journal));
    EXPECT_EQ(journal, (Journal{"a:first", "immediate"}));
    EXPECT_TRUE(finished.valid());
    EXPECT_FALSE(routines.IsRunning(finished));
    EXPECT_EQ(routines.ActiveCount(), 1u);

    Frames(1);
    EXPECT_EQ(journal.back(), "a:second");
    EXPECT_FALSE(routines.IsRunning(waiting));
    EXPECT_EQ(routines.ActiveCount(), 0u);
}

struct WaitCase {
    const char* name;
    bool real;
    float seconds;
    float timeScale;
    std::int64_t resumesOnFrame;  ///< -1: not within the frames run
};

Routine WaitOnClock(engine::Engine& e, WaitCase c, std::int64_t& resumedOn) {
    if (c.real)
        co_await engine::WaitRealSeconds{c.seconds};
    else
        co_await engine::WaitSeconds{c.seconds};
    resumedOn = e.time.frameCount;
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    const WaitCase cases[] = {
        {"scaled 1 s", false, 1.0f, 1.0f, 60},         {"real 1 s", true, 1.0f, 1.0f, 60},
        {"scaled at 0.3", false, 1.0f, 0.3f, 200},     {"real at 0.3", true, 1.0f, 0.3f, 60},
        {"real while paused", true, 0.5f, 0.0f, 30},   {"scaled while paused", false, 1.0f, 0.0f, -1},
        {"zero waits one pass", false, 0.0f, 1.0f, 1},
    };
    for (const WaitCase& c : cases) {
        engine::Engine e;
        e.NewScene("t");
        e.time.SetTimeScale(c.timeScale);
        std::int64_t resumedOn = -1;
        e.routines.Start(nullptr, WaitOnClock(e, c, resumedOn));
        for (int frame = 0; frame < 300 && resumedOn < 0; ++frame) e.RunFrame(kFrame);
        EXPECT_EQ(resumedOn, c.resumesOnFrame) << c.name;
    }
}

TEST_F(RoutineTest, FrameWaitsResumeNextFrameAndBeforeTimedWaitsInStartOrder) {
    routines.Start(nullptr, WaitFor(journal, "timer", 0.0f));
    routines.Start(nullptr, FrameWait(journal, "frame1"));
    routines.Start(nullptr, FrameWait(journal, "frame2"));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"frame1", "frame2", "timer"}));

    // Begun before any frame, inside a resume pass, or during a frame's Update: always the next frame.
    std::vector<std::int64_t> frames;
    routines.Start(nullptr, EveryFrame(engine, frames, 2));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));

    std::vector<std::int64_t> fromUpdate;
    host->onUpdate = [&] {
        if (engine.time.frameCount == 6) routines.Start(host, EveryFrame(engine, fromUpdate, 1));
    };
    Frames(4);
    EXPECT_EQ(fromUpdate, (std::vector<std::int64_t>{6, 7}));
}

/// "frame:r<index>", the note of routine `index` resumed on `frame`.
std::string ResumeNote(std::int64_t frame, std::size_t index) {
    char note[48];
    std::snprintf(note, sizeof note, "%lld:r%zu", static_cast<long long>(frame), index);
    return note;
}

/// Waits `frames` frames' worth of seconds (real or scaled) `times` times, noting each resume.
Routine Repeating(engine::Engine& e, Journal& j, std::size_t index, int frames, bool real, int times) {
    const float seconds = static_cast<float>(frames) / 60.0f;
    for (int i = 0; i < times; ++i) {
        if (real)
            co_await engine::WaitRealSeconds{seconds};
        else
            co_await engine::WaitSeconds{seconds};
        j.push_back(ResumeNote(e.time.frameCount, index));
    }
}

TEST_F(RoutineTest, TimedWaitsOfMixedLengthsResumeOnTheirFramesInStartOrder) {
    // Waits queued in the order they end and waits that end before ones queued earlier (the
    // short ones after the long), on both clocks, each resumed on its own frame, a frame's in
    // start order, again and again as they wait anew.
    const int lengths[] = {30, 12, 30, 60, 6, 1, 45, 12, 20, 15, 10, 5, 4, 3};  // more lengths than runs
    constexpr int kTimes = 3;
    for (std::size_t r = 0; r < std::size(lengths); ++r)
        routines.Start(nullptr, Repeating(engine, journal, r, lengths[r], r % 2 == 0, kTimes));
    Journal expected;
    for (int frame = 1; frame <= 60 * kTimes; ++frame)
        for (std::size_t r = 0; r < std::size(lengths); ++r)
            if (frame % lengths[r] == 0 && frame / lengths[r] <= kTimes)
                expected.push_back(ResumeNote(frame, r));
    Frames(60 * kTimes + 5);
    EXPECT_EQ(journal, expected);
}

/// Waits `frames` frames of real time, noting each resume; on every `stopEvery`-th resume it stops the
/// routine `victims[index + 1]` names (one still queued, later in the same pass or in a later one).
Routine RepeatingStopper(engine::Engine& e, Journal& j, std::size_t index, int frames,
                         const std::vector<RoutineHandle>& victims, int stopEvery) {
    for (int i = 1;; ++i) {
        co_await engine::WaitRealSeconds{static_cast<float>(frames) / 60.0f};
        j.push_back(ResumeNote(e.time.frameCount, index));
        if (i % stopEvery == 0 && index + 1 < victims.size()) e.routines.Stop(victims[index + 1]);
    }
}

TEST_F(RoutineTest, ASeaOfTimedWaitsResumesOnItsFramesInStartOrder) {
    // Enough routines that the pass asks memory ahead of its steps, begun at different frames, a
    // few lengths repeating in runs; some routines stop the next one from inside their step.
    constexpr std::size_t kRoutines = 1600;
    constexpr int kFrames = 120;
    const int lengths[] = {18, 18, 18, 7, 18, 40};
    std::vector<RoutineHandle> handles(kRoutines);
    std::vector<int> startFrame(kRoutines);
    for (std::size_t r = 0; r < kRoutines; ++r) startFrame[r] = static_cast<int>(r % 5);
    // Each of the first five frames is preceded by the starts due then, in index order.
    std::size_t next = 0;
    for (int frame = 0; frame < 5; ++frame) {
        for (std::size_t r = 0; r < kRoutines; ++r)
            if (startFrame[r] == frame) {
                const int stopEvery = r % 97 == 3 ? 2 : 1000000;
                handles[r] = routines.Start(
                    nullptr, RepeatingStopper(engine, journal, r, lengths[r % std::size(lengths)], handles,
                                              stopEvery));
                ++next;
            }
        Frames(1);
    }
    ASSERT_EQ(next, kRoutines);
    Frames(kFrames);

    // The model: routine r, started after frame startFrame[r] ran, resumes every length frames from
    // there, in start order within a frame, until a stopper's resume stops it.
    std::vector<std::size_t> order(kRoutines);
    for (std::size_t r = 0; r < kRoutines; ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return startFrame[a] < startFrame[b]; });
    std::vector<bool> stopped(kRoutines, false);
    std::vector<int> resumes(kRoutines, 0);
    Journal expected;
    for (int frame = 1; frame <= 5 + kFrames; ++frame)
        for (const std::size_t r : order) {
            const int length = lengths[r % std::size(lengths)];
            const int since = frame - startFrame[r];
            if (stopped[r] || since <= 0 || since % length != 0) continue;
            expected.push_back(ResumeNote(frame, r));
            const int stopEvery = r % 97 == 3 ? 2 : 1000000;
            if (++resumes[r] % stopEvery == 0 && r + 1 < kRoutines) stopped[r + 1] = true;
        }
    EXPECT_EQ(journal.size(), expected.size());
    EXPECT_EQ(journal, expected);
}

/// Notes its frame after a wait of one frame's real time or a frame wait, then waits no time at all.
Routine ZeroAfter(engine::Engine& e, Journal& j, std::string name, bool timed) {
    if (timed)
        co_await engine::WaitRealSeconds{1.0f / 60.0f};
    else
        co_await engine::WaitFrame{};
    j.push_back(name + ":" + std::to_string(e.time.frameCount));
    co_await engine::WaitSeconds{0.0f};
    j.push_back(name + ":" + std::to_string(e.time.frameCount));
    co_await engine::WaitRealSeconds{-1.0f};
    j.push_back(name + ":" + std::to_string(e.time.frameCount));
}

TEST_F(RoutineTest, ANoTimeWaitBegunInAPassResumesInTheNextPass) {
    // Begun from the pass's frame waits (before its timed waits are taken) and from its timed waits.
    routines.Start(nullptr, ZeroAfter(engine, journal, "frame", false));
    routines.Start(nullptr, ZeroAfter(engine, journal, "timed", true));
    Frames(5);
    EXPECT_EQ(journal, (Journal{"frame:1", "timed:1", "frame:2", "timed:2", "frame:3", "timed:3"}));
    EXPECT_EQ(routines.ActiveCount(), 0u);
}

Routine WaitForUpdates(engine::Engine& e, const int& updates, int& checks, std::int64_t& resumedOn) {
    co_await engine::WaitUntil{[&] {
        ++checks;
        return updates >= 3;
    }};
    resumedOn = e.time.frameCount;
}

Routine WaitOwning(std::shared_ptr<int> flag, Journal& j) {
    const engine::WaitUntil ready{[flag] { return *flag != 0; }};  // owns a copy: named
    co_await ready;
    j.push_back("ready");
}

TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrameAfterUpdate) {
    int updates = 0;
    int checks = 0;
    std::int64_t resumedOn = -1;
    host->onUpdate = [&] { ++updates; };
    routines.Start(host, WaitForUpdates(engine, updates, checks, resumedOn));
    EXPECT_EQ(checks, 0) << "the first check is in the next resume pass";
    Frames(5);
    EXPECT_EQ(resumedOn, 3) << "frame 3's Update ran before the check";
    EXPECT_EQ(checks, 3);

    const auto flag = std::make_shared<int>(0);
    routines.Start(host, WaitOwning(flag, journal));
    Frames(2);
    *flag = 1;
    Frames(1);
    EXPECT_EQ(journal, (Journal{"ready"}));
    EXPECT_EQ(flag.use_count(), 1) << "the routine's copies are gone, each destroyed once";
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutinesBeforeOnDisable) {
    host->watched = host->StartRoutine(WaitFor(journal, "late", 0.5f));
    const RoutineHandle ownerless = routines.Start(nullptr, WaitFor(journal, "ownerless", 0.5f));
    object->SetActive(false);
    EXPECT_EQ(journal, (Journal{"OnDisable:stopped"}));
    EXPECT_TRUE(routines.IsRunning(ownerless));

    object->SetActive(true);
    Frames(60);
    EXPECT_EQ(journal, (Journal{"OnDisable:stopped", "ownerless"})) << "reactivating must not revive it";

    object->SetActive(false);
    const RoutineHandle refused = host->StartRoutine(TwoSteps(journal, "inactive"));
    EXPECT_FALSE(routines.IsRunning(refused));
    EXPECT_EQ(journal.back(), "OnDisable:stopped") << "a routine on an inactive object must not run";
    EXPECT_TRUE(engine.log.Contains("inactive", engine::LogLevel::Warning));
}

TEST_F(RoutineTest, StoppingByAStaleHandleIsANoOp) {
    const RoutineHandle finished = routines.Start(host, Immediate(journal));
    const RoutineHandle running = routines.Start(host, WaitFor(journal, "kept", 0.1f));
    ASSERT_EQ(finished.slot(), running.slot()) << "the freed slot is reused: the stale handle names it";
    routines.Stop(finished);
    routines.Stop(RoutineHandle{});
    routines.Stop(RoutineHandle{running.slot() + 100, 1});
    EXPECT_TRUE(routines.IsRunning(running));

    RoutineHandle handle = running;
    host->StopRoutine(handle);
    EXPECT_FALSE(handle.valid()) << "StopRoutine clears the caller's handle";
    routines.Stop(running);  // twice: harmless
    Frames(10);
    EXPECT_EQ(journal, (Journal{"immediate"}));
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepAndStopsWithTheOuterOne) {
    const RoutineHandle h = host->StartRoutine(Outer(journal, false));
    EXPECT_EQ(journal, (Journal{"outer:start", "inner:start"}));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"outer:start", "inner:start", "inner:end", "inner:destroyed", "outer:between",
                                "inner:start"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "outer:end");
    EXPECT_FALSE(routines.IsRunning(h));

    journal.clear();
    const RoutineHandle stopped = host->StartRoutine(Outer(journal, false));
    routines.Stop(stopped);
    EXPECT_EQ(journal, (Journal{"outer:start", "inner:start", "inner:destroyed"}));
    Frames(3);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineAndIsLogged) {
    const RoutineHandle other = host->StartRoutine(WaitFor(journal, "other", 0.1f));
    const RoutineHandle failing = host->StartRoutine(Outer(journal, true));
    Frames(2);
    EXPECT_FALSE(routines.IsRunning(failing));
    EXPECT_TRUE(engine.log.Contains("inner broke", engine::LogLevel::Error));
    EXPECT_TRUE(engine.log.Contains("Host", engine::LogLevel::Error)) << "the log names the owner";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "outer:end"), 0);
    EXPECT_EQ(journal.back(), "inner:destroyed");

    auto throwsAtOnce = []() -> Routine {
        throw std::logic_error("first step broke");
        co_return;
    };
    EXPECT_FALSE(routines.IsRunning(host->StartRoutine(throwsAtOnce())));
    EXPECT_TRUE(engine.log.Contains("first step broke", engine::LogLevel::Error));
    Frames(6);
    EXPECT_EQ(journal.back(), "other");
    EXPECT_FALSE(routines.IsRunning(other));
}

// Stopping from inside a step: the running frame finishes its step and is destroyed at its next wait.
Routine StopsItself(engine::RoutineScheduler& s, Journal& j, RoutineHandle& self) {
    co_await engine::WaitFrame{};
    s.Stop(self);
    j.push_back(s.IsRunning(self) ? "self:still running" : "self:stopped");
    co_await engine::WaitFrame{};
    j.push_back("self:resumed after stop");
}

Routine StopsOther(engine::RoutineScheduler& s, Journal& j, RoutineHandle& other) {
    co_await engine::WaitFrame{};
    s.Stop(other);
    j.push_back("stopper");
}

Routine DeactivatesOwner(engine::GameObject* owner, Journal& j) {
    co_await engine::WaitFrame{};
    owner->SetActive(false);
    j.push_back("deactivated");
    co_await engine::WaitFrame{};
    j.push_back("deactivator:resumed");
}

Routine ReplacesTheScene(engine::Engine& e, Journal& j) {
    co_await engine::WaitFrame{};
    e.NewScene("next");
    j.push_back("replaced");
    co_await engine::WaitFrame{};
    j.push_back("replacer:resumed");
}

TEST_F(RoutineTest, StoppingFromInsideAStepIsSafe) {
    RoutineHandle self;
    self = routines.Start(nullptr, StopsItself(routines, journal, self));
    RoutineHandle victim;
    routines.Start(nullptr, StopsOther(routines, journal, victim));
    victim = routines.Start(nullptr, FrameWait(journal, "victim"));  // later in the same pass
    Frames(3);
    EXPECT_EQ(journal, (Journal{"self:stopped", "stopper"}));
    EXPECT_EQ(routines.ActiveCount(), 0u);

    journal.clear();
    host->StartRoutine(DeactivatesOwner(object, journal));
    host->StartRoutine(FrameWait(journal, "sibling"));
    Frames(3);
    EXPECT_EQ(journal, (Journal{"OnDisable:stopped", "deactivated"}));

    journal.clear();
    routines.Start(nullptr, ReplacesTheScene(engine, journal));
    routines.Start(nullptr, WaitFor(journal, "cleared", 0.0f));
    Frames(3);
    EXPECT_EQ(journal, (Journal{"replaced"}));
    EXPECT_EQ(routines.ActiveCount(), 0u);
}

TEST_F(RoutineTest, StartingRoutinesInSteadyStateReusesTheirFrames) {
    auto cycle = [&] {
        for (int i = 0; i < 50; ++i) routines.Start(nullptr, TwoSteps(journal, "x"));
        routines.Start(nullptr, Outer(journal, false));
        Frames(3);
    };
    cycle();  // warms the free lists and the scheduler's arrays
    const auto before = engine::RoutineFramePool::stats();
    for (int i = 0; i < 5; ++i) cycle();
    const auto after = engine::RoutineFramePool::stats();
    EXPECT_EQ(after.systemAllocations, before.systemAllocations);
    EXPECT_EQ(after.blocksInUse, before.blocksInUse);
}

}  // namespace

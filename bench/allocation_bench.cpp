// Heap allocations of the whole game, headless, from its first frame: the game scene as the app
// builds it (settings, the device's services with the recording backends, the scene), with no
// settling first, so whatever grows during the first minutes of play shows here.
//
// "Per frame" is the frame thread's: a service that works on a thread of its own (an HTTP transfer,
// a scene load) does that work off the frame, so other threads' allocations are counted apart and
// reported beside it, not in it.
//
// After each run it lists the frames whose thread allocated (the first kListed of them) with their
// counts and bytes. SALTLINE_ALLOC_BACKTRACE=1 also prints a backtrace of the first kTraced
// allocations, the C libraries' malloc blocks among them (marked "C heap"); under gdb,
// `break AllocatedInFrame` stops at each one.

#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/publisher/ads/AdsManager.h"
#include "scenes/GameScene.h"
#include "sdk/Services.h"

// The C heap too: libraries written in C (curl, SQLite, libtheora) allocate with malloc, which the
// operator new counter never sees. These forward to glibc's own functions and count the calling
// thread's calls; operator new's blocks come through here as well, so the C libraries' share is the
// difference.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}
namespace {
thread_local long long tMallocs = 0;
/// Called for each C-heap block of the thread that set it (not operator new's), for the backtraces.
thread_local void (*tOnCAllocation)(std::size_t size) = nullptr;
void CountMalloc(std::size_t size) {
    ++tMallocs;
    if (bench::tInOperatorNew) return;
    if (void (*hook)(std::size_t) = tOnCAllocation) {
        tOnCAllocation = nullptr;  // backtrace() may take a block itself the first time
        hook(size);
        tOnCAllocation = hook;
    }
}
}  // namespace
extern "C" {
void* malloc(std::size_t size) {
    CountMalloc(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    CountMalloc(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    CountMalloc(size);
    return __libc_realloc(block, size);
}
void free(void* block) {
    __libc_free(block);
}
}

namespace {

/// One frame that allocated on the frame thread.
struct AllocatingFrame {
    int frame = 0;
    long long allocations = 0;
    long long bytes = 0;
};
constexpr int kListed = 64;
constexpr int kTraced = 1024;
constexpr int kTraceDepth = 24;

struct Trace {
    int frame = 0;
    bool cHeap = false;  ///< a C library's malloc, not operator new
    std::size_t size = 0;
    int depth = 0;
    std::array<void*, kTraceDepth> calls{};
};

// Fixed storage: what is recorded during a frame must not allocate itself.
std::array<Trace, kTraced> gTraces;
int gTraceCount = 0;
int gCurrentFrame = 0;

/// Every frame-thread allocation inside a measured frame comes here (a place for a breakpoint).
[[gnu::noinline]] void AllocatedInFrame(std::size_t size) {
    if (gTraceCount >= kTraced) return;
    // backtrace() below is not the frame's: its own blocks are not traced as the C libraries'.
    void (*cHook)(std::size_t) = tOnCAllocation;
    tOnCAllocation = nullptr;
    struct Restore {
        void (*hook)(std::size_t);
        ~Restore() { tOnCAllocation = hook; }
    } restore{cHook};
    Trace& t = gTraces[static_cast<std::size_t>(gTraceCount++)];
    t.frame = gCurrentFrame;
    t.cHeap = false;
    t.size = size;
    t.depth = backtrace(t.calls.data(), kTraceDepth);  // glibc's: malloc at most, never operator new
}

/// As AllocatedInFrame, for a block a C library took with malloc on the frame thread.
[[gnu::noinline]] void CAllocatedInFrame(std::size_t size) {
    AllocatedInFrame(size);
    if (gTraceCount > 0) gTraces[static_cast<std::size_t>(gTraceCount - 1)].cHeap = true;
}

/// One measured frame, out of line so that a profiler can be told to count inside it only
/// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(engine::Engine& engine) {
    engine.RunFrame(1.0 / 60.0);
}

void PrintReport(const std::array<AllocatingFrame, kListed>& listed, int allocating, bool traced) {
    if (allocating == 0) {
        std::printf("\nno frame allocated on the frame thread\n");
        return;
    }
    std::printf("\nframes that allocated on the frame thread (%d, the first %d listed):\n", allocating,
                std::min(allocating, kListed));
    std::printf("  frame  allocations    bytes\n");
    for (int i = 0; i < std::min(allocating, kListed); ++i) {
        const AllocatingFrame& f = listed[static_cast<std::size_t>(i)];
        std::printf("%7d %12lld %8lld\n", f.frame, f.allocations, f.bytes);
    }
    if (!traced) return;
    std::fflush(stdout);
    for (int i = 0; i < gTraceCount; ++i) {
        const Trace& t = gTraces[static_cast<std::size_t>(i)];
        std::printf("\nallocation %d: frame %d, %zu bytes%s\n", i + 1, t.frame, t.size,
                    t.cHeap ? " (C heap)" : "");
        std::fflush(stdout);
        backtrace_symbols_fd(t.calls.data(), t.depth, STDOUT_FILENO);
    }
}

/// Ten minutes of game time from frame 1 (the first argument is the frame count). Reports the frames
/// whose thread allocated, the first of them, the most in one frame, allocations per frame, and what
/// other threads allocated meanwhile. With the second argument 1 the ads run as play runs them: the
/// banner shown from its load, an interstitial asked for every 100 s and a rewarded video every
/// 100 s between them (each paid by a callback), so impressions, revenue records, rewards and the
/// ad overlay are in the count.
void BM_GameAllocationsFromFirstFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "saltline-bench-allocations";
    const int frames = static_cast<int>(state.range(0));
    const bool ads = state.range(1) != 0;
    const bool trace = std::getenv("SALTLINE_ALLOC_BACKTRACE") != nullptr;
    gTraceCount = 0;  // each run lists its own
    if (trace) {
        // The first backtrace loads the unwinder, which takes blocks of its own: done before frame 1.
        std::array<void*, kTraceDepth> warm{};
        backtrace(warm.data(), kTraceDepth);
    }
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        e.settings.LoadFile(app::AssetDir() + "/settings.json");
        if (ads) e.settings.Override("ads.showBannerOnLoad", "true");
        const std::unique_ptr<sdk::Services> services = app::StartDeviceServices(e, dir.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        if (!scenes::BuildGameScene(e, options)) {
            state.SkipWithError("the game scene did not build");
            break;
        }
        std::array<AllocatingFrame, kListed> listed{}, cListed{};
        long long total = 0, worst = 0, bytes = 0, cBlocks = 0;
        int allocating = 0, first = -1, rewards = 0, cAllocating = 0;
        const long long everyThreadBefore = bench::Allocations();
        const long long frameThreadBefore = bench::ThreadAllocations();
        for (int frame = 1; frame <= frames; ++frame) {
            gCurrentFrame = frame;
            const long long before = bench::ThreadAllocations();
            const long long bytesBefore = bench::ThreadAllocatedBytes();
            const long long mallocsBefore = tMallocs;
            bench::tOnAllocation = &AllocatedInFrame;
            if (trace) tOnCAllocation = &CAllocatedInFrame;
            // Asked between frames, as a tap is: inside the measured frame's thread, before RunFrame.
            if (ads && AdsManager::instance && frame % 6000 == 0) AdsManager::instance->ShowInterstitial();
            if (ads && AdsManager::instance && frame % 6000 == 3000)
                AdsManager::instance->ShowRewardedVideo([&rewards] { ++rewards; });
            MeasuredFrame(e);
            bench::tOnAllocation = nullptr;
            tOnCAllocation = nullptr;
            const long long made = bench::ThreadAllocations() - before;
            const long long cMade = (tMallocs - mallocsBefore) - made;  // not through operator new
            cBlocks += cMade;
            if (cMade > 0) {
                if (cAllocating < kListed) cListed[static_cast<std::size_t>(cAllocating)] = {frame, cMade, 0};
                ++cAllocating;
            }
            const long long madeBytes = bench::ThreadAllocatedBytes() - bytesBefore;
            total += made;
            bytes += madeBytes;
            worst = std::max(worst, made);
            if (made > 0) {
                if (allocating < kListed)
                    listed[static_cast<std::size_t>(allocating)] = {frame, made, madeBytes};
                ++allocating;
                if (first < 0) first = frame;
            }
        }
        const long long frameThread = bench::ThreadAllocations() - frameThreadBefore;
        const long long otherThreads = bench::Allocations() - everyThreadBefore - frameThread;
        state.counters["frames"] = frames;
        state.counters["allocating_frames"] = allocating;
        state.counters["first_allocating_frame"] = first;
        state.counters["most_in_a_frame"] = static_cast<double>(worst);
        state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
        state.counters["frame_bytes"] = static_cast<double>(bytes);
        state.counters["other_threads_allocs"] = static_cast<double>(otherThreads);
        // What the C libraries took on the frame thread (malloc, not operator new), for the record.
        state.counters["c_heap_frames"] = cAllocating;
        state.counters["c_heap_blocks"] = static_cast<double>(cBlocks);
        if (ads) state.counters["rewards_paid"] = rewards;
        PrintReport(listed, allocating, trace);
        if (cAllocating > 0) {
            std::printf(
                "frames whose thread took C-heap blocks (malloc, not operator new): %d\n  frame       "
                "blocks\n",
                cAllocating);
            for (int i = 0; i < std::min(cAllocating, kListed); ++i)
                std::printf("%7d %12lld\n", cListed[static_cast<std::size_t>(i)].frame,
                            cListed[static_cast<std::size_t>(i)].allocations);
        }
    }
    std::filesystem::remove_all(dir);
}
// Ten minutes of game time: the first time attack (180 s), the respawns every 100 s, the home moves;
// then the same with the ads shown.
BENCHMARK(BM_GameAllocationsFromFirstFrame)->Args({36000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameAllocationsFromFirstFrame)->Args({36000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

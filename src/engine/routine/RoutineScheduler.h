#pragma once
// Runs the timed routines: each started routine sits in a slot (reused, generation-checked) and is
// resumed once a frame, after Update, when its wait is over. Nothing here allocates per frame: slots
// and the wait queues keep their high-water capacity, frames come from RoutineFramePool.
//
// A frame costs what is due, not what is waiting: timed waits sit in two queues ordered by when they
// end (scaled and real time), frame waits and WaitUntil tests in a short list, and only what a
// pass takes from them is put back into start order (each slot's start number) before it is resumed.
// Rejected: walking every routine in start order each pass, which a sea of fish waking every 0.3 s
// turned into the bulk of the pass (most of them still waiting).
//
// A routine may start and stop routines from inside a step, itself included. A routine that is
// stopped while its step is running keeps running to its next wait (it cannot be destroyed under
// its own feet) and is destroyed there; it counts as stopped from the moment Stop returns.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Engine;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Binds the engine whose time the waits count and whose log reports failures. Call once,
    /// before any Start (the Engine does it when made).
    void Attach(Engine& engine);

    /// Takes over `routine` and runs its first step at once, inside this call, up to its first wait.
    /// `owner` may be null (a routine no component owns: only Stop or Clear end it). Refused, with a
    /// warning, when the owner's object is inactive. A routine that ends at once, or an empty Routine,
    /// gives a handle that is already not running.
    RoutineHandle Start(Component* owner, Routine routine);
    /// Stops and destroys the routine (its sub-routines too). Finished, stopped or stale handles: no-op.
    void Stop(RoutineHandle handle);
    /// Stops every routine started with `owner` (null: every routine started without one).
    void StopAll(Component* owner);
    bool IsRunning(RoutineHandle handle) const;

    /// Once a frame after Update: frame waits and WaitUntil checks first, then the scaled and real
    /// waits that are due, each in start order. Waits begun during this call wait for the next one.
    /// Calls from inside a routine step are ignored.
    void Resume();
    /// Destroys every routine (the ones whose step is running are destroyed at their next wait).
    void Clear();
    /// Routines started and not yet finished or stopped.
    std::size_t ActiveCount() const { return active_; }

private:
    friend struct Routine::promise_type;
    friend struct detail::WaitAwaiter;

    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    /// What a wake reads and writes, in one line of its own: the checks of a queued wait, the step
    /// and the wait it begins next. Rejected: one record of 96 bytes, two lines for most slots, of
    /// which a wake used fields from both.
    struct alignas(64) Slot {
        std::coroutine_handle<> leaf;  ///< the frame suspended on the current wait
        Component* owner = nullptr;
        double waitStart = 0.0;         ///< scaled or unscaled seconds when a timed wait began
        std::uint64_t waitPass = 0;     ///< resume passes run when the wait began
        std::uint64_t startNumber = 0;  ///< when it was started, counted over the scheduler's life
        float waitSeconds = 0.0f;
        std::uint32_t generation = 1;
        std::uint32_t waitNumber = 0;  ///< bumped by every wait, so a queued wait that ended is known
        detail::WaitKind wait = detail::WaitKind::None;
        bool live = false;     ///< holds a routine (possibly stopped, awaiting destruction)
        bool running = false;  ///< its step is on the call stack right now
        bool stopped = false;  ///< stopped while running; destroyed when the step returns
        bool failed = false;   ///< an exception escaped; destroyed when the step returns
    };
    static_assert(sizeof(Slot) == 64);
    /// The rest of a slot, which a timed wait's wake does not touch: kept beside `slots_`, same index.
    struct SlotRest {
        Routine::Handle root;        ///< the outermost frame; owns every nested one
        const void* test = nullptr;  ///< WaitUntil's test, in the awaiting frame
        detail::TestCall call = nullptr;
        std::int64_t waitFrame = 0;  ///< frame count when the wait began
        std::uint32_t nextFree = kNoSlot;
    };

    /// One wait as queued: the routine (slot, generation), which of its waits, its start number for
    /// the order of resumption, and for timed waits the clock reading it ends near.
    struct WaitEntry {
        double end = 0.0;
        std::uint64_t startNumber = 0;
        std::uint32_t slot = kNoSlot;
        std::uint32_t generation = 0;
        std::uint32_t waitNumber = 0;
    };

    // Called from the coroutine side.
    void BeginWait(std::uint32_t slot, std::coroutine_handle<> leaf, detail::WaitKind kind, float seconds,
                   const void* test, detail::TestCall call);
    void Fail(std::uint32_t slot, std::string_view what);

    /// The routine is still the one queued, still on that wait, and not running.
    bool IsCurrent(const WaitEntry& e) const;
    bool IsDue(const Slot& s) const;
    std::uint32_t AllocateSlot();
    void Step(std::uint32_t slot);
    bool CheckUntil(std::uint32_t slot);
    void Destroy(std::uint32_t slot);
    /// Waits of one length, begun frame after frame, end in the order they are queued: such a run
    /// is kept in that order and taken from its front at the cost of a step each.
    struct WaitRun {
        float seconds = 0.0f;            ///< the length every wait of the run has
        std::vector<WaitEntry> entries;  ///< from head on, ends never decreasing
        std::size_t head = 0;
        bool empty() const { return head == entries.size(); }
    };
    /// The timed waits of one clock. Most waits of a sea are one of a few lengths (the fish's 0.3 s
    /// heading checks): each such length holds a run while it has waits queued. A wait of another
    /// length, or one that would end before its run's last, goes into the heap. Rejected: the heap
    /// alone, whose every take walks its height, a cache miss a level once the waits of a large sea
    /// outgrow the cache; one run for every length, which a single long wait would block for all.
    struct WaitQueue {
        static constexpr std::size_t kRuns = 4;
        WaitRun runs[kRuns];
        std::vector<WaitEntry> heap;  ///< std::push_heap with EndsLater: the soonest end on top
        void Reserve(std::size_t n) {
            for (WaitRun& run : runs) run.entries.reserve(n);
            heap.reserve(n);
        }
        void Clear() {
            for (WaitRun& run : runs) {
                run.entries.clear();
                run.head = 0;
            }
            heap.clear();
        }
    };
    /// Ask memory for a queued routine's slot; then, once it has arrived, for what its step reads.
    void PrefetchSlot(const WaitEntry& e) const;
    void PrefetchFrame(const WaitEntry& e) const;
    /// Moves the timed waits of `queue` that may have ended by `now` to `taken_`.
    void TakeEnded(WaitQueue& queue, double now);
    /// Takes `e` from a queue: to `taken_` when due, to `notYet_` when not; dropped when stale.
    void Take(const WaitEntry& e);
    /// Puts a timed wait of `seconds` into its clock's queue.
    void Queue(const WaitEntry& e, detail::WaitKind kind, float seconds);
    static bool EndsLater(const WaitEntry& a, const WaitEntry& b) { return a.end > b.end; }
    static bool StartedEarlier(const WaitEntry& a, const WaitEntry& b) {
        return a.startNumber < b.startNumber;
    }

    Engine* engine_ = nullptr;
    std::vector<Slot> slots_;     // indexed, never by reference across a step: a step may grow it
    std::vector<SlotRest> rest_;  ///< beside slots_, same size
    // A stopped routine's entry stays until it comes up and is dropped there.
    WaitQueue scaledWaits_;
    WaitQueue realWaits_;
    std::vector<WaitEntry> polled_;       ///< frame waits and WaitUntil tests, looked at every pass
    std::vector<WaitEntry> taken_;        ///< this pass's share, sorted into start order
    std::vector<WaitEntry> notYet_;       ///< taken near its end but not due after all
    std::vector<WaitEntry> begunInPass_;  ///< timed waits begun during the pass, queued after it
    std::uint32_t freeHead_ = kNoSlot;
    std::size_t active_ = 0;
    std::uint64_t passes_ = 0;
    std::uint64_t started_ = 0;
    bool resuming_ = false;
    /// The pass has taken its timed waits: one begun now goes straight into its queue.
    bool queueNow_ = false;
};

inline void detail::WaitAwaiter::await_suspend(std::coroutine_handle<> awaiting) const noexcept {
    scheduler->BeginWait(slot, awaiting, kind, seconds, test, call);
}

}  // namespace engine

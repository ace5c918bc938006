#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Scaled time is a sum of float frame steps; without slack, 60 steps of 1/60 s can land a hair
// under 1 s and a one-second wait would slip to frame 61.
constexpr double kWaitEpsilon = 1e-5;
// A queued wait is taken from its queue this much before its reckoned end and then judged by IsDue,
// so that the order of the queue's arithmetic never decides a frame (wider than the rounding of
// either sum by far, narrower than a frame by far).
constexpr double kQueueSlack = 4 * kWaitEpsilon;
// How far ahead of the step a waking routine's slot is asked for, then its frame, owner and transform.
constexpr std::size_t kSlotsAhead = 12;
constexpr std::size_t kFramesAhead = 6;
// Below this many slots the slots, frames and their owners stay in the caches from pass to pass, and
// asking for them ahead is only instructions (the scene walk draws the same line).
constexpr std::size_t kPrefetchFromSlots = 1024;
// Room for the routines of a full sea before the queues first grow.
constexpr std::size_t kReservedWaits = 4096;

std::uint32_t NextGeneration(std::uint32_t g) {
    return g == 0xffffffffu ? 1u : g + 1u;
}

std::string OwnerName(const Component* owner) {
    if (!owner) return "a routine without owner";
    std::string name = owner->TypeName();
    if (const GameObject* obj = owner->gameObject()) name += " on '" + obj->name + "'";
    return name;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Attach(Engine& engine) {
    engine_ = &engine;
    slots_.reserve(64);
    rest_.reserve(64);
    for (std::vector<WaitEntry>* list : {&polled_, &taken_, &notYet_, &begunInPass_})
        list->reserve(kReservedWaits);
    scaledWaits_.Reserve(kReservedWaits);
    realWaits_.Reserve(kReservedWaits);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    if (root.done()) {
        root.destroy();
        return {};
    }
    if (owner && owner->gameObject() && !owner->gameObject()->activeInHierarchy()) {
        // A routine on an inactive object would never be stopped by deactivation: refuse it.
        if (engine_) engine_->log.Warning("StartRoutine refused: " + OwnerName(owner) + " is inactive");
        root.destroy();
        return {};
    }
    const std::uint32_t index = AllocateSlot();
    Slot& s = slots_[index];
    rest_[index].root = root;
    s.leaf = root;
    s.owner = owner;
    s.live = true;
    s.startNumber = started_++;
    const std::uint32_t generation = s.generation;
    root.promise().scheduler = this;
    root.promise().slot = index;
    ++active_;
    Step(index);
    return {index, generation};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (IsRunning(handle)) Destroy(handle.slot());
}

void RoutineScheduler::StopAll(Component* owner) {
    // By index: a destroyed frame's destructors may start routines and grow the slots.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.live && !s.stopped && s.owner == owner) Destroy(i);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.valid() || handle.slot() >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot()];
    return s.live && !s.stopped && s.generation == handle.generation();
}

void RoutineScheduler::Resume() {
    if (!engine_ || resuming_) return;
    resuming_ = true;
    ++passes_;
    const std::int64_t frame = engine_->time.frameCount;

    // Frame waits first, then timed ones: a routine waiting a frame always sees the frame before any
    // timer of the same frame fires. Waits begun during the pass were begun in it and wait anyway.
    taken_.swap(polled_);
    polled_.clear();
    // Usually in order already: last pass listed them as it resumed them, in start order.
    if (!std::is_sorted(taken_.begin(), taken_.end(), StartedEarlier))
        std::sort(taken_.begin(), taken_.end(), StartedEarlier);
    for (std::size_t k = 0; k < taken_.size(); ++k) {
        const WaitEntry e = taken_[k];
        if (!IsCurrent(e)) continue;  // stopped, or resumed since
        const Slot& s = slots_[e.slot];
        if (s.wait == detail::WaitKind::Frame && rest_[e.slot].waitFrame < frame) {
            Step(e.slot);
        } else if (s.wait == detail::WaitKind::Until && s.waitPass < passes_) {
            if (CheckUntil(e.slot))
                Step(e.slot);
            else if (IsCurrent(e))
                polled_.push_back(e);
        } else {
            polled_.push_back(e);
        }
    }

    taken_.clear();
    notYet_.clear();
    TakeEnded(scaledWaits_, engine_->time.time);
    TakeEnded(realWaits_, engine_->time.unscaledTime);
    // Usually in order already: the waits of one length that end together were begun by one pass,
    // in start order. Start numbers are unique, so either way the order is the same.
    if (!std::is_sorted(taken_.begin(), taken_.end(), StartedEarlier))
        std::sort(taken_.begin(), taken_.end(), StartedEarlier);
    // What a step touches first, asked for ahead of it: in a sea too large for the caches each
    // waking routine's slot, frame, owner and the owner's transform are otherwise a wait apiece
    // (waits end in start order, which is not the order of any of them in memory).
    // Timed waits begun from here on cannot be taken again in this pass: they go to their queues
    // as they begin, instead of being listed and looked up again once the pass is over.
    queueNow_ = true;
    const std::size_t count = taken_.size();
    std::size_t k = 0;
    if (slots_.size() >= kPrefetchFromSlots) {
        for (std::size_t j = 0; j < std::min(count, kSlotsAhead); ++j) PrefetchSlot(taken_[j]);
        for (std::size_t j = 0; j < std::min(count, kFramesAhead); ++j) PrefetchFrame(taken_[j]);
        for (; k < count; ++k) {
            if (k + kSlotsAhead < count) PrefetchSlot(taken_[k + kSlotsAhead]);
            if (k + kFramesAhead < count) PrefetchFrame(taken_[k + kFramesAhead]);
            const WaitEntry& e = taken_[k];
            if (IsCurrent(e)) Step(e.slot);
        }
    }
    for (; k < count; ++k) {
        const WaitEntry& e = taken_[k];
        if (IsCurrent(e)) Step(e.slot);
    }
    queueNow_ = false;
    taken_.clear();
    for (const WaitEntry& e : notYet_)
        if (IsCurrent(e)) Queue(e, slots_[e.slot].wait, slots_[e.slot].waitSeconds);
    notYet_.clear();
    for (const WaitEntry& e : begunInPass_)
        if (IsCurrent(e)) Queue(e, slots_[e.slot].wait, slots_[e.slot].waitSeconds);
    begunInPass_.clear();
    resuming_ = false;
}

void RoutineScheduler::PrefetchSlot(const WaitEntry& e) const {
    if (e.slot < slots_.size()) __builtin_prefetch(&slots_[e.slot]);
}

void RoutineScheduler::PrefetchFrame(const WaitEntry& e) const {
    // Reads the slot (asked for kSlotsAhead - kFramesAhead steps ago) for the addresses to ask.
    if (e.slot >= slots_.size()) return;
    const Slot& s = slots_[e.slot];
    if (!s.live || s.stopped || s.generation != e.generation) return;  // its owner is then a live component
    if (s.leaf) __builtin_prefetch(s.leaf.address());
    if (s.owner) {
        __builtin_prefetch(s.owner);
        __builtin_prefetch(reinterpret_cast<const char*>(s.owner) + 64);
        if (const Transform* t = s.owner->transform()) {
            __builtin_prefetch(t);
            __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
        }
    }
}

void RoutineScheduler::TakeEnded(WaitQueue& queue, double now) {
    for (WaitRun& run : queue.runs) {
        std::vector<WaitEntry>& entries = run.entries;
        // Held in locals: Take appends to another list, which the compiler cannot tell from this one.
        const WaitEntry* const data = entries.data();
        const std::size_t size = entries.size();
        std::size_t head = run.head;
        while (head < size && data[head].end - kQueueSlack <= now) Take(data[head++]);
        run.head = head;
        if (run.empty()) {
            entries.clear();
            run.head = 0;
        } else if (run.head >= entries.size() / 2) {
            // Closed up once the taken half outweighs the rest: every entry moves at most once per
            // length of the run, and the run stays within twice what it holds.
            entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(run.head));
            run.head = 0;
        }
    }
    std::vector<WaitEntry>& heap = queue.heap;
    while (!heap.empty() && heap.front().end - kQueueSlack <= now) {
        std::pop_heap(heap.begin(), heap.end(), EndsLater);
        const WaitEntry e = heap.back();
        heap.pop_back();
        Take(e);
    }
}

void RoutineScheduler::Take(const WaitEntry& e) {
    if (!IsCurrent(e)) return;  // stopped since it was queued
    if (IsDue(slots_[e.slot]))
        taken_.push_back(e);
    else
        notYet_.push_back(e);
}

void RoutineScheduler::Clear() {
    // A destroyed frame's destructors may start new routines; sweep until nothing is left (a few
    // rounds at most in any sane program, capped so that a routine that restarts itself forever
    // cannot hang the scene change).
    for (int round = 0; round < 8; ++round) {
        bool destroyed = false;
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            if (!s.live || (s.running && s.stopped)) continue;
            destroyed = destroyed || !s.running;
            Destroy(i);
        }
        if (!destroyed) break;
    }
    // What is left queued names routines that are gone; a step still running is destroyed at its
    // wait, which then queues nothing.
    if (!resuming_) {
        for (std::vector<WaitEntry>* list : {&polled_, &begunInPass_}) list->clear();
        scaledWaits_.Clear();
        realWaits_.Clear();
    }
}

void RoutineScheduler::BeginWait(std::uint32_t slot, std::coroutine_handle<> leaf, detail::WaitKind kind,
                                 float seconds, const void* test, detail::TestCall call) {
    if (slot >= slots_.size()) return;
    Slot& s = slots_[slot];
    s.leaf = leaf;
    s.wait = kind;
    s.waitSeconds = seconds > 0.0f ? seconds : 0.0f;  // NaN and negatives wait for the next pass
    s.waitPass = passes_;
    if (!engine_)
        s.waitStart = 0.0;
    else
        s.waitStart = kind == detail::WaitKind::Real ? engine_->time.unscaledTime : engine_->time.time;
    ++s.waitNumber;
    const WaitEntry e{s.waitStart + s.waitSeconds, s.startNumber, slot, s.generation, s.waitNumber};
    if (kind == detail::WaitKind::Scaled || kind == detail::WaitKind::Real) {
        // Begun during a pass before its timed waits were taken, it would be taken out again only
        // to be put back: queued once the pass is over.
        if (resuming_ && !queueNow_)
            begunInPass_.push_back(e);
        else
            Queue(e, kind, s.waitSeconds);
    } else if (kind == detail::WaitKind::Frame || kind == detail::WaitKind::Until) {
        // Only these read the rest of the slot: a timed wait's wake stays on the slot's line.
        SlotRest& r = rest_[slot];
        r.test = test;
        r.call = call;
        r.waitFrame = engine_ ? engine_->time.frameCount : 0;
        polled_.push_back(e);
    }
}

void RoutineScheduler::Queue(const WaitEntry& e, detail::WaitKind kind, float seconds) {
    WaitQueue& queue = kind == detail::WaitKind::Real ? realWaits_ : scaledWaits_;
    WaitRun* claimable = nullptr;
    bool lengthHasRun = false;
    for (WaitRun& run : queue.runs) {
        if (run.empty()) {
            if (!claimable) claimable = &run;
        } else if (std::memcmp(&run.seconds, &seconds, sizeof seconds) == 0) {
            lengthHasRun = true;
            if (e.end >= run.entries.back().end) {
                run.entries.push_back(e);
                return;
            }
        }
    }
    if (!lengthHasRun && claimable) {
        claimable->entries.clear();
        claimable->head = 0;
        claimable->seconds = seconds;
        claimable->entries.push_back(e);
        return;
    }
    queue.heap.push_back(e);
    std::push_heap(queue.heap.begin(), queue.heap.end(), EndsLater);
}

void RoutineScheduler::Fail(std::uint32_t slot, std::string_view what) {
    if (slot >= slots_.size()) return;
    slots_[slot].failed = true;
    if (engine_)
        engine_->log.Error("Routine of " + OwnerName(slots_[slot].owner) +
                           " ended by an exception: " + std::string(what));
}

bool RoutineScheduler::IsCurrent(const WaitEntry& e) const {
    if (e.slot >= slots_.size()) return false;
    const Slot& s = slots_[e.slot];
    return s.live && !s.stopped && !s.running && s.generation == e.generation && s.waitNumber == e.waitNumber;
}

bool RoutineScheduler::IsDue(const Slot& s) const {
    if (s.waitPass >= passes_) return false;
    if (s.wait == detail::WaitKind::Scaled)
        return engine_->time.time - s.waitStart + kWaitEpsilon >= s.waitSeconds;
    if (s.wait == detail::WaitKind::Real)
        return engine_->time.unscaledTime - s.waitStart + kWaitEpsilon >= s.waitSeconds;
    return false;
}

std::uint32_t RoutineScheduler::AllocateSlot() {
    if (freeHead_ != kNoSlot) {
        const std::uint32_t index = freeHead_;
        freeHead_ = rest_[index].nextFree;
        rest_[index].nextFree = kNoSlot;
        return index;
    }
    slots_.emplace_back();
    rest_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void RoutineScheduler::Step(std::uint32_t slot) {
    std::coroutine_handle<> leaf;
    {
        Slot& s = slots_[slot];
        s.wait = detail::WaitKind::None;
        s.running = true;
        leaf = s.leaf;
    }
    leaf.resume();
    Slot& s = slots_[slot];  // the step may have grown the slots
    s.running = false;
    // A step that began a wait left its routine suspended on it, so the root's frame, on a line of
    // its own, is looked at only when the step began none.
    if (s.stopped || s.failed || (s.wait == detail::WaitKind::None && rest_[slot].root.done())) Destroy(slot);
}

bool RoutineScheduler::CheckUntil(std::uint32_t slot) {
    const void* test = rest_[slot].test;
    const detail::TestCall call = rest_[slot].call;
    if (!test || !call) return true;
    slots_[slot].running = true;  // the test may stop its own routine: defer that like a step
    bool done = false;
    try {
        done = call(test);
    } catch (const std::exception& e) {
        Fail(slot, e.what());
    } catch (...) {
        Fail(slot, "an unknown exception");
    }
    Slot& s = slots_[slot];
    s.running = false;
    if (s.stopped || s.failed) {
        Destroy(slot);
        return false;
    }
    return done;
}

void RoutineScheduler::Destroy(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    if (s.running) {
        if (!s.stopped) {
            s.stopped = true;
            --active_;
        }
        return;
    }
    if (!s.stopped) --active_;
    SlotRest& r = rest_[slot];
    const Routine::Handle root = r.root;
    r.root = {};
    r.test = nullptr;
    r.call = nullptr;
    s.leaf = {};
    s.owner = nullptr;
    s.wait = detail::WaitKind::None;
    s.live = false;
    s.stopped = false;
    s.failed = false;
    s.generation = NextGeneration(s.generation);
    // The slot joins the free list only after the frame is gone, so that a Start from one of the
    // frame's destructors cannot be handed this slot half-way.
    root.destroy();
    rest_[slot].nextFree = freeHead_;
    freeHead_ = slot;
}

}  // namespace engine

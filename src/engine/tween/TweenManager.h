#pragma once
// Tweens: values that move to a target over time (positions, rotations, scales, any float or vector
// behind a getter and a setter), and sequences of them. Advanced once a frame after the routines.
//
// Tweens live in reused slots with generations, so a handle to a finished tween is stale, never
// dangling. Callbacks may make and kill tweens, themselves included: a killed tween is only marked
// and its slot (with the callback that may still be running) is recycled once no callback is on the
// stack. Slots sit in fixed blocks that never move, so making tweens inside a callback never moves a
// running callback. Advance allocates nothing: every std::function is stored when the tween is made.
//
// What a frame reads of a tween (its clock, values, flags and target) is one cache line, kept with
// the hot lines of the other slots of its block and apart from the callbacks, ids and timelines, so
// a frame over 100,000 tweens streams through 64 bytes a tween and reaches the rest only for those
// with callbacks. Slots are packed kBlockNodes to a block instead of one allocation each (a
// std::deque gives one block to each slot this size).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceRef.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRef.h"

namespace engine {

class Engine;
class Transform;

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Binds the engine whose time drives the tweens and whose log takes warnings. Call once.
    void Attach(Engine& engine);
    /// Once a frame after the routines: moves every tween by this frame's time (scaled, or unscaled
    /// for real-time ones) and runs their callbacks. Tweens made during the call start next frame.
    /// Calls from inside a callback are ignored.
    void Advance();
    /// Drops every tween and sequence without running a callback; their targets are never touched again.
    void Clear();

    // Makers. A tween's time counts from the moment it is made; its start value is read when it
    // starts (after its delay). Durations in seconds; 0 (or less) finishes on the first advance.
    // A null transform, or an empty getter or setter, is refused: the returned ref is a no-op.

    /// World position of `transform` to `worldTo`.
    TweenRef Move(Transform* transform, glm::vec3 worldTo, float duration);
    /// Local position to `localTo`.
    TweenRef LocalMove(Transform* transform, glm::vec3 localTo, float duration);
    /// World euler angles (degrees) to `worldEulerTo`, each axis turning the shorter way.
    TweenRef Rotate(Transform* transform, glm::vec3 worldEulerTo, float duration);
    /// Local euler angles (degrees) to `localEulerTo`, each axis turning the shorter way.
    TweenRef LocalRotate(Transform* transform, glm::vec3 localEulerTo, float duration);
    /// Local scale to `localScaleTo`.
    TweenRef Scale(Transform* transform, glm::vec3 localScaleTo, float duration);
    /// Any float: read with `get` when it starts, written with `set` every frame. `target` is what
    /// Kill(target) matches (may be null: such a tween is killed only by handle or Clear).
    TweenRef Float(const void* target, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration);
    /// Any vector, as Float.
    TweenRef Vector(const void* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                    glm::vec3 to, float duration);
    /// An empty sequence to fill with SequenceRef's Append, Join, Insert...
    SequenceRef Sequence();

    /// Kills every tween whose target is `target` (a Transform* for transform tweens). With complete=true
    /// they jump to their end values and run their completion callbacks (a sequence's and its tweens',
    /// not its timeline callbacks); without, values stay where they are and no callback runs. Returns
    /// how many were killed. Tweens inside a sequence are the sequence's: only the sequence's own
    /// target counts. A null target kills nothing.
    int Kill(const void* target, bool complete = false);
    /// Kills one tween or sequence, as above. Stale handles, and tweens inside a sequence: no-op.
    /// Completing a tween that loops forever ends it at the end of its current loop.
    void Kill(TweenHandle handle, bool complete = false);
    /// True from the making until the tween finishes or is killed (a tween inside a running sequence too).
    bool IsActive(TweenHandle handle) const;
    /// Tweens alive, each sequence and each tween inside one counted.
    int ActiveCount() const { return live_; }

private:
    friend class TweenRef;
    friend class SequenceRef;

    static constexpr std::uint32_t kNone = 0xffffffffu;

    enum class Kind : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Float, Vector, Sequence };
    enum class State : std::uint8_t {
        Free,
        Live,
        Completing,  ///< jumping to its end inside Kill(complete = true)
        Dying        ///< killed or finished; recycled once no callback is on the stack
    };

    /// One part of a sequence's timeline: a tween (child != kNone) or a callback.
    struct Part {
        float start = 0.0f;  ///< seconds from the sequence's start
        std::uint32_t child = kNone;
        std::function<void()> callback;
    };

    /// What a frame reads of a tween, one cache line a slot, packed apart from the rest: a frame over
    /// 100,000 tweens streams through these and reaches the slot's other fields only for callbacks.
    struct alignas(64) Hot {
        double lastTime = -1.0;  ///< own time last rendered at; < 0 before the first render
        double created = 0.0;    ///< the clock it counts from: engine time when made (real for real-time)
        Transform* transform = nullptr;
        glm::vec3 from{0.0f};    ///< read at the start
        glm::vec3 change{0.0f};  ///< from -> end, the shorter way for rotations
        float duration = 0.0f;   ///< of one loop; a sequence's is one pass of its timeline
        float delay = 0.0f;
        int loops = 1;  ///< -1: forever
        Kind kind = Kind::Float;
        std::uint8_t ease = 0;     ///< an Ease
        bool top : 1 = false;      ///< live (or completing) and not inside a sequence
        bool started : 1 = false;  ///< start value read
        bool hasUpdate : 1 = false;
        bool hasComplete : 1 = false;
        bool useCurve : 1 = false;
        bool realTime : 1 = false;
        bool yoyo : 1 = false;  ///< LoopType::Yoyo
    };
    static_assert(sizeof(Hot) == 64, "a tween's per-frame fields fill one cache line");

    struct alignas(64) Node {
        // The callbacks a frame calls share the first line, so that a float tween with an update
        // callback costs one more line, not two.
        std::function<void(float)> setFloat;
        std::function<void()> onUpdate;
        std::function<void(glm::vec3)> setVector;
        std::function<void()> onComplete;
        // Read when made, killed, started or finished.
        std::uint32_t generation = 1;
        std::uint32_t parent = kNone;  ///< the sequence driving this tween
        State state = State::Free;
        bool relative = false;
        std::uint32_t next = kNone;  ///< free list or dying list
        const void* target = nullptr;
        std::uint32_t targetPrev = kNone;  ///< the other slots of this target's bucket, until released
        std::uint32_t targetNext = kNone;
        std::uint64_t serial = 0;    ///< order of making, which Kill(target) keeps
        double createdScaled = 0.0;  ///< engine time when made
        double createdReal = 0.0;
        glm::vec3 to{0.0f};   ///< as asked
        glm::vec3 end{0.0f};  ///< written exactly when it finishes
        AnimationCurve curve;
        std::function<float()> getFloat;
        std::function<glm::vec3()> getVector;
        // Sequences only.
        std::vector<Part> parts;  ///< sorted by start; ties keep the order they were added
        float lastStart = 0.0f;   ///< start of the part added last (where Join puts the next)
    };

    /// The slots: blocks of kBlockNodes that stay where they are once made, each with its hot lines
    /// side by side and the rest after them.
    class NodeStore {
    public:
        static constexpr std::uint32_t kBlockShift = 8;
        static constexpr std::uint32_t kBlockNodes = 1u << kBlockShift;
        Node& operator[](std::uint32_t i) { return blocks_[i >> kBlockShift]->node[i & (kBlockNodes - 1)]; }
        const Node& operator[](std::uint32_t i) const {
            return blocks_[i >> kBlockShift]->node[i & (kBlockNodes - 1)];
        }
        Hot& hot(std::uint32_t i) { return blocks_[i >> kBlockShift]->hot[i & (kBlockNodes - 1)]; }
        const Hot& hot(std::uint32_t i) const {
            return blocks_[i >> kBlockShift]->hot[i & (kBlockNodes - 1)];
        }
        std::uint32_t size() const { return size_; }
        /// Makes the blocks for the first `slots` slots now, so that reaching them takes nothing
        /// from the heap during play.
        void Reserve(std::uint32_t slots) {
            const std::size_t blocks = (static_cast<std::size_t>(slots) + kBlockNodes - 1) >> kBlockShift;
            blocks_.reserve(blocks);
            while (blocks_.size() < blocks) blocks_.push_back(std::make_unique<Block>());
        }
        /// A fresh slot at the end (a new block every kBlockNodes slots).
        void emplace_back() {
            if ((size_ & (kBlockNodes - 1)) == 0 && (size_ >> kBlockShift) == blocks_.size())
                blocks_.push_back(std::make_unique<Block>());
            ++size_;
        }

    private:
        struct Block {
            Hot hot[kBlockNodes];
            Node node[kBlockNodes];
        };
        std::vector<std::unique_ptr<Block>> blocks_;
        std::uint32_t size_ = 0;
    };

    struct Ref {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    /// A top-level tween in the walk's list: its hot line found without going through the blocks,
    /// and what its frame writes through (its transform, or the line of its setter) known without
    /// reading the hot line, so that a walk too large for the caches asks for both at once instead
    /// of waiting on the one to learn the other. `ahead` is only ever a memory hint.
    struct Entry {
        Hot* hot;
        const void* ahead;
        Ref ref;
    };

    // Used by TweenRef and SequenceRef: the node to configure, or null for stale handles.
    Node* Editable(TweenHandle handle);
    Hot& HotAt(std::uint32_t slot) { return nodes_.hot(slot); }
    enum class Placement : std::uint8_t { Append, Join, Insert };
    void AddPart(TweenHandle sequence, TweenHandle tween, Placement placement, float atTime);
    void AddCallback(TweenHandle sequence, std::function<void()> callback);
    void AddInterval(TweenHandle sequence, float seconds);

    TweenRef MakeTransformTween(Kind kind, Transform* transform, glm::vec3 to, float duration);
    std::uint32_t NewNode(Kind kind, const void* target, float duration);
    bool Alive(Ref r) const;
    bool IsTopLevel(Ref r) const;
    static double TotalTime(const Hot& h);
    /// The eased fraction of its change a tween past its delay shows at own time `t`.
    [[gnu::always_inline]] inline float EasedAt(std::uint32_t slot, const Hot& h, double t) const;
    /// What Advance does with a top-level tween this frame, worked out before any callback of the
    /// frame's batch runs. Kept to 16 bytes: the walk writes and reads one for every tween.
    enum class Step : std::uint8_t {
        Skip,      ///< its time has not moved (a time scale of 0): nothing to do
        UnderWay,  ///< started, past its delay, short of its end: only Apply and OnUpdate
        Render     ///< anything else (its start, its end, a delay, a sequence): the full render
    };
    struct Plan {
        double now = 0.0;    ///< own time to render at
        float eased = 0.0f;  ///< for a tween under way
        Step step = Step::Skip;
    };
    static constexpr std::size_t kPlanBatch = 16;
    [[gnu::always_inline]] inline Plan PlanFrame(std::uint32_t slot, const Hot& h, double scaled,
                                                 double real) const;
    /// Plans entries [base, base + batch) of the walk; with `far`, asks memory for the tweens ahead.
    template <bool far>
    void PlanBatch(Plan* plans, std::size_t base, std::size_t batch, std::size_t end, double scaled,
                   double real) const;
    /// Marks whether a slot counts as a live top-level tween, after its state or parent changed.
    void UpdateTop(std::uint32_t slot);

    /// Which callbacks a render runs: playing runs all; completing runs OnUpdate and OnComplete but
    /// not a sequence's timeline callbacks; jumping (a loop rewinding) runs only OnUpdate.
    enum class Mode : std::uint8_t { Play, Complete, Jump };
    void Render(std::uint32_t slot, double t0, double t1, bool starting, Mode mode);
    void RenderTween(std::uint32_t slot, double t0, double t1, bool starting, Mode mode);
    void RenderSequence(std::uint32_t slot, double t0, double t1, bool starting, Mode mode);
    void Pass(std::uint32_t slot, double c0, double c1, bool starting, Mode mode);
    void JumpParts(std::uint32_t slot, double c);
    void StartValues(std::uint32_t slot);
    [[gnu::always_inline]] inline void Apply(std::uint32_t slot, Hot& h, float eased);
    void Complete(std::uint32_t slot);
    void KillNode(std::uint32_t slot);
    void ReleaseDying();
    void Compact();
    void Warn(const char* what);
    /// Slots made at Attach, before the first frame (four blocks).
    static constexpr std::uint32_t kReservedSlots = 1024;
    // Kill(target) looks in one bucket of slots by target instead of walking every tween.
    static constexpr std::uint32_t kTargetBucketShift = 12;
    static constexpr std::uint32_t kTargetBuckets = 1u << kTargetBucketShift;
    static std::uint32_t TargetBucket(const void* target);
    void LinkTarget(std::uint32_t slot);
    void UnlinkTarget(std::uint32_t slot);
    /// Moves a live slot to another target's bucket.
    void Retarget(std::uint32_t slot, const void* target);

    Engine* engine_ = nullptr;
    std::vector<std::uint32_t> targetHeads_;  ///< kTargetBuckets heads, made with the first slot
    std::vector<Ref> killScratch_;            ///< Kill(target)'s matches; keeps its capacity
    std::uint64_t nextSerial_ = 0;
    NodeStore nodes_;
    std::vector<Entry> topLevel_;  ///< top-level tweens in the order they were made
    std::uint32_t freeHead_ = kNone;
    std::uint32_t dyingHead_ = kNone;
    int live_ = 0;
    int depth_ = 0;            ///< > 0 while callbacks may be on the stack
    std::uint64_t edits_ = 0;  ///< settings changes through a handle, which Advance's plans watch for
    bool releasing_ = false;
    bool topLevelDirty_ = false;  ///< an entry of topLevel_ may name a tween no longer top-level
};

}  // namespace engine

#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/EaseCurves.h"

namespace engine {

namespace {

// Engine time is a sum of float frame steps: a one-second tween must end on frame 60 of 1/60 s,
// not on frame 61 because the sum came out a hair short.
constexpr double kTimeEpsilon = 1e-5;
// Durations this short play as 0: dividing by them would blow loop counts up to infinity.
constexpr float kShortestDuration = 1e-6f;
// A forever tween completed by Kill is given this many loops at most.
constexpr double kMostLoops = 1e9;
// How far ahead Advance asks for slots and the transforms behind them.
constexpr std::size_t kPrefetchSlots = 32;
// Below this many tweens the walk's lines are still cached from the frame before.
constexpr std::size_t kPrefetchFrom = 2048;

std::uint32_t NextGeneration(std::uint32_t g) {
    return g == 0xffffffffu ? 1u : g + 1u;
}

/// Seconds from outside: NaN and negatives count as 0.
float Seconds(float s) {
    return s > 0.0f ? s : 0.0f;
}

/// The shorter way from one angle to another, in (-180, 180].
float ShorterTurn(float degrees) {
    // fmod is exact, and within a turn either way it gives the angle back: the library call (a
    // third of a turn's start) only for the rest.
    float d = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return d;
}

/// What SetEulerAngles takes off a world z turn: the parent's world turn, 0 for a root.
float ParentTurn(const Transform& t) {
    return t.parent() ? t.parent()->worldRotationZ() : 0.0f;
}

/// For the whole, non-negative loop numbers it is given: what fmod(loop, 2) >= 1 says, without the
/// library call (halving, flooring and doubling a whole double are exact).
bool IsOdd(double loop) {
    return loop - 2.0 * std::floor(loop * 0.5) >= 1.0;
}

// Below this a non-negative double converts to a 64-bit integer and back exactly, and every whole
// number is representable, so truncating is flooring.
constexpr double kWholeExact = 4503599627370496.0;  // 2^52

/// std::floor for x >= 0, without the library call where the build has no rounding instruction
/// (the software floor was a fifth of a tween's frame). Same result for every input.
double FloorNonNegative(double x) {
    if (x >= 0.0 && x < kWholeExact) return static_cast<double>(static_cast<std::int64_t>(x));
    return std::floor(x);
}

/// IsOdd for a whole loop number from FloorNonNegative.
bool IsOddLoop(double loop) {
    if (loop >= 0.0 && loop < kWholeExact) return (static_cast<std::int64_t>(loop) & 1) != 0;
    return IsOdd(loop);
}

}  // namespace

void TweenManager::Attach(Engine& engine) {
    engine_ = &engine;
    // Room for a game's tweens at their busiest (the sea's turns, the screens' moves and fades, a
    // time attack's pop-ups), made before the first frame: a block made in play would be a frame's
    // 120 KB allocation.
    nodes_.Reserve(kReservedSlots);
    topLevel_.reserve(kReservedSlots);
    killScratch_.reserve(kReservedSlots);
    if (targetHeads_.empty()) targetHeads_.assign(kTargetBuckets, kNone);
}

// ---------------------------------------------------------------------------------------------------
// Makers

TweenRef TweenManager::Move(Transform* transform, glm::vec3 worldTo, float duration) {
    return MakeTransformTween(Kind::Move, transform, worldTo, duration);
}
TweenRef TweenManager::LocalMove(Transform* transform, glm::vec3 localTo, float duration) {
    return MakeTransformTween(Kind::LocalMove, transform, localTo, duration);
}
TweenRef TweenManager::Rotate(Transform* transform, glm::vec3 worldEulerTo, float duration) {
    return MakeTransformTween(Kind::Rotate, transform, worldEulerTo, duration);
}
TweenRef TweenManager::LocalRotate(Transform* transform, glm::vec3 localEulerTo, float duration) {
    return MakeTransformTween(Kind::LocalRotate, transform, localEulerTo, duration);
}
TweenRef TweenManager::Scale(Transform* transform, glm::vec3 localScaleTo, float duration) {
    return MakeTransformTween(Kind::Scale, transform, localScaleTo, duration);
}

TweenRef TweenManager::MakeTransformTween(Kind kind, Transform* transform, glm::vec3 to, float duration) {
    if (!transform) {
        Warn("a transform tween needs a transform; none was made");
        return {};
    }
    const std::uint32_t slot = NewNode(kind, transform, duration);
    Node& n = nodes_[slot];
    nodes_.hot(slot).transform = transform;
    topLevel_.back().ahead = transform;
    n.to = to;
    return TweenRef(this, {slot, n.generation});
}

TweenRef TweenManager::Float(const void* target, std::function<float()> get, std::function<void(float)> set,
                             float to, float duration) {
    if (!get || !set) {
        Warn("a float tween needs a getter and a setter; none was made");
        return {};
    }
    const std::uint32_t slot = NewNode(Kind::Float, target, duration);
    Node& n = nodes_[slot];
    n.getFloat = std::move(get);
    n.setFloat = std::move(set);
    n.to = glm::vec3(to, 0.0f, 0.0f);
    return TweenRef(this, {slot, n.generation});
}

TweenRef TweenManager::Vector(const void* target, std::function<glm::vec3()> get,
                              std::function<void(glm::vec3)> set, glm::vec3 to, float duration) {
    if (!get || !set) {
        Warn("a vector tween needs a getter and a setter; none was made");
        return {};
    }
    const std::uint32_t slot = NewNode(Kind::Vector, target, duration);
    Node& n = nodes_[slot];
    n.getVector = std::move(get);
    n.setVector = std::move(set);
    n.to = to;
    return TweenRef(this, {slot, n.generation});
}

SequenceRef TweenManager::Sequence() {
    const std::uint32_t slot = NewNode(Kind::Sequence, nullptr, 0.0f);  // its duration: the span, 0 yet
    return SequenceRef(this, {slot, nodes_[slot].generation});
}

std::uint32_t TweenManager::NewNode(Kind kind, const void* target, float duration) {
    std::uint32_t slot = freeHead_;
    if (slot != kNone) {
        freeHead_ = nodes_[slot].next;
    } else {
        nodes_.emplace_back();
        slot = nodes_.size() - 1;
    }
    // Released nodes already dropped their functions and parts; the rest is set afresh here, keeping
    // the generation and the capacity of the part list.
    Node& n = nodes_[slot];
    Hot& h = nodes_.hot(slot);
    n.next = kNone;
    n.parent = kNone;
    n.state = State::Live;
    n.relative = false;
    h.kind = kind;
    h.yoyo = false;
    h.ease = static_cast<std::uint8_t>(Ease::OutQuad);
    h.useCurve = false;
    h.realTime = false;
    h.started = false;
    h.hasUpdate = h.hasComplete = false;
    h.loops = 1;
    h.duration = Seconds(duration) < kShortestDuration ? 0.0f : Seconds(duration);
    h.delay = 0.0f;
    n.createdScaled = engine_ ? engine_->time.time : 0.0;
    n.createdReal = engine_ ? engine_->time.unscaledTime : 0.0;
    h.created = n.createdScaled;
    h.lastTime = -1.0;
    n.target = target;
    n.serial = nextSerial_++;
    LinkTarget(slot);
    h.transform = nullptr;
    n.to = n.end = h.from = h.change = glm::vec3(0.0f);
    n.lastStart = 0.0f;
    UpdateTop(slot);
    // Kills leave their entries for the next walk to drop (dropping them at each kill made killing
    // 50,000 of 100,000 tweens one by one take 50,000 passes over the list); they are dropped here
    // before the list would grow instead, so that it grows only for tweens alive.
    if (topLevel_.size() == topLevel_.capacity()) Compact();
    const void* ahead = &n.setFloat;  // the line of a float tween's setter and update callback
    if (kind == Kind::Vector) ahead = &n.setVector;
    topLevel_.push_back({&h, ahead, {slot, n.generation}});
    ++live_;
    return slot;
}

// ---------------------------------------------------------------------------------------------------
// Sequence building (through SequenceRef)

void TweenManager::AddPart(TweenHandle sequence, TweenHandle tween, Placement placement, float atTime) {
    Node* seq = Editable(sequence);
    if (!seq || nodes_.hot(sequence.slot()).kind != Kind::Sequence) return;
    Hot& seqHot = nodes_.hot(sequence.slot());
    if (seqHot.lastTime >= 0.0) {
        Warn("a sequence that has started takes no new parts");
        return;
    }
    Node* child = Editable(tween);
    if (!child) {
        Warn("only a live tween can join a sequence");
        return;
    }
    Hot& childHot = nodes_.hot(tween.slot());
    if (child->parent != kNone) {
        Warn("a tween can be in one sequence only");
        return;
    }
    if (childHot.lastTime >= 0.0) {
        Warn("a tween that has started on its own cannot join a sequence");
        return;
    }
    for (std::uint32_t s = sequence.slot(); s != kNone; s = nodes_[s].parent) {
        if (s == tween.slot()) {
            Warn("a sequence cannot hold itself");
            return;
        }
    }
    if (childHot.loops < 0) {
        Warn("a tween that loops forever plays once inside a sequence");
        childHot.loops = 1;
    }
    float start = seqHot.duration;
    if (placement == Placement::Join) start = seq->lastStart;
    if (placement == Placement::Insert) start = Seconds(atTime);
    child->parent = sequence.slot();
    UpdateTop(tween.slot());
    topLevelDirty_ = true;  // its entry leaves the top level

    Part part;
    part.start = start;
    part.child = tween.slot();
    const auto at = std::upper_bound(seq->parts.begin(), seq->parts.end(), start,
                                     [](float s, const Part& p) { return s < p.start; });
    seq->parts.insert(at, std::move(part));
    seq->lastStart = start;
    seqHot.duration = std::max(seqHot.duration, start + static_cast<float>(TotalTime(childHot)));
}

void TweenManager::AddCallback(TweenHandle sequence, std::function<void()> callback) {
    Node* seq = Editable(sequence);
    if (!seq || nodes_.hot(sequence.slot()).kind != Kind::Sequence || !callback) return;
    const Hot& seqHot = nodes_.hot(sequence.slot());
    if (seqHot.lastTime >= 0.0) {
        Warn("a sequence that has started takes no new parts");
        return;
    }
    Part part;
    part.start = seqHot.duration;
    part.callback = std::move(callback);
    seq->parts.push_back(std::move(part));  // at the end: nothing starts later than the span
    seq->lastStart = seqHot.duration;
}

void TweenManager::AddInterval(TweenHandle sequence, float seconds) {
    Node* seq = Editable(sequence);
    if (!seq || nodes_.hot(sequence.slot()).kind != Kind::Sequence) return;
    Hot& seqHot = nodes_.hot(sequence.slot());
    if (seqHot.lastTime >= 0.0) {
        Warn("a sequence that has started takes no new parts");
        return;
    }
    seq->lastStart = seqHot.duration;
    seqHot.duration += Seconds(seconds);
}

// ---------------------------------------------------------------------------------------------------
// The frame

inline float TweenManager::EasedAt(std::uint32_t slot, const Hot& h, double t) const {
    const double length = h.duration;
    const bool forever = h.loops < 0 && length > 0.0;
    const double loops = h.loops < 1 ? 1.0 : static_cast<double>(h.loops);
    double loop = loops - 1.0;
    double fraction = 1.0;
    if (length > 0.0) {
        const double x = (t - h.delay) / length;
        if (forever || x < loops) {
            loop = FloorNonNegative(x);
            fraction = x - loop;
        }
    }
    // Picked by index, not by a branch: which way a yoyo plays differs from tween to tween, and a
    // guessed branch missed half the time.
    const double ways[2] = {fraction, 1.0 - fraction};
    const float p = static_cast<float>(ways[h.yoyo && IsOddLoop(loop) ? 1 : 0]);
    return h.useCurve ? nodes_[slot].curve.Evaluate(p) : ease_detail::At(static_cast<Ease>(h.ease), p);
}

inline void TweenManager::Apply(std::uint32_t slot, Hot& h, float eased) {
    glm::vec3 v = h.from + h.change * eased;
    if (eased == 1.0f) v = nodes_[slot].end;  // exact, whatever the rounding of from + change
    if (eased == 0.0f) v = h.from;
    const unsigned kind = static_cast<unsigned>(h.kind);
    Transform* t = h.transform;
    if (kind <= static_cast<unsigned>(Kind::Scale)) {
        // A root's world position is its local one, written here as SetPosition writes it, and a
        // root's world turn is its local one (less a parent's turn of 0, which leaves every bit of
        // the angle as it is), without a call into the scene for each tween. The five kinds then
        // differ only in the field they write, picked from a table rather than by a branch: in a
        // mix of kinds a switch here missed its guess for most tweens.
        constexpr unsigned kUnderParent =
            1u << static_cast<unsigned>(Kind::Move) | 1u << static_cast<unsigned>(Kind::Rotate);
        if (!((kUnderParent >> kind) & 1u) || !t->parent()) {
            static constexpr glm::vec3 Transform::*kField[] = {
                &Transform::localPosition, &Transform::localPosition, &Transform::localEulerAngles,
                &Transform::localEulerAngles, &Transform::localScale};
            t->*kField[kind] = v;
        } else if (h.kind == Kind::Move) {
            t->SetPosition(v);
        } else {
            t->localEulerAngles = {v.x, v.y, v.z - ParentTurn(*t)};
        }
        return;
    }
    if (h.kind == Kind::Float)
        nodes_[slot].setFloat(v.x);
    else if (h.kind == Kind::Vector)
        nodes_[slot].setVector(v);
}

inline TweenManager::Plan TweenManager::PlanFrame(std::uint32_t slot, const Hot& h, double scaled,
                                                  double real) const {
    Plan p;
    double now = (h.realTime ? real : scaled) - h.created;
    if (!(now > 0.0)) now = 0.0;
    // TotalTime, and whether this frame reaches it. A total is never NaN (durations, delays and loop
    // counts are clamped when set), so "finite" is "below infinity".
    const double length = h.duration;
    const bool forever = h.loops < 0 && length > 0.0;
    const double loops = h.loops < 1 ? 1.0 : static_cast<double>(h.loops);
    bool ends = false;
    if (!forever) {
        const double total = h.delay + loops * length;
        if (total < std::numeric_limits<double>::infinity() && now + kTimeEpsilon >= total) {
            now = total;
            ends = true;
        }
    }
    p.now = now;
    // A time scale of 0: Step::Skip. Before its first render a tween's last time is -1, which no
    // time (never below 0) equals.
    if (now == h.lastTime) return p;
    // The common frame of a tween under way, as RenderTween plays it: no start value to read, no
    // completion, no finish.
    if (ends || !h.started || h.kind == Kind::Sequence || now < h.delay) {
        p.step = Step::Render;
        return p;
    }
    p.step = Step::UnderWay;
    // EasedAt, knowing the length is above 0 (a tween of no length ends where it starts).
    const double x = (now - h.delay) / length;
    double loop = loops - 1.0;
    double fraction = 1.0;
    if (forever || x < loops) {
        loop = FloorNonNegative(x);
        fraction = x - loop;
    }
    const double ways[2] = {fraction, 1.0 - fraction};
    const float at = static_cast<float>(ways[h.yoyo && IsOddLoop(loop) ? 1 : 0]);
    p.eased = h.useCurve ? nodes_[slot].curve.Evaluate(at) : ease_detail::At(static_cast<Ease>(h.ease), at);
    return p;
}

template <bool far>
void TweenManager::PlanBatch(Plan* plans, std::size_t base, std::size_t batch, std::size_t end, double scaled,
                             double real) const {
    const Entry* entries = topLevel_.data();
    for (std::size_t i = 0; i < batch; ++i) {
        const std::size_t k = base + i;
        if constexpr (far) {
            // 100,000 tweens do not fit a cache: ask for the hot lines and what the tweens write
            // through some tweens ahead, both from the list, so that the walk waits on neither. Only
            // hints: nothing is read through them.
            if (k + kPrefetchSlots < end) {
                const Entry& ahead = entries[k + kPrefetchSlots];
                __builtin_prefetch(ahead.hot);
                // A transform's local values and its parent are its first 56 bytes, which may
                // straddle two lines: asking for their first and last byte fetches the second line
                // only when they do (the byte after them fetched a line unread for a quarter of
                // the transforms). A setter's line holds the update callback too.
                __builtin_prefetch(ahead.ahead, 1);
                __builtin_prefetch(static_cast<const char*>(ahead.ahead) + 55, 1);
            }
        }
        plans[i] = PlanFrame(entries[k].ref.slot, *entries[k].hot, scaled, real);
    }
}

void TweenManager::Advance() {
    if (!engine_ || depth_ > 0) return;
    // With the list compacted, every entry the walk meets was a live top-level tween when it began,
    // and no slot is recycled before it ends: an entry's hot flag alone says whether it still is.
    Compact();
    ++depth_;
    const double scaled = engine_->time.time;
    const double real = engine_->time.unscaledTime;
    // Tweens made by callbacks during this walk are past `count`: they start next frame. Nothing
    // leaves the list before the walk ends, but a callback's new tween may move it.
    const std::size_t count = topLevel_.size();
    // A few thousand tweens stay in the caches from frame to frame (the sea's two hundred turns):
    // asking for them ahead only costs instructions.
    const bool far = count > kPrefetchFrom;
    // A batch of tweens is planned first, then played in order. The plans run no callback and write
    // nothing, so the divisions and eases of a batch overlap instead of waiting on each other; a
    // plan stays true while its tween lives unless a callback changed a tween's settings, and then
    // the rest of the batch is planned again.
    Plan plans[kPlanBatch];
    for (std::size_t base = 0; base < std::min(count, topLevel_.size()); base += kPlanBatch) {
        const std::size_t end = std::min(count, topLevel_.size());
        const std::size_t batch = std::min(kPlanBatch, end - base);
        if (far)
            PlanBatch<true>(plans, base, batch, end, scaled, real);
        else
            PlanBatch<false>(plans, base, batch, end, scaled, real);
        const std::uint64_t edits = edits_;
        // The list only grows during the walk (a callback's Compact and Clear leave it be), so
        // [base, base + batch) stays inside it; the guard costs a compare of two pointers.
        for (std::size_t i = 0; i < batch; ++i) {
            const Entry* at = topLevel_.data() + base + i;
            if (at >= topLevel_.data() + topLevel_.size()) break;
            const Entry e = *at;
            Hot& h = *e.hot;
            if (!h.top) continue;
            const Plan p = edits_ == edits ? plans[i] : PlanFrame(e.ref.slot, h, scaled, real);
            if (p.step == Step::UnderWay) {
                h.lastTime = p.now;
                Apply(e.ref.slot, h, p.eased);
                if (h.hasUpdate && h.top) nodes_[e.ref.slot].onUpdate();
                continue;
            }
            if (p.step == Step::Skip) continue;
            const double total = TotalTime(h);
            const bool first = h.lastTime < 0.0;
            Render(e.ref.slot, first ? 0.0 : h.lastTime, p.now, first, Mode::Play);
            if (std::isfinite(total) && p.now >= total && Alive(e.ref)) KillNode(e.ref.slot);
        }
    }
    --depth_;
    ReleaseDying();
    Compact();
}

// Rendering: every tween is a pure function of its own time (from 0 to its total, delay included),
// given the start values it read. A sequence renders its parts at their own times. `starting` says
// the render begins exactly at the start of a pass, so that events at that instant fire too.

void TweenManager::Render(std::uint32_t slot, double t0, double t1, bool starting, Mode mode) {
    if (nodes_.hot(slot).kind == Kind::Sequence)
        RenderSequence(slot, t0, t1, starting, mode);
    else
        RenderTween(slot, t0, t1, starting, mode);
}

void TweenManager::RenderTween(std::uint32_t slot, double t0, double t1, bool starting, Mode mode) {
    Node& n = nodes_[slot];  // stays put while callbacks make tweens
    Hot& h = nodes_.hot(slot);
    const Ref self{slot, n.generation};
    h.lastTime = t1;  // first, so that a callback that kills or completes this tween sees where it is
    if (t1 < h.delay) {
        if (!h.started) return;
        Apply(slot, h, 0.0f);  // rewound into its delay by a looping sequence
    } else {
        if (!h.started) {
            StartValues(slot);
            if (!Alive(self)) return;
        }
        Apply(slot, h, EasedAt(slot, h, t1));
    }
    if (!Alive(self)) return;
    if (h.hasUpdate) {
        n.onUpdate();
        if (!Alive(self)) return;
    }
    if (mode == Mode::Jump || !h.hasComplete) return;
    const double total = TotalTime(h);
    if (std::isfinite(total) && t1 >= total && (t0 < total || starting)) n.onComplete();
}

void TweenManager::RenderSequence(std::uint32_t slot, double t0, double t1, bool starting, Mode mode) {
    Node& n = nodes_[slot];
    Hot& h = nodes_.hot(slot);
    const Ref self{slot, n.generation};
    h.lastTime = t1;
    double a = t0 - h.delay;
    const double b = t1 - h.delay;
    if (b < 0.0) {
        if (h.started) JumpParts(slot, 0.0);  // rewound into its delay by a looping parent
        return;
    }
    if (a < 0.0) {
        a = 0.0;
        starting = true;
    }
    h.started = true;

    const double span = h.duration;
    if (span <= 0.0) {
        // A timeline without length: everything in it happens at once.
        if (mode == Mode::Jump)
            JumpParts(slot, 0.0);
        else
            Pass(slot, 0.0, 0.0, starting, mode);
    } else {
        const bool forever = h.loops < 0;
        const double loops = h.loops < 1 ? 1.0 : static_cast<double>(h.loops);
        const auto backward = [&](double loop) { return h.yoyo && IsOdd(loop); };
        // Own time -> (loop, time on the timeline).
        const auto locate = [&](double x, double& loop) {
            loop = std::floor(x / span);
            double into = x - loop * span;
            if (!forever && loop >= loops) {
                loop = loops - 1.0;
                into = span;
            }
            return backward(loop) ? span - into : into;
        };
        double la = 0.0;
        double lb = 0.0;
        const double ca = locate(a, la);
        const double cb = locate(b, lb);
        if (mode == Mode::Jump) {
            JumpParts(slot, cb);
        } else if (la == lb) {
            Pass(slot, ca, cb, starting, mode);
        } else {
            // Finish the loop it was in, in the direction time moves, then enter the new loop at its
            // edge. A frame spanning whole loops skips their callbacks rather than replaying them.
            const bool ahead = lb > la;
            const double leave = ahead != backward(la) ? span : 0.0;
            Pass(slot, ca, leave, starting, mode);
            if (!Alive(self)) return;
            const double enter = ahead != backward(lb) ? 0.0 : span;
            const bool rewound = enter != leave;  // restart loops jump back; yoyo loops turn round
            if (rewound) {
                JumpParts(slot, enter);
                if (!Alive(self)) return;
            }
            Pass(slot, enter, cb, rewound, mode);
        }
    }
    if (!Alive(self)) return;
    const double total = TotalTime(h);
    if (mode != Mode::Jump && h.hasComplete && std::isfinite(total) && t1 >= total &&
        (t0 < total || starting))
        n.onComplete();
}

// Timeline callbacks run when played forward only: a yoyo loop playing back does not replay them.
void TweenManager::Pass(std::uint32_t slot, double c0, double c1, bool starting, Mode mode) {
    Node& n = nodes_[slot];
    const Ref self{slot, n.generation};
    // A started sequence takes no new parts, so the list holds still under the walk.
    const std::size_t count = n.parts.size();
    if (c1 >= c0) {
        for (std::size_t i = 0; i < count; ++i) {
            const Part& part = n.parts[i];
            const double s = part.start;
            const bool reached = (c0 < s && s <= c1) || (starting && s == c0);
            if (part.child == kNone) {
                if (reached && mode == Mode::Play) part.callback();
            } else {
                const Hot& c = nodes_.hot(part.child);
                if (c.lastTime < 0.0 && c1 < s) continue;  // not reached yet
                const double total = TotalTime(c);
                const double from = std::clamp(c0 - s, 0.0, total);
                const double to = std::clamp(c1 - s, 0.0, total);
                if (c.lastTime == to) continue;  // finished parts are not written again
                Render(part.child, from, to, reached, mode);
            }
            if (!Alive(self)) return;
        }
    } else {
        for (std::size_t i = count; i-- > 0;) {
            const Part& part = n.parts[i];
            if (part.child == kNone) continue;
            const double s = part.start;
            const Hot& c = nodes_.hot(part.child);
            if (c.lastTime < 0.0) continue;  // never reached
            const double total = TotalTime(c);
            const double to = std::clamp(c1 - s, 0.0, total);
            if (c.lastTime == to) continue;
            Render(part.child, std::clamp(c0 - s, 0.0, total), to, false, mode);
            if (!Alive(self)) return;
        }
    }
}

void TweenManager::JumpParts(std::uint32_t slot, double c) {
    Node& n = nodes_[slot];
    const Ref self{slot, n.generation};
    const std::size_t count = n.parts.size();
    // Rewind the parts that start after `c`, latest first, then set the rest in timeline order: where
    // two parts write the same value, the one that started last wins, as when playing.
    for (std::size_t i = count; i-- > 0;) {
        const Part& part = n.parts[i];
        if (part.child == kNone || part.start <= c) continue;
        const Hot& child = nodes_.hot(part.child);
        if (child.lastTime <= 0.0) continue;
        Render(part.child, child.lastTime, 0.0, false, Mode::Jump);
        if (!Alive(self)) return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Part& part = n.parts[i];
        if (part.child == kNone || part.start > c) continue;
        const Hot& child = nodes_.hot(part.child);
        const double to = std::clamp(c - part.start, 0.0, TotalTime(child));
        if (child.lastTime == to) continue;
        Render(part.child, std::max(child.lastTime, 0.0), to, false, Mode::Jump);
        if (!Alive(self)) return;
    }
}

void TweenManager::StartValues(std::uint32_t slot) {
    Node& n = nodes_[slot];
    Hot& h = nodes_.hot(slot);
    glm::vec3 from(0.0f);
    switch (h.kind) {
        case Kind::Move:
            from = h.transform->position();
            break;
        case Kind::LocalMove:
            from = h.transform->localPosition;
            break;
        case Kind::Rotate: {
            const Transform& t = *h.transform;
            from = {Transform::WrapDegrees(t.localEulerAngles.x),
                    Transform::WrapDegrees(t.localEulerAngles.y), Transform::WrapDegrees(t.worldRotationZ())};
            break;
        }
        case Kind::LocalRotate:
            from = h.transform->localEulerAngles;
            break;
        case Kind::Scale:
            from = h.transform->localScale;
            break;
        case Kind::Float:
            from = glm::vec3(n.getFloat(), 0.0f, 0.0f);
            break;
        case Kind::Vector:
            from = n.getVector();
            break;
        case Kind::Sequence:
            break;
    }
    h.from = from;
    h.started = true;
    if (h.kind == Kind::Rotate || h.kind == Kind::LocalRotate) {
        if (n.relative) {
            h.change = n.to;
            n.end = from + n.to;
        } else {
            // 10 -> 330 turns by -40, not +320; the end is written as asked.
            h.change = glm::vec3(ShorterTurn(n.to.x - from.x), ShorterTurn(n.to.y - from.y),
                                 ShorterTurn(n.to.z - from.z));
            n.end = n.to;
        }
    } else {
        n.end = n.relative ? from + n.to : n.to;
        h.change = n.end - from;
    }
}

// ---------------------------------------------------------------------------------------------------
// Killing

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    ++depth_;
    int killed = 0;
    // Only the tweens that exist now: a completion callback that chains a new tween on the same
    // target keeps it. They are taken in the order they were made, as a walk of every tween would
    // meet them, so their completion callbacks run in that order. The scratch list is a local copy
    // while in use: a callback may call Kill(target) again.
    std::vector<Ref> matches = std::move(killScratch_);
    matches.clear();
    if (!targetHeads_.empty()) {
        for (std::uint32_t s = targetHeads_[TargetBucket(target)]; s != kNone; s = nodes_[s].targetNext) {
            const Ref r{s, nodes_[s].generation};
            if (nodes_[s].target == target && IsTopLevel(r) && nodes_[s].state == State::Live)
                matches.push_back(r);
        }
    }
    std::sort(matches.begin(), matches.end(),
              [this](const Ref& a, const Ref& b) { return nodes_[a.slot].serial < nodes_[b.slot].serial; });
    for (const Ref r : matches) {
        // An earlier one's callbacks may have killed it, or made it part of a sequence.
        if (!IsTopLevel(r) || nodes_[r.slot].state != State::Live) continue;
        if (complete) Complete(r.slot);
        if (Alive(r)) KillNode(r.slot);
        ++killed;
    }
    matches.clear();
    if (matches.capacity() > killScratch_.capacity()) killScratch_ = std::move(matches);
    --depth_;
    ReleaseDying();
    return killed;
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
    const Ref r{handle.slot(), handle.generation()};
    if (!handle.valid() || !IsTopLevel(r) || nodes_[r.slot].state != State::Live) return;
    ++depth_;
    if (complete) Complete(r.slot);
    if (Alive(r)) KillNode(r.slot);
    --depth_;
    ReleaseDying();
}

void TweenManager::Complete(std::uint32_t slot) {
    nodes_[slot].state = State::Completing;  // a second Kill from its own callbacks is then a no-op
    Hot& h = nodes_.hot(slot);
    const bool first = h.lastTime < 0.0;
    const double t0 = first ? 0.0 : h.lastTime;
    if (!std::isfinite(TotalTime(h))) {
        // Forever: end at the end of the loop it is in, as if that were the last.
        const double length = h.duration;
        const double loop = t0 > h.delay ? std::floor((t0 - h.delay) / length) : 0.0;
        h.loops = static_cast<int>(std::min(loop + 1.0, kMostLoops));
    }
    Render(slot, t0, std::max(TotalTime(h), t0), first, Mode::Complete);
}

void TweenManager::KillNode(std::uint32_t slot) {
    Node& n = nodes_[slot];
    if (n.state != State::Live && n.state != State::Completing) return;
    n.state = State::Dying;
    n.generation = NextGeneration(n.generation);
    UpdateTop(slot);
    topLevelDirty_ = true;
    --live_;
    n.next = dyingHead_;
    dyingHead_ = slot;
    for (const Part& part : n.parts)
        if (part.child != kNone) KillNode(part.child);
}

void TweenManager::Clear() {
    for (std::uint32_t slot = 0; slot < nodes_.size(); ++slot) KillNode(slot);
    if (depth_ == 0) {
        ReleaseDying();
        topLevel_.clear();
    }
}

void TweenManager::ReleaseDying() {
    if (releasing_ || depth_ > 0) return;
    releasing_ = true;
    while (dyingHead_ != kNone) {
        const std::uint32_t slot = dyingHead_;
        Node& n = nodes_[slot];
        dyingHead_ = n.next;
        // Dropping the functions runs the destructors of what they captured. Most tweens hold one
        // or two of the six (a turn none), and an empty one is left as it is.
        const auto drop = [](auto& f) {
            if (f) f = nullptr;
        };
        drop(n.getFloat);
        drop(n.setFloat);
        drop(n.getVector);
        drop(n.setVector);
        drop(n.onComplete);
        drop(n.onUpdate);
        Hot& h = nodes_.hot(slot);
        h.hasComplete = h.hasUpdate = false;
        n.parts.clear();
        n.curve.keys.clear();
        h.transform = nullptr;
        UnlinkTarget(slot);
        n.target = nullptr;
        n.state = State::Free;
        UpdateTop(slot);
        n.next = freeHead_;
        freeHead_ = slot;
    }
    releasing_ = false;
}

void TweenManager::Compact() {
    // Nothing died and nothing joined a sequence: every entry is still a live top-level tween.
    if (depth_ > 0 || !topLevelDirty_) return;
    topLevelDirty_ = false;
    topLevel_.erase(std::remove_if(topLevel_.begin(), topLevel_.end(),
                                   [this](const Entry& e) { return !IsTopLevel(e.ref); }),
                    topLevel_.end());
}

// ---------------------------------------------------------------------------------------------------
// Queries and helpers

bool TweenManager::IsActive(TweenHandle handle) const {
    const Ref r{handle.slot(), handle.generation()};
    return handle.valid() && Alive(r) && nodes_[r.slot].state == State::Live;
}

bool TweenManager::Alive(Ref r) const {
    if (r.slot >= nodes_.size()) return false;
    const Node& n = nodes_[r.slot];
    return n.generation == r.generation && (n.state == State::Live || n.state == State::Completing);
}

bool TweenManager::IsTopLevel(Ref r) const {
    return Alive(r) && nodes_[r.slot].parent == kNone;
}

double TweenManager::TotalTime(const Hot& h) {
    const double length = h.duration;
    if (h.loops < 0 && length > 0.0) return std::numeric_limits<double>::infinity();
    const double loops = h.loops < 1 ? 1.0 : static_cast<double>(h.loops);
    return h.delay + loops * length;
}

void TweenManager::UpdateTop(std::uint32_t slot) {
    const Node& n = nodes_[slot];
    nodes_.hot(slot).top = (n.state == State::Live || n.state == State::Completing) && n.parent == kNone;
}

TweenManager::Node* TweenManager::Editable(TweenHandle handle) {
    const Ref r{handle.slot(), handle.generation()};
    if (!handle.valid() || !Alive(r) || nodes_[r.slot].state != State::Live) return nullptr;
    ++edits_;  // the caller may change how the tween plays: Advance's plans for this frame are stale
    return &nodes_[r.slot];
}

std::uint32_t TweenManager::TargetBucket(const void* target) {
    // Targets are objects at least 8 bytes apart; a multiplicative hash spreads their addresses.
    const std::uint64_t a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target)) >> 3;
    return static_cast<std::uint32_t>((a * 0x9e3779b97f4a7c15ull) >> (64 - kTargetBucketShift));
}

void TweenManager::LinkTarget(std::uint32_t slot) {
    Node& n = nodes_[slot];
    n.targetPrev = n.targetNext = kNone;
    if (!n.target) return;  // killed only by handle or Clear
    if (targetHeads_.empty()) targetHeads_.assign(kTargetBuckets, kNone);
    std::uint32_t& head = targetHeads_[TargetBucket(n.target)];
    n.targetNext = head;
    if (head != kNone) nodes_[head].targetPrev = slot;
    head = slot;
}

void TweenManager::UnlinkTarget(std::uint32_t slot) {
    Node& n = nodes_[slot];
    if (!n.target || targetHeads_.empty()) return;
    if (n.targetPrev != kNone)
        nodes_[n.targetPrev].targetNext = n.targetNext;
    else
        targetHeads_[TargetBucket(n.target)] = n.targetNext;
    if (n.targetNext != kNone) nodes_[n.targetNext].targetPrev = n.targetPrev;
    n.targetPrev = n.targetNext = kNone;
}

void TweenManager::Retarget(std::uint32_t slot, const void* target) {
    UnlinkTarget(slot);
    nodes_[slot].target = target;
    LinkTarget(slot);
}

void TweenManager::Warn(const char* what) {
    if (engine_) engine_->log.Warning(std::string("Tween: ") + what);
}

}  // namespace engine

// Tweens: eases, start values, rotations the shorter way, killing, sequences, real time and curves.

#include <gtest/gtest.h>

#include <tweeny/easing.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

using engine::AnimationCurve;
using engine::Ease;
using engine::LoopType;
using engine::TweenHandle;

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Scene& scene = engine.NewScene("t");
    engine::GameObject* object = scene.CreateObject("mover");
    engine::Transform* t = object->transform();
    engine::TweenManager& tweens = engine.tweens;
    float value = 0.0f;  // what FloatTo moves

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    engine::TweenRef FloatTo(float to, float duration) {
        return tweens.Float(
            &value, [this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
};

struct EaseCase {
    Ease ease;
    float (*reference)(float);
    const char* name;
};

#define EASE_CASE(ours, theirs)                                                              \
    {                                                                                        \
        Ease::ours, [](float p) { return tweeny::easing::theirs.run(p, 0.0f, 1.0f); }, #ours \
    }

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndFollowsTweenyBetween) {
    const EaseCase cases[] = {
        EASE_CASE(Linear, linear),
        EASE_CASE(InQuad, quadraticIn),
        EASE_CASE(OutQuad, quadraticOut),
        EASE_CASE(InOutQuad, quadraticInOut),
        EASE_CASE(InCubic, cubicIn),
        EASE_CASE(OutCubic, cubicOut),
        EASE_CASE(InOutCubic, cubicInOut),
        EASE_CASE(InQuart, quarticIn),
        EASE_CASE(OutQuart, quarticOut),
        EASE_CASE(InOutQuart, quarticInOut),
        EASE_CASE(InQuint, quinticIn),
        EASE_CASE(OutQuint, quinticOut),
        EASE_CASE(InOutQuint, quinticInOut),
        EASE_CASE(InSine, sinusoidalIn),
        EASE_CASE(OutSine, sinusoidalOut),
        EASE_CASE(InOutSine, sinusoidalInOut),
        EASE_CASE(InExpo, exponentialIn),
        EASE_CASE(OutExpo, exponentialOut),
        EASE_CASE(InOutExpo, exponentialInOut),
        EASE_CASE(InCirc, circularIn),
        EASE_CASE(OutCirc, circularOut),
        EASE_CASE(InOutCirc, circularInOut),
        EASE_CASE(InBack, backIn),
        EASE_CASE(OutBack, backOut),
        EASE_CASE(InOutBack, backInOut),
        EASE_CASE(InElastic, elasticIn),
        EASE_CASE(OutElastic, elasticOut),
        EASE_CASE(InOutElastic, elasticInOut),
        EASE_CASE(InBounce, bounceIn),
        EASE_CASE(OutBounce, bounceOut),
        EASE_CASE(InOutBounce, bounceInOut),
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(Ease::InOutBounce) + 1) << "one row per ease";
    for (const EaseCase& c : cases) {
        EXPECT_EQ(engine::EvaluateEase(c.ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(engine::EvaluateEase(c.ease, 1.0f), 1.0f) << c.name;
        EXPECT_EQ(engine::EvaluateEase(c.ease, -0.5f), 0.0f) << c.name << " clamps below";
        EXPECT_EQ(engine::EvaluateEase(c.ease, 1.5f), 1.0f) << c.name << " clamps above";
        for (float p : {0.25f, 0.5f, 0.8f})
            EXPECT_FLOAT_EQ(engine::EvaluateEase(c.ease, p), c.reference(p)) << c.name << " at " << p;
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartValueIsReadAfterTheDelay) {
    int completed = 0;
    const TweenHandle h = FloatTo(10.0f, 1.0f).SetDelay(0.5f).OnComplete([&] { ++completed; });
    Frames(10);
    EXPECT_EQ(value, 0.0f);
    value = 4.0f;  // changed during the delay: the tween starts from here
    Frames(50);    // 0.5 s into the tween proper
    EXPECT_NEAR(value, 4.0f + 6.0f * 0.75f, 1e-3f) << "out-quad at half time is 3/4 of the way";
    Frames(30);
    EXPECT_EQ(value, 10.0f) << "lands exactly on frame 90";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweens.IsActive(h));

    object->SetActive(false);  // an inactive target still moves
    FloatTo(3.0f, 0.0f).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(value, 3.0f) << "a zero-length tween completes on its first advance";
    EXPECT_EQ(completed, 2);
    const TweenHandle mover = tweens.Move(t, {2, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_EQ(t->position().x, 2.0f);
    EXPECT_FALSE(tweens.IsActive(mover));
}

TEST_F(TweenTest, RotationTurnsEachAxisTheShorterWay) {
    struct Case {
        float from, to, halfway;
    };
    const Case cases[] = {{10, 330, 350}, {350, 10, 0}, {0, 90, 45}, {270, 0, 315}, {-30, 30, 0}};
    for (const Case& c : cases) {
        t->localEulerAngles = {0, 0, c.from};
        tweens.Rotate(t, {0, 0, c.to}, 1.0f).SetEase(Ease::Linear);
        Frames(30);
        const float z = t->eulerAngles().z;
        EXPECT_NEAR(std::min(std::abs(z - c.halfway), 360 - std::abs(z - c.halfway)), 0.0f, 0.05f)
            << c.from << " -> " << c.to << " halfway at " << z;
        Frames(30);
        EXPECT_NEAR(t->eulerAngles().z, engine::Transform::WrapDegrees(c.to), 1e-3f)
            << c.from << " -> " << c.to;
    }

    // Under a turned parent the world angle is what turns the shorter way.
    engine::GameObject* child = scene.CreateObject("child", object);
    t->localEulerAngles = {0, 0, 100};
    child->transform()->localEulerAngles = {0, 0, -90};  // world 10
    tweens.Rotate(child->transform(), {0, 0, 330}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(child->transform()->localEulerAngles.z, -110.0f, 0.05f);

    // A relative turn is taken as given: a full spin is not a no-op.
    t->localEulerAngles = {0, 0, 0};
    tweens.LocalRotate(t, {0, 0, 360}, 1.0f).SetEase(Ease::Linear).SetRelative();
    Frames(30);
    EXPECT_NEAR(t->localEulerAngles.z, 180.0f, 0.05f);
}

TEST_F(TweenTest, AWorldTurnUnderTurnedParentsIsWrittenAsTheTransformsSettersWriteIt) {
    // Two chains alike: the tween turns one leaf, the test turns the other through the transform's
    // own getter and setter, and the bits must agree. The parents' awkward turns round differently
    // when summed in another order; angles past a whole turn either way need the wrap's remainder.
    struct Chain {
        engine::Transform* top;
        engine::Transform* leaf;
    };
    const auto make = [&] {
        engine::Transform* top = scene.CreateObject("top")->transform();
        engine::Transform* mid = scene.CreateObject("mid", top->gameObject())->transform();
        engine::Transform* leaf = scene.CreateObject("leaf", mid->gameObject())->transform();
        top->localEulerAngles.z = 33.3f;
        mid->localEulerAngles.z = -170.7f;
        leaf->localEulerAngles = {-30.1f, 400.2f, 725.3f};
        return Chain{top, leaf};
    };
    const Chain tweened = make();
    const Chain reference = make();
    const glm::vec3 to{10.3f, -20.7f, -1000.1f};
    tweens.Rotate(tweened.leaf, to, 1.0f).SetEase(Ease::Linear);
    const glm::vec3 from = reference.leaf->eulerAngles();
    glm::vec3 change;
    for (int axis = 0; axis < 3; ++axis) {
        float d = std::fmod(to[axis] - from[axis], 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        change[axis] = d;
    }
    for (int quarter = 1; quarter <= 4; ++quarter) {
        engine.RunFrame(0.25);  // quarters of a second: the linear fraction is exact
        reference.leaf->SetEulerAngles(quarter == 4 ? to : from + change * (0.25f * float(quarter)));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(tweened.leaf->localEulerAngles[axis], reference.leaf->localEulerAngles[axis])
                << "axis " << axis << " at quarter " << quarter;
        if (quarter == 2) {
            // The parents turn under the tween: each frame takes the chain as it is then.
            tweened.top->localEulerAngles.z += 12.7f;
            reference.top->localEulerAngles.z += 12.7f;
        }
    }
}

TEST_F(TweenTest, EachTransformKindWritesItsOwnFieldAtARootAndUnderAParent) {
    // Each kind is played beside a twin transform set through its own setters with the same
    // values; only the field the kind names may change, and it must match the twin bit for bit.
    enum Field { Position, Euler, Scale };
    struct Case {
        const char* name;
        Field field;
        bool world;
    };
    const Case cases[] = {
        {"Move", Position, true},      {"LocalMove", Position, false}, {"Rotate", Euler, true},
        {"LocalRotate", Euler, false}, {"Scale", Scale, false},
    };
    engine::Transform* holder = scene.CreateObject("holder")->transform();
    holder->localPosition = {2.5f, -1.25f, 0.0f};
    holder->localEulerAngles = {0.0f, 0.0f, 37.3f};
    holder->localScale = {1.5f, 0.75f, 1.0f};
    const glm::vec3 start{0.3f, -0.7f, 11.0f};
    const glm::vec3 to{3.1f, 1.9f, 97.0f};
    for (const Case& c : cases) {
        for (const bool underParent : {false, true}) {
            engine::GameObject* parent = underParent ? holder->gameObject() : nullptr;
            engine::Transform* moved = scene.CreateObject("moved", parent)->transform();
            engine::Transform* twin = scene.CreateObject("twin", parent)->transform();
            for (engine::Transform* x : {moved, twin}) {
                x->localPosition = start;
                x->localEulerAngles = start;
                x->localScale = glm::vec3(1.0f) + start;
            }
            engine::TweenRef made;
            if (c.field == Position)
                made = c.world ? tweens.Move(moved, to, 1.0f) : tweens.LocalMove(moved, to, 1.0f);
            else if (c.field == Euler)
                made = c.world ? tweens.Rotate(moved, to, 1.0f) : tweens.LocalRotate(moved, to, 1.0f);
            else
                made = tweens.Scale(moved, to, 1.0f);
            made.SetEase(Ease::Linear);
            // The twin's start, read as the tween reads it; its field then set as a frame of the
            // tween sets it.
            glm::vec3 from = c.field == Position ? (c.world ? twin->position() : twin->localPosition)
                             : c.field == Scale  ? twin->localScale
                                                 : twin->localEulerAngles;
            if (c.field == Euler && c.world)
                from = {engine::Transform::WrapDegrees(from.x), engine::Transform::WrapDegrees(from.y),
                        engine::Transform::WrapDegrees(twin->worldRotationZ())};
            glm::vec3 change = to - from;
            if (c.field == Euler)
                for (int axis = 0; axis < 3; ++axis) {
                    float d = std::fmod(change[axis], 360.0f);
                    if (d > 180.0f) d -= 360.0f;
                    if (d <= -180.0f) d += 360.0f;
                    change[axis] = d;
                }
            engine.RunFrame(0.25);
            const glm::vec3 v = from + change * 0.25f;
            if (c.field == Position) {
                if (c.world)
                    twin->SetPosition(v);
                else
                    twin->localPosition = v;
            } else if (c.field == Euler) {
                if (c.world)
                    twin->SetEulerAngles(v);
                else
                    twin->localEulerAngles = v;
            } else {
                twin->localScale = v;
            }
            for (int axis = 0; axis < 3; ++axis) {
                const std::string at = std::string(c.name) +
                                       (underParent ? " under a parent" : " at a root") + ", axis " +
                                       std::to_string(axis);
                EXPECT_EQ(moved->localPosition[axis], twin->localPosition[axis]) << at;
                EXPECT_EQ(moved->localEulerAngles[axis], twin->localEulerAngles[axis]) << at;
                EXPECT_EQ(moved->localScale[axis], twin->localScale[axis]) << at;
            }
            tweens.Kill(moved);
        }
    }
}

TEST_F(TweenTest, KillLeavesValuesWhereTheyAreOrCompletesThem) {
    int completed = 0;
    tweens.Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    tweens.Scale(t, {2, 2, 2}, 1.0f).OnComplete([&] { ++completed; });
    FloatTo(5.0f, 1.0f);
    Frames(30);
    const glm::vec3 position = t->position();
    const glm::vec3 scale = t->localScale;
    EXPECT_EQ(tweens.Kill(t), 2);
    Frames(10);
    EXPECT_EQ(t->position(), position);
    EXPECT_EQ(t->localScale, scale);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the float tween has another target";

    // Completing jumps to the end, even from inside the delay (the start is read then).
    tweens.Move(t, {4, 0, 0}, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completed; });
    bool timelineCallback = false;
    tweens.Sequence()
        .Append(tweens.LocalMove(t, {0, 1, 0}, 1.0f))
        .AppendCallback([&] { timelineCallback = true; })
        .SetTarget(t)
        .OnComplete([&] { ++completed; });
    EXPECT_EQ(tweens.Kill(t, true), 2);
    EXPECT_EQ(t->position(), glm::vec3(0, 1, 0)) << "the later one wins where both write";
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(timelineCallback) << "completing jumps over a sequence's timeline callbacks";
    EXPECT_EQ(tweens.Kill(nullptr), 0);

    // A stale handle names a reused slot: killing by it must not touch the new tween.
    const TweenHandle finished = FloatTo(1.0f, 0.0f);
    Frames(1);
    const TweenHandle fresh = FloatTo(2.0f, 1.0f);
    ASSERT_EQ(finished.slot(), fresh.slot());
    tweens.Kill(finished, true);
    EXPECT_TRUE(tweens.IsActive(fresh));
    tweens.Kill(fresh);
    EXPECT_FALSE(tweens.IsActive(fresh));

    tweens.Clear();
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(completed, 2) << "Clear runs no callback";
}

// Kill(target) finds a target's tweens by a lookup: among thousands of targets, with neighbouring
// addresses sharing buckets, retargeted tweens and reused slots, it kills exactly that target's
// tweens, completing them in the order they were made.
TEST_F(TweenTest, KillByTargetFindsExactlyItsTweensAmongMany) {
    constexpr int kTargets = 3000;
    std::vector<float> values(kTargets, 0.0f);
    std::vector<int> completedBy(kTargets, 0);
    std::vector<int> order;
    const auto make = [&](int target, int tag) {
        return tweens
            .Float(
                &values[target], [&values, target] { return values[target]; },
                [&values, target](float v) { values[target] = v; }, 1.0f, 5.0f)
            .OnComplete([&completedBy, &order, target, tag] {
                ++completedBy[target];
                order.push_back(tag);
            });
    };
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kTargets; ++i) make(i, round);
    Frames(2);
    // Slots freed and reused by other targets, and a tween moved onto target 7 and one off it.
    EXPECT_EQ(tweens.Kill(&values[8]), 3);
    make(9, 3);
    make(5, 4).SetTarget(&values[7]);
    make(7, 5).SetTarget(&values[6]);
    make(7, 6);
    Frames(1);
    ASSERT_EQ(tweens.ActiveCount(), 3 * kTargets - 3 + 4);

    EXPECT_EQ(tweens.Kill(&values[7], true), 5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 6})) << "in the order they were made";
    EXPECT_EQ(completedBy[7], 4) << "the three made on it first and the one made on it last";
    EXPECT_EQ(completedBy[5], 1) << "the one moved onto target 7 completed there";
    EXPECT_EQ(std::accumulate(completedBy.begin(), completedBy.end(), 0), 5);
    EXPECT_EQ(values[7], 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 3 * kTargets - 3 + 4 - 5);
    EXPECT_EQ(tweens.Kill(&values[7]), 0);
    EXPECT_EQ(tweens.Kill(&values[6]), 4) << "its three and the one moved onto it";
    EXPECT_EQ(tweens.Kill(&values[9]), 4);

    // A completion that kills its own target again and chains a new tween on it: the new one stays.
    int chained = 0;
    tweens.Kill(&values[0]);
    FloatTo(1.0f, 1.0f).SetTarget(&values[0]).OnComplete([&] {
        EXPECT_EQ(tweens.Kill(&values[0], true), 0);
        make(0, 7);
        ++chained;
    });
    EXPECT_EQ(tweens.Kill(&values[0], true), 1);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(tweens.Kill(&values[0]), 1) << "the tween chained by the completion";
    tweens.Clear();
    EXPECT_EQ(tweens.Kill(&values[1]), 0);
}

TEST_F(TweenTest, SlotsKilledAndMadeAgainBetweenFramesPlayOnlyTheirNewTweens) {
    // More kills and makes than the walk's list has room for, each new tween taking the slot of
    // one just killed: every live tween is played once a frame, a killed one never again.
    constexpr int kRounds = 3;
    constexpr int kTweens = 900;
    std::vector<int> updates(kRounds * kTweens, 0);
    std::vector<TweenHandle> live;
    const auto make = [&](int tag) {
        return tweens
            .Float(
                nullptr, [] { return 0.0f; }, [](float) {}, 1.0f, 10.0f)
            .OnUpdate([&updates, tag] { ++updates[tag]; })
            .handle();
    };
    for (int i = 0; i < kTweens; ++i) live.push_back(make(i));
    Frames(1);
    for (int round = 1; round < kRounds; ++round) {
        for (int i = 0; i < kTweens; ++i) {
            tweens.Kill(live[i]);
            live[i] = make(round * kTweens + i);
        }
    }
    ASSERT_EQ(tweens.ActiveCount(), kTweens);
    Frames(2);
    for (int tag = 0; tag < kRounds * kTweens; ++tag) {
        const int expected = tag < kTweens ? 1 : tag < (kRounds - 1) * kTweens ? 0 : 2;
        ASSERT_EQ(updates[tag], expected) << "tween " << tag;
    }
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensThemselvesIncluded) {
    TweenHandle self;
    int updates = 0;
    bool completed = false;
    self = FloatTo(10.0f, 1.0f)
               .OnUpdate([&] {
                   ++updates;
                   tweens.Kill(self);
               })
               .OnComplete([&] { completed = true; });
    Frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(completed);

    // Completing its own target from its own callback completes it once; a chained tween survives.
    int completions = 0;
    std::vector<TweenHandle> chained;
    FloatTo(1.0f, 0.1f).OnUpdate([&] { tweens.Kill(&value, true); }).OnComplete([&] {
        ++completions;
        for (int i = 0; i < 40; ++i) chained.push_back(FloatTo(2.0f, 0.5f).SetEase(Ease::Linear));
    });
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
    ASSERT_EQ(chained.size(), 40u);
    EXPECT_TRUE(tweens.IsActive(chained.back()));
    Frames(30);
    EXPECT_EQ(value, 2.0f);

    // Clearing from a callback, as a scene change does, stops the rest of the frame's walk.
    float other = 0.0f;
    FloatTo(5.0f, 0.1f).OnUpdate([&] { tweens.Clear(); });
    tweens.Float(
        &other, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f);
    Frames(3);
    EXPECT_EQ(other, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Under way (past the frame that reads the start values), a setter that kills tweens, itself among
// them, and makes enough new ones to move the list being walked: the killed ones are not written
// again, not even later in the same walk, its own update callback does not run, the rest of the walk
// goes on, and the new tweens wait for the next frame. A callback that changes a later tween's
// settings is seen by that tween in the same walk.
TEST_F(TweenTest, ASetterUnderWayKillsAndMakesTweensMidWalk) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int frame = 0, aUpdates = 0;
    TweenHandle self, later;
    std::vector<float> made(600, 0.0f);
    self = tweens
               .Float(
                   &a, [&] { return a; },
                   [&](float v) {
                       a = v;
                       if (frame != 3) return;
                       tweens.Kill(later);
                       for (float& m : made)
                           tweens.Float(
                               &m, [&m] { return m; }, [&m](float x) { m = x; }, 1.0f, 1.0f);
                       tweens.Kill(self);
                   },
                   10.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnUpdate([&] { ++aUpdates; });
    later = tweens
                .Float(
                    &b, [&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f)
                .SetEase(Ease::Linear);
    tweens
        .Float(
            &c, [&] { return c; }, [&](float v) { c = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear);
    for (frame = 1; frame <= 2; ++frame) Frames(1);
    const float bBefore = b;
    Frames(1);  // frame 3
    EXPECT_EQ(aUpdates, 2);
    EXPECT_EQ(b, bBefore);
    EXPECT_FALSE(tweens.IsActive(self));
    EXPECT_FALSE(tweens.IsActive(later));
    EXPECT_NEAR(c, 0.5f, 1e-4f);  // 3 frames of 1/60 s of a 10-unit second
    EXPECT_EQ(made.back(), 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1 + 600);
    const float aAtDeath = a;
    ++frame;
    Frames(1);
    EXPECT_GT(made.back(), 0.0f);
    EXPECT_EQ(a, aAtDeath);
    EXPECT_EQ(aUpdates, 2);

    // A callback that changes how a later tween plays takes effect in the same walk.
    tweens.Clear();
    float d = 0.0f, e = 0.0f;
    TweenHandle eased;
    int dFrames = 0;
    tweens
        .Float(
            &d, [&] { return d; }, [&](float v) { d = v; }, 1.0f, 1.0f)
        .OnUpdate([&] {
            if (++dFrames == 3) engine::TweenRef(&tweens, eased).SetEase(Ease::InQuad);
        });
    eased = tweens
                .Float(
                    &e, [&] { return e; }, [&](float v) { e = v; }, 10.0f, 1.0f)
                .SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(e, 10.0f * 2.0f / 60.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(e, 10.0f * (3.0f / 60.0f) * (3.0f / 60.0f), 1e-4f);
}

TEST_F(TweenTest, SequencePlaysPartsInOrderWithIntervalsAndCallbacks) {
    std::vector<std::string> events;
    auto note = [&](const char* what) {
        events.push_back(std::string(what) + "@" + std::to_string(engine.time.frameCount));
    };
    const TweenHandle seq =
        tweens.Sequence()
            .Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
            .AppendInterval(0.25f)
            .AppendCallback([&] { note("callback"); })
            .Append(tweens.Scale(t, {2, 2, 2}, 0.25f).SetEase(Ease::Linear))
            .Join(FloatTo(1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] { note("joined"); }))
            .SetDelay(0.25f)
            .OnComplete([&] { note("sequence"); });
    EXPECT_EQ(tweens.ActiveCount(), 4);
    Frames(14);
    EXPECT_EQ(t->localPosition.x, 0.0f) << "parts wait for their sequence";
    Frames(16);
    EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-3f);
    Frames(25);
    t->localScale = {1.5f, 1.5f, 1.5f};  // before the scale part starts: it starts from here
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@60"}));
    Frames(8);  // 8 of the part's 15 frames
    EXPECT_NEAR(t->localScale.x, 1.5f + 0.5f * 8.0f / 15.0f, 1e-3f);
    EXPECT_NEAR(value, 8.0f / 15.0f, 1e-3f) << "the joined part runs alongside";
    Frames(7);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@60", "joined@75", "sequence@75"}));
    EXPECT_EQ(t->localScale, glm::vec3(2, 2, 2));
    EXPECT_FALSE(tweens.IsActive(seq));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ASequenceNestsAndRefusesPartsOnceStarted) {
    std::vector<std::string> events;
    auto note = [&](const char* what) {
        events.push_back(std::string(what) + "@" + std::to_string(engine.time.frameCount));
    };
    engine::SequenceRef inner = tweens.Sequence();
    inner.Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] {
        note("inner");
    });
    engine::SequenceRef outer = tweens.Sequence();
    outer.AppendInterval(0.25f).Append(inner).Insert(0.0f, tweens.Scale(t, {3, 3, 3}, 0.25f)).OnComplete([&] {
        note("outer");
    });
    Frames(15);
    EXPECT_EQ(t->localScale.x, 3.0f) << "inserted at the start";
    EXPECT_NEAR(t->localPosition.x, 0.0f, 1e-4f) << "the inner sequence starts after the interval";
    Frames(15);
    EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_EQ(events, (std::vector<std::string>{"inner@45", "outer@45"}));

    // Once a sequence or a tween has run, it cannot be assembled any more.
    const TweenHandle running = FloatTo(1.0f, 1.0f);
    engine::SequenceRef started = tweens.Sequence();
    started.AppendInterval(1.0f);
    Frames(1);
    started.Append(FloatTo(2.0f, 1.0f));
    tweens.Sequence().Append(running);
    EXPECT_TRUE(engine.log.Contains("has started", engine::LogLevel::Warning));
    EXPECT_TRUE(engine.log.Contains("started on its own", engine::LogLevel::Warning));
    engine::SequenceRef selfish = tweens.Sequence();
    selfish.Append(selfish);
    EXPECT_TRUE(engine.log.Contains("cannot hold itself", engine::LogLevel::Warning));
}

TEST_F(TweenTest, LoopsRestartOrTurnRound) {
    struct Case {
        const char* name;
        bool sequence;
        LoopType type;
        int callbacks;  ///< a callback at the sequence's end runs on every pass that plays forward
    };
    const Case cases[] = {
        {"tween restart", false, LoopType::Restart, 0},
        {"tween yoyo", false, LoopType::Yoyo, 0},
        {"sequence restart", true, LoopType::Restart, 3},
        {"sequence yoyo", true, LoopType::Yoyo, 2},
    };
    for (const Case& c : cases) {
        t->localPosition = {0, 0, 0};
        int callbacks = 0;
        if (c.sequence) {
            tweens.Sequence()
                .Append(tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
                .AppendCallback([&] { ++callbacks; })
                .SetLoops(3, c.type);
        } else {
            tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3, c.type);
        }
        Frames(40);  // a third into the second loop
        EXPECT_NEAR(t->localPosition.x, c.type == LoopType::Yoyo ? 2.0f / 3.0f : 1.0f / 3.0f, 0.02f)
            << c.name;
        Frames(30);  // a third into the third loop: forward again
        EXPECT_NEAR(t->localPosition.x, 1.0f / 3.0f, 0.02f) << c.name;
        Frames(30);
        EXPECT_EQ(t->localPosition.x, 1.0f) << c.name << ": three loops end forward";
        EXPECT_EQ(callbacks, c.callbacks) << c.name;
        EXPECT_EQ(tweens.ActiveCount(), 0) << c.name;
    }

    // Forever: runs until killed; completing it ends the loop it is in.
    t->localPosition = {0, 0, 0};
    const TweenHandle forever = tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Frames(600);
    EXPECT_TRUE(tweens.IsActive(forever));
    Frames(40);  // a backward loop
    tweens.Kill(forever, true);
    EXPECT_EQ(t->localPosition.x, 0.0f);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    engine.time.SetTimeScale(0.0f);
    glm::vec3 v(0.0f);
    FloatTo(10.0f, 1.0f).SetEase(Ease::Linear);
    tweens
        .Vector(
            nullptr, [&] { return v; }, [&](glm::vec3 x) { v = x; }, {0, 8, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Frames(30);
    EXPECT_EQ(value, 0.0f);
    EXPECT_NEAR(v.y, 4.0f, 1e-3f);
    engine.time.SetTimeScale(1.0f);
    Frames(30);
    EXPECT_EQ(v.y, 8.0f);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
    const AnimationCurve hill{
        {{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -2.0f, 0.0f}}};
    const AnimationCurve single{{{0.3f, 0.7f}}};
    struct Case {
        const char* name;
        const AnimationCurve& curve;
        float t, expected;
    };
    const AnimationCurve linear = AnimationCurve::Linear();
    const AnimationCurve easeInOut = AnimationCurve::EaseInOut();
    const AnimationCurve empty;
    const Case cases[] = {
        {"linear", linear, 0.25f, 0.25f},
        {"linear end", linear, 1.0f, 1.0f},
        {"ease in-out quarter", easeInOut, 0.25f, 0.15625f},
        {"ease in-out half", easeInOut, 0.5f, 0.5f},
        {"tangent pulls up", hill, 0.25f, 0.625f},
        {"on a key", hill, 0.5f, 1.0f},
        {"tangent on the way down", hill, 0.75f, 0.625f},
        {"before the first key", hill, -1.0f, 0.0f},
        {"after the last key", easeInOut, 3.0f, 1.0f},
        {"one key everywhere", single, 0.9f, 0.7f},
        {"no keys", empty, 0.5f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST_F(TweenTest, ACurveEasesATween) {
    FloatTo(10.0f, 1.0f).SetEase(AnimationCurve::EaseInOut());
    Frames(15);
    EXPECT_NEAR(value, 1.5625f, 0.02f);
    Frames(45);
    EXPECT_EQ(value, 10.0f);
}

}  // namespace

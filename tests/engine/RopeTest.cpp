// The rope: its joint holds a simulated end within the line's length and pulls nothing when slack, a
// kinematic end leads and is never moved, the cursor's length takes effect, slack line hangs as one
// smooth curve that never crosses itself, a frame of it allocates nothing, and nothing simulates or
// holds while the solver is hidden.

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/rope/RopeSolver.h"

#include "TestAllocations.h"

namespace {

using engine::GameObject;
using engine::physics::Rigidbody;
using engine::render::LineRenderer;
using engine::rope::Rope;
using engine::rope::RopeCursor;
using engine::rope::RopeSolver;

constexpr float kGravity = 9.81f;
/// How far past its limit Box2D lets a joint's end sit (its linear slop, with room).
constexpr float kSlop = 0.01f;

glm::vec2 Flat(const glm::vec3& p) {
    return {p.x, p.y};
}

/// The sharpest turn between consecutive segments of the drawn line, degrees.
float SharpestTurn(const LineRenderer& l) {
    float sharpest = 0.0f;
    glm::vec2 before(0.0f);
    for (int i = 1; i < l.pointCount(); ++i) {
        const glm::vec2 d =
            Flat(l.points[static_cast<std::size_t>(i)] - l.points[static_cast<std::size_t>(i - 1)]);
        if (glm::length(d) < 1e-5f) continue;
        const glm::vec2 along = glm::normalize(d);
        if (before != glm::vec2(0.0f)) {
            const float turn = std::acos(std::clamp(glm::dot(before, along), -1.0f, 1.0f));
            sharpest = std::max(sharpest, glm::degrees(turn));
        }
        before = along;
    }
    return sharpest;
}

/// Two segments of the drawn line that are not neighbours cross.
bool CrossesItself(const LineRenderer& l) {
    auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    const int n = l.pointCount();
    auto p = [&](int i) { return Flat(l.points[static_cast<std::size_t>(i)]); };
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 2; j + 1 < n; ++j) {
            const glm::vec2 a = p(i), b = p(i + 1), c = p(j), d = p(j + 1);
            const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
            const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
            if (((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
                ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f)))
                return true;
        }
    }
    return false;
}

/// The lowest any line of `length` from a to b can reach: pulled down at one point into a V, it lies on
/// the ellipse with foci a and b and major axis `length`. A hanging line sags a little less than that.
float LowestReach(glm::vec2 a, glm::vec2 b, float length) {
    const float major = 0.5f * length;
    const float focal = 0.5f * glm::length(b - a);
    const float minor = std::sqrt(std::max(major * major - focal * focal, 0.0f));
    const glm::vec2 axis = focal > 0.0f ? (b - a) / (2.0f * focal) : glm::vec2(1.0f, 0.0f);
    const float reach = std::sqrt(major * major * axis.y * axis.y + minor * minor * axis.x * axis.x);
    return 0.5f * (a.y + b.y) - reach;
}

float LowestDrawnY(const LineRenderer& l) {
    float lowest = std::numeric_limits<float>::max();
    for (const glm::vec3& p : l.points) lowest = std::min(lowest, p.y);
    return lowest;
}

/// A boat at the origin, a harpoon with a body, and a rope between them under the solver, built as
/// the game scene builds (hooks run when building finishes).
class RopeTest : public ::testing::Test {
protected:
    engine::Engine engine{true, 1};
    engine::Scene* scene = &engine.NewScene("rope");
    GameObject* solverObject = nullptr;
    RopeSolver* solver = nullptr;
    GameObject* boat = nullptr;
    GameObject* harpoon = nullptr;
    Rigidbody* body = nullptr;
    Rope* rope = nullptr;
    RopeCursor* cursor = nullptr;
    LineRenderer* line = nullptr;

    void SetUp() override {
        scene->BeginBuilding();
        solverObject = scene->CreateObject("Solver");
        solver = solverObject->AddComponent<RopeSolver>();
        boat = scene->CreateObject("Boat");
        harpoon = scene->CreateObject("Harpoon");
        body = harpoon->AddComponent<Rigidbody>();
        body->mass = 12.0f;  // the game's harpoon: the line's pull must not depend on it
        GameObject* ropeObject = scene->CreateObject("Rope", solverObject);
        line = ropeObject->AddComponent<LineRenderer>();
        rope = ropeObject->AddComponent<Rope>();
        cursor = ropeObject->AddComponent<RopeCursor>();
        rope->anchor = boat->transform();
        rope->end = harpoon->transform();
    }
    void Build() { scene->FinishBuilding(); }

    void PlaceHarpoon(glm::vec2 at) { harpoon->transform()->localPosition = {at, 0.0f}; }
    /// A harpoon that hangs under gravity, as it does after its flight.
    void LetGo() {
        body->isKinematic = false;
        body->gravityScale = 1.0f;
    }
    /// One frame of one fixed step.
    void Frame() { engine.RunFrame(engine.time.fixedDeltaTime); }
    /// Runs `seconds` of frames, one fixed step each.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / engine.time.fixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    glm::vec2 HarpoonAt() const { return glm::vec2(harpoon->transform()->position()); }
    glm::vec2 Middle() const { return rope->Particle(rope->particleCount() / 2); }
    /// Where the spring holds a harpoon's weight past the rest length: stiffness x stretch = g.
    float SpringHold() const { return rope->restLength + kGravity / rope->stiffness; }
};

// ---- The pull ----

TEST_F(RopeTest, LineHoldsAHangingEndAtItsLengthAndPullsNothingWhileSlack) {
    PlaceHarpoon({0, -10});  // at the rest length, straight below
    LetGo();
    Build();
    Run(3.0f);
    EXPECT_TRUE(rope->endSimulated());
    EXPECT_NEAR(rope->endDistance(), 10.0f, kSlop) << "held at its length, not sagging on a spring";
    EXPECT_NEAR(HarpoonAt().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rope->lastPull(), kGravity, 0.05f) << "the line holds its weight, whatever its mass";
    EXPECT_NEAR(rope->pathLength(), rope->endDistance(), 0.02f) << "hanging, the chain is taut";

    // A knock straight away from the boat: the line stops it at its length.
    body->AddImpulse({0.0f, -100.0f});
    for (int i = 0; i < 120; ++i) {
        Frame();
        ASSERT_LE(rope->endDistance(), rope->limit() + kSlop) << i;
        ASSERT_LE(rope->limit(), 10.0f + kSlop);
    }

    // A shield's knock up towards the boat: while the line is slack the harpoon flies as if it were
    // free (only gravity), and the line takes it again at its length.
    body->velocity = glm::vec2(0.0f);
    body->AddImpulse({0.0f, 100.0f});
    Frame();
    int slackSteps = 0;
    float farthest = 0.0f;
    for (int i = 0; i < 180; ++i) {
        const float before = body->velocity.y;
        Frame();
        farthest = std::max(farthest, rope->endDistance());
        if (rope->endDistance() < 9.5f) {
            ++slackSteps;
            EXPECT_NEAR(body->velocity.y - before, -kGravity * engine.time.fixedDeltaTime, 1e-3f) << i;
            EXPECT_FLOAT_EQ(rope->lastPull(), 0.0f) << i;
        }
    }
    EXPECT_GT(slackSteps, 30) << "the knock did slacken the line";
    EXPECT_LE(farthest, 10.0f + kSlop);
    EXPECT_GT(farthest, 10.0f - kSlop) << "and it came back to its length";
}

TEST_F(RopeTest, EndThatLandsFarOutIsDrawnInRatherThanSnapped) {
    PlaceHarpoon({30, -30});  // a long flight: 42 units out on a 10-unit line
    Build();
    Run(0.5f);
    EXPECT_FALSE(rope->endSimulated());
    LetGo();
    body->linearDamping = 1.0f;
    Frame();
    EXPECT_TRUE(rope->endSimulated());
    EXPECT_GT(rope->endDistance(), 41.0f) << "drawn in, not snapped";
    float limit = rope->limit();
    for (int i = 0; i < 15 * 60; ++i) {
        Frame();
        ASSERT_LE(rope->endDistance(), limit + kSlop) << "the limit closes in behind it, step " << i;
        ASSERT_LE(rope->limit(), limit + 1e-4f) << "and never lets it out again, step " << i;
        limit = rope->limit();
    }
    EXPECT_NEAR(rope->endDistance(), SpringHold(), 0.05f) << "the spring holds the weight";
    EXPECT_NEAR(HarpoonAt().x, 0.0f, 0.05f);
}

TEST_F(RopeTest, ChangeLengthTakesEffectOnAHangingEnd) {
    PlaceHarpoon({0, -10});
    LetGo();
    body->linearDamping = 1.0f;
    Build();
    Run(3.0f);
    ASSERT_NEAR(rope->endDistance(), 10.0f, kSlop);

    cursor->ChangeLength(4.0f);
    EXPECT_FLOAT_EQ(cursor->currentLength(), 4.0f);
    Frame();
    EXPECT_GT(rope->endDistance(), 9.5f) << "a shortened line reels its end in, it does not teleport it";
    Run(8.0f);
    EXPECT_NEAR(rope->endDistance(), 4.0f + kGravity / rope->stiffness, 0.05f);
    EXPECT_NEAR(rope->pathLength(), rope->endDistance(), 0.02f);

    // Paid out again: the harpoon sinks until the longer line holds it.
    cursor->ChangeLength(12.0f);
    Run(5.0f);
    EXPECT_NEAR(rope->endDistance(), 12.0f, kSlop);
    body->linearDamping = 0.0f;  // Box2D damps the step's fall too, and the line would hold less
    Run(0.5f);
    EXPECT_NEAR(rope->lastPull(), kGravity, 0.05f);
}

TEST_F(RopeTest, CursorTakesOnlyLengthsItCanUse) {
    Build();
    struct Case {
        float asked, expect;
        bool warns;
    };
    const Case cases[] = {
        {7.5f, 7.5f, false},
        {-3.0f, Rope::kMinRestLength, false},
        {0.0f, Rope::kMinRestLength, false},
        {std::numeric_limits<float>::quiet_NaN(), 7.0f, true},
        {std::numeric_limits<float>::infinity(), 7.0f, true},
    };
    for (const Case& c : cases) {
        rope->restLength = 7.0f;
        engine.log.Clear();
        cursor->ChangeLength(c.asked);
        EXPECT_FLOAT_EQ(cursor->currentLength(), c.expect) << c.asked;
        EXPECT_EQ(engine.log.Contains("is not a length", engine::LogLevel::Warning), c.warns) << c.asked;
    }

    RopeCursor* stray = scene->CreateObject("Stray")->AddComponent<RopeCursor>();
    stray->ChangeLength(3.0f);
    EXPECT_TRUE(engine.log.Contains("has no rope", engine::LogLevel::Error));
    EXPECT_FLOAT_EQ(stray->currentLength(), 0.0f);
}

TEST_F(RopeTest, KinematicEndLeadsAndIsNeverMovedByTheRope) {
    PlaceHarpoon({2, -3});
    rope->restLength = 6.0f;
    Build();
    Run(1.0f);
    // The harpoon flies far past the line's length; the rope follows it and runs straight.
    glm::vec2 flownTo{0.0f};
    for (int i = 1; i <= 100; ++i) {
        flownTo = {2.0f - 0.3f * static_cast<float>(i), -3.0f - 0.2f * static_cast<float>(i)};
        PlaceHarpoon(flownTo);
        Frame();
        ASSERT_EQ(HarpoonAt(), flownTo) << "the rope never moves a kinematic end";
    }
    Run(0.5f);
    EXPECT_EQ(HarpoonAt(), flownTo);
    EXPECT_EQ(body->velocity, glm::vec2(0.0f));
    EXPECT_FALSE(rope->endSimulated());
    EXPECT_FLOAT_EQ(rope->lastPull(), 0.0f);
    const glm::vec2 along = glm::normalize(flownTo);
    EXPECT_NEAR(along.x * Middle().y - along.y * Middle().x, 0.0f, 0.05f) << "off the straight line";
    EXPECT_NEAR(glm::dot(Middle(), along), 0.5f * glm::length(flownTo), 0.1f * glm::length(flownTo));

    // Between fixed steps the drawn line still starts on the boat and ends on the harpoon.
    PlaceHarpoon({-26.0f, -25.5f});
    boat->transform()->localPosition = {0.5f, 0.25f, 0.0f};
    engine.RunFrame(engine.time.fixedDeltaTime * 0.25f);
    ASSERT_EQ(line->pointCount(), rope->drawnPointCount());
    EXPECT_EQ(line->points.front(), glm::vec3(0.5f, 0.25f, 0.0f));
    EXPECT_NEAR(glm::length(line->points.back() - glm::vec3(-26.0f, -25.5f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(RopeTest, EndWhoseBodyWentAndCameBackIsHeldAgain) {
    PlaceHarpoon({0, -10});
    LetGo();
    Build();
    Run(2.0f);
    ASSERT_NEAR(rope->lastPull(), kGravity, 0.05f);

    // The harpoon is put away (its body leaves the physics world and takes the joint with it) and
    // brought back: the rope ties on to its new body.
    harpoon->SetActive(false);
    Run(0.5f);
    EXPECT_FALSE(rope->endSimulated());
    harpoon->SetActive(true);
    PlaceHarpoon({0, -10});
    body->velocity = glm::vec2(0.0f);
    Run(3.0f);
    EXPECT_NEAR(rope->endDistance(), 10.0f, kSlop);
    EXPECT_NEAR(rope->lastPull(), kGravity, 0.05f);

    // The rope put away lets go; brought back, it holds again.
    rope->gameObject()->SetActive(false);
    Run(0.5f);
    EXPECT_LT(HarpoonAt().y, -11.0f) << "with no line the harpoon sinks";
    rope->gameObject()->SetActive(true);
    PlaceHarpoon({0, -10});
    body->velocity = glm::vec2(0.0f);
    Run(3.0f);
    EXPECT_NEAR(rope->endDistance(), 10.0f, kSlop);
}

// ---- The shape ----

struct HangCase {
    const char* name;
    bool hasEnd;
    glm::vec2 end;
    float restLength;
};

TEST_F(RopeTest, SlackLineHangsBelowItsEndsAsOneSmoothCurve) {
    const HangCase cases[] = {
        {"at rest on the boat: ends close, much line", true, {-0.9f, 0.0f}, 6.0f},
        {"end above the anchor", true, {0.3f, 2.0f}, 6.0f},
        {"across and down", true, {4.0f, -3.0f}, 8.0f},
        {"free end", false, {0.0f, 0.0f}, 8.0f},
    };
    Build();
    for (const HangCase& c : cases) {
        SCOPED_TRACE(c.name);
        rope->gameObject()->SetActive(false);
        rope->end = c.hasEnd ? harpoon->transform() : nullptr;
        rope->restLength = c.restLength;
        PlaceHarpoon(c.end);
        rope->gameObject()->SetActive(true);
        Run(6.0f);
        EXPECT_NEAR(rope->pathLength(), c.restLength, 0.02f * c.restLength);
        EXPECT_EQ(rope->Particle(0), glm::vec2(0.0f)) << "pinned to the boat";
        const glm::vec2 last = rope->Particle(rope->particleCount() - 1);
        if (c.hasEnd) {
            EXPECT_NEAR(glm::length(last - c.end), 0.0f, 1e-4f);
            // It hangs well below both ends rather than lying across between them: most of the way
            // down to the lowest a line of its length could reach.
            const float lowerEnd = std::min(0.0f, c.end.y);
            const float reach = lowerEnd - LowestReach(glm::vec2(0.0f), c.end, c.restLength);
            EXPECT_LT(LowestDrawnY(*line), lowerEnd - 0.8f * reach);
        } else {
            EXPECT_NEAR(last.x, 0.0f, 0.05f);
            EXPECT_NEAR(last.y, -c.restLength, 0.2f);
        }
        EXPECT_FALSE(CrossesItself(*line));
        // Segments of the chain turn by up to about bendFreeAngle (35 degrees) at the bottom of a
        // tight loop; drawn through the curve, no corner is left that sharp.
        EXPECT_LT(SharpestTurn(*line), 20.0f) << "a curve, not a chain of kinks";
    }
}

TEST_F(RopeTest, LineSnappedBackToTheBoatDropsIntoItsCurveWithoutKinks) {
    // After a retrieval: the harpoon hung 12 units out on a 10-unit line and comes home in 0.2 s.
    PlaceHarpoon({-4.0f, -11.3f});
    Build();
    Run(1.0f);
    const glm::vec2 from = HarpoonAt(), home{-0.9f, 0.4f};
    for (int i = 1; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        PlaceHarpoon(glm::mix(from, home, t * (2.0f - t)));
        Frame();
    }
    float sharpest = 0.0f;
    float highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        sharpest = std::max(sharpest, SharpestTurn(*line));
        for (const glm::vec3& p : line->points) highest = std::max(highest, p.y);
    }
    EXPECT_LT(sharpest, 45.0f) << "while it settles, the drawn line bends but never kinks";
    EXPECT_LT(highest, home.y + 2.0f) << "the line is not flung up over the boat";
    // A second after it came home it hangs below the boat, uncrossed.
    EXPECT_FALSE(CrossesItself(*line));
    EXPECT_LT(LowestDrawnY(*line), -3.0f);
}

TEST_F(RopeTest, FramesOfARunningRopeAllocateNothing) {
    PlaceHarpoon({0, -10});
    LetGo();
    Build();
    int frame = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            const float t = static_cast<float>(frame) * 0.05f;
            // Lengths changing under it, knocks slackening it, the boat moving, the end flying.
            cursor->ChangeLength(10.0f + 3.0f * std::sin(0.3f * t));
            if (frame % 50 == 0) body->AddImpulse({0.0f, 120.0f});
            boat->transform()->localPosition.x = std::sin(0.2f * t);
            if (frame % 200 == 150) body->isKinematic = !body->isKinematic;
            if (body->isKinematic) PlaceHarpoon({8.0f * std::sin(t), -6.0f - 4.0f * std::cos(t)});
            Frame();
        }
    };
    frames(300);  // warm-up: the joint made, the line sized, every state seen once
    const long long probe = test_allocations::AllocationsDuring([] {
        static void* volatile sink = nullptr;
        sink = ::operator new(16);
        ::operator delete(sink);
    });
    if (probe == 0) GTEST_SKIP() << "allocations cannot be counted in this build";
    EXPECT_EQ(test_allocations::AllocationsDuring([&] { frames(600); }), 0);
}

// The game's ropes: built with the scene, one per harpoon, all but the first switched off, and the
// solver's object shown only after the opening. Showing the solver and equipping another harpoon in
// play must take nothing from the heap once each rope has made its room.
TEST_F(RopeTest, APreparedRopeSwitchedOnInPlayAllocatesNothing) {
    solverObject->SetActive(false);
    rope->gameObject()->SetActive(false);  // the fixture's own, on a harpoon with a body
    GameObject* holder = scene->CreateObject("Ropes");
    std::array<Rope*, 2> ropes{};
    std::array<LineRenderer*, 2> lines{};
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        GameObject* obj = scene->CreateObject(i == 0 ? "Rope1" : "Rope2", holder);
        lines[i] = obj->AddComponent<LineRenderer>();
        ropes[i] = obj->AddComponent<Rope>();
        ropes[i]->anchor = boat->transform();
        ropes[i]->end = scene->CreateObject("Buoy")->transform();  // no body: nothing for the physics
        ropes[i]->end->localPosition = {4.0f, -6.0f, 0.0f};
        ropes[i]->line = lines[i];
        ropes[i]->solver = solver;
        ropes[i]->Prepare();
        obj->SetActive(i == 0);
    }
    Build();
    Frame();
    const long long n = test_allocations::AllocationsDuring([&] {
        solverObject->SetActive(true);
        Frame();
        ropes[0]->gameObject()->SetActive(false);
        ropes[1]->gameObject()->SetActive(true);
        Frame();
        Frame();
    });
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ropes[1]->simulating());
    EXPECT_GT(ropes[1]->particleCount(), 0);
    EXPECT_EQ(lines[1]->pointCount(), ropes[1]->drawnPointCount());
}

// ---- The solver ----

TEST_F(RopeTest, NothingSimulatesOrHoldsWhileTheSolverIsHidden) {
    solverObject->SetActive(false);
    // A second rope outside the solver's object, pointed at it.
    GameObject* loose = scene->CreateObject("LooseRope");
    Rope* other = loose->AddComponent<Rope>();
    other->solver = solver;
    other->anchor = boat->transform();
    PlaceHarpoon({0, -10});
    LetGo();
    Build();

    Run(1.0f);
    EXPECT_FALSE(other->simulating());
    EXPECT_EQ(other->particleCount(), 0);
    EXPECT_EQ(rope->particleCount(), 0);
    EXPECT_EQ(line->pointCount(), 0) << "nothing is drawn through the opening";
    EXPECT_LT(HarpoonAt().y, -14.0f) << "unheld, the harpoon falls";

    solverObject->SetActive(true);
    body->velocity = glm::vec2(0.0f);
    PlaceHarpoon({0, -10});
    body->linearDamping = 1.0f;
    Run(3.0f);
    EXPECT_TRUE(rope->simulating());
    EXPECT_TRUE(other->simulating());
    EXPECT_EQ(line->pointCount(), rope->drawnPointCount());
    EXPECT_NEAR(rope->endDistance(), 10.0f, kSlop);

    // Hidden again: the chains stand still and the line lets go of its harpoon.
    solverObject->SetActive(false);
    const glm::vec2 held = other->Particle(other->particleCount() - 1);
    Run(1.0f);
    EXPECT_EQ(other->Particle(other->particleCount() - 1), held);
    EXPECT_LT(HarpoonAt().y, -13.0f);
}

TEST_F(RopeTest, RopesJoinAndLeaveTheSolverWithTheirObjects) {
    GameObject* second = scene->CreateObject("Rope2", solverObject);
    Rope* spare = second->AddComponent<Rope>();
    spare->anchor = boat->transform();
    spare->end = harpoon->transform();
    PlaceHarpoon({3, -3});
    Build();
    Run(1.0f);
    EXPECT_EQ(solver->ropes().size(), 2u);

    // Equipping another harpoon switches ropes: the one switched on is laid anew where things stand.
    second->SetActive(false);
    EXPECT_EQ(solver->ropes().size(), 1u);
    PlaceHarpoon({-8, -1});
    second->SetActive(true);
    Frame();
    EXPECT_NEAR(glm::length(spare->Particle(spare->particleCount() - 1) - glm::vec2(-8, -1)), 0.0f, 1e-4f);
    EXPECT_LT(spare->Particle(spare->particleCount() / 2).x, 0.0f);

    GameObject* orphan = scene->CreateObject("Orphan");
    orphan->AddComponent<Rope>();
    EXPECT_TRUE(engine.log.Contains("has no RopeSolver", engine::LogLevel::Warning));

    // The scene going takes the solver out of the frame and the ropes' bodies out of the physics
    // world; later frames must not reach either.
    engine.NewScene("next");
    Run(0.1f);
}

TEST_F(RopeTest, CloneHoldsItsOwnCopiesOfAnchorEndAndRope) {
    // A template harpoon that carries its own rope, anchored on the template's base.
    GameObject* base = scene->CreateObject("Base", solverObject);
    GameObject* tip = scene->CreateObject("Tip", base);
    tip->transform()->localPosition = {2, -2, 0};
    GameObject* ropeObject = scene->CreateObject("CarriedRope", base);
    Rope* carried = ropeObject->AddComponent<Rope>();
    carried->anchor = base->transform();
    carried->end = tip->transform();
    RopeCursor* handle = ropeObject->AddComponent<RopeCursor>();
    handle->rope = carried;
    Build();

    GameObject* copy = scene->Instantiate(*base, solverObject);
    auto* copyRope = copy->FindChild("CarriedRope")->GetComponent<Rope>();
    auto* copyCursor = copy->FindChild("CarriedRope")->GetComponent<RopeCursor>();
    EXPECT_EQ(copyRope->anchor, copy->transform());
    EXPECT_EQ(copyRope->end, copy->FindChild("Tip")->transform());
    EXPECT_EQ(copyCursor->rope, copyRope);
    copyCursor->ChangeLength(3.0f);
    EXPECT_FLOAT_EQ(carried->restLength, 10.0f);
    EXPECT_EQ(solver->ropes().size(), 3u) << "the copy joined the solver on its own";
}

}  // namespace

// The rope: its chain settles at the rest length, trails a kinematic end, holds a simulated end like a
// line on a spring, changes length through its cursor, and does nothing while its solver is hidden.

#include <gtest/gtest.h>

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

namespace {

using engine::GameObject;
using engine::physics::Rigidbody;
using engine::render::LineRenderer;
using engine::rope::Rope;
using engine::rope::RopeCursor;
using engine::rope::RopeSolver;

constexpr float kGravity = 9.81f;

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
    /// Runs `seconds` of frames, one fixed step each.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / engine.time.fixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) engine.RunFrame(engine.time.fixedDeltaTime);
    }
    glm::vec2 HarpoonAt() const { return glm::vec2(harpoon->transform()->position()); }
    glm::vec2 Middle() const { return rope->Particle(rope->particleCount() / 2); }
    /// The hanging distance where the pull holds the harpoon's weight: stiffness x stretch = g.
    float HangingDistance() const { return rope->restLength + kGravity / rope->stiffness; }
};

struct SettleCase {
    const char* name;
    bool hasEnd;
    glm::vec2 end;
    float restLength;
    float expectPath;  // the chain's length once settled
};

TEST_F(RopeTest, ChainSettlesAtTheRestLengthOrRunsStraightWhenHeldFurther) {
    const SettleCase cases[] = {
        {"slack across", true, {6, -2}, 10, 10},
        {"slack straight below", true, {0, -4}, 10, 10},
        {"held past its length", true, {14, -2}, 10, std::sqrt(14.0f * 14.0f + 4.0f)},
        {"free end", false, {0, 0}, 8, 8},
    };
    Build();
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        rope->gameObject()->SetActive(false);
        rope->end = c.hasEnd ? harpoon->transform() : nullptr;
        rope->restLength = c.restLength;
        PlaceHarpoon(c.end);
        rope->gameObject()->SetActive(true);
        Run(6.0f);
        ASSERT_EQ(rope->particleCount(), 25) << "24 segments by default";
        EXPECT_NEAR(rope->pathLength(), c.expectPath, 0.02f * c.expectPath);
        EXPECT_EQ(rope->Particle(0), glm::vec2(0.0f)) << "pinned to the boat";
        if (c.hasEnd) {
            EXPECT_NEAR(glm::length(rope->Particle(24) - c.end), 0.0f, 1e-4f);
        }
    }
    // What the slack cases look like: sagging below the line between the ends; the free end hangs.
    EXPECT_NEAR(rope->Particle(24).x, 0.0f, 0.05f);
    EXPECT_NEAR(rope->Particle(24).y, -8.0f, 0.2f);
}

TEST_F(RopeTest, KinematicEndDragsTheRopeAndIsNeverMovedByIt) {
    PlaceHarpoon({5, -5});
    Build();
    Run(2.0f);
    EXPECT_GT(Middle().x, 0.0f);
    EXPECT_LT(Middle().y, -2.5f) << "a slack rope sags below the straight line";

    // The harpoon flies far past the rest length; the rope follows and stretches straight.
    glm::vec2 flownTo{0.0f};
    for (int i = 1; i <= 100; ++i) {
        flownTo = {5.0f - 0.3f * static_cast<float>(i), -5.0f - 0.2f * static_cast<float>(i)};
        PlaceHarpoon(flownTo);
        engine.RunFrame(engine.time.fixedDeltaTime);
    }
    Run(0.5f);
    EXPECT_EQ(HarpoonAt(), flownTo) << "the rope never pulls a kinematic end";
    EXPECT_EQ(body->velocity, glm::vec2(0.0f));
    EXPECT_FALSE(rope->endSimulated());
    EXPECT_FLOAT_EQ(rope->lastPull(), 0.0f);
    // Held far past its length, the rope runs straight from the boat to the harpoon.
    const glm::vec2 along = glm::normalize(flownTo);
    EXPECT_NEAR(along.x * Middle().y - along.y * Middle().x, 0.0f, 0.05f) << "off the straight line";
    EXPECT_GT(glm::dot(Middle(), along), 0.25f * glm::length(flownTo));
    EXPECT_LT(glm::dot(Middle(), along), 0.75f * glm::length(flownTo));

    // Between fixed steps the drawn line still starts on the boat and ends on the harpoon.
    PlaceHarpoon({-26.0f, -25.5f});
    boat->transform()->localPosition = {0.5f, 0.25f, 0.0f};
    engine.RunFrame(engine.time.fixedDeltaTime * 0.25f);
    ASSERT_EQ(line->pointCount(), 25);
    EXPECT_EQ(line->points.front(), glm::vec3(0.5f, 0.25f, 0.0f));
    EXPECT_NEAR(glm::length(line->points.back() - glm::vec3(-26.0f, -25.5f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(RopeTest, SimulatedEndHangsBelowTheAnchorAndSwings) {
    PlaceHarpoon({10, 0});  // level with the boat, at the rest length
    LetGo();
    Build();
    float leftmost = 0.0f;
    for (int i = 0; i < 150; ++i) {
        engine.RunFrame(engine.time.fixedDeltaTime);
        leftmost = std::min(leftmost, HarpoonAt().x);
        ASSERT_LT(rope->endDistance(), rope->restLength + rope->maxStretch + 1e-3f);
    }
    EXPECT_LT(leftmost, -5.0f) << "it swings through, past the boat";
    EXPECT_TRUE(rope->endSimulated());

    body->linearDamping = 1.0f;
    Run(20.0f);
    EXPECT_NEAR(HarpoonAt().x, 0.0f, 0.02f);
    EXPECT_NEAR(HarpoonAt().y, -HangingDistance(), 0.02f);
    EXPECT_NEAR(rope->lastPull(), kGravity, 0.05f) << "the line holds its weight";
    EXPECT_NEAR(rope->pathLength(), rope->endDistance(), 0.01f) << "hanging, the line is taut";
}

TEST_F(RopeTest, ChangeLengthShortensTheLineAndTheSpringReelsTheEndIn) {
    PlaceHarpoon({0, -10});
    LetGo();
    body->linearDamping = 1.0f;
    Build();
    Run(5.0f);
    ASSERT_NEAR(rope->endDistance(), HangingDistance(), 0.02f);

    cursor->ChangeLength(4.0f);
    EXPECT_FLOAT_EQ(cursor->currentLength(), 4.0f);
    EXPECT_FLOAT_EQ(rope->restLength, 4.0f);
    engine.RunFrame(engine.time.fixedDeltaTime);
    EXPECT_GT(rope->endDistance(), 9.5f) << "drawn in, not snapped";
    Run(6.0f);
    EXPECT_NEAR(rope->endDistance(), HangingDistance(), 0.02f);
    EXPECT_NEAR(rope->pathLength(), rope->endDistance(), 0.02f);

    // Back out to a longer line: the slack is taken up by gravity and the end settles lower.
    cursor->ChangeLength(12.0f);
    Run(8.0f);
    EXPECT_NEAR(rope->endDistance(), HangingDistance(), 0.02f);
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

TEST_F(RopeTest, LineHoldsAKnockedEndAtItsLimit) {
    rope->maxStretch = 2.0f;
    PlaceHarpoon({0, -10});
    LetGo();
    Build();
    Run(3.0f);
    const float limit = rope->restLength + rope->maxStretch;

    // Straight away from the boat, then a shield's knock of 100 along world up (through the boat).
    for (const glm::vec2 knock : {glm::vec2(0, -100), glm::vec2(0, 100)}) {
        SCOPED_TRACE(knock.y);
        body->velocity = glm::vec2(0.0f);
        body->AddImpulse(knock);
        float farthest = 0.0f;
        for (int i = 0; i < 250; ++i) {
            engine.RunFrame(engine.time.fixedDeltaTime);
            farthest = std::max(farthest, rope->endDistance());
        }
        EXPECT_LE(farthest, limit + 1e-3f);
        EXPECT_GT(farthest, limit - 0.5f) << "the knock did reach the limit";
    }

    // An end already far out when it is let go (a long flight) is drawn in rather than snapped.
    body->isKinematic = true;
    PlaceHarpoon({30, -30});
    Run(0.5f);
    LetGo();
    body->velocity = glm::vec2(0.0f);
    engine.RunFrame(engine.time.fixedDeltaTime);
    EXPECT_GT(rope->endDistance(), 41.0f);
    body->linearDamping = 1.0f;
    Run(15.0f);
    EXPECT_NEAR(rope->endDistance(), HangingDistance(), 0.05f);
}

TEST_F(RopeTest, NothingSimulatesWhileTheSolverIsHidden) {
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
    Run(5.0f);
    EXPECT_TRUE(rope->simulating());
    EXPECT_TRUE(other->simulating());
    EXPECT_EQ(line->pointCount(), 25);
    EXPECT_NEAR(rope->endDistance(), HangingDistance(), 0.05f);

    solverObject->SetActive(false);
    const glm::vec2 held = other->Particle(24);
    Run(1.0f);
    EXPECT_EQ(other->Particle(24), held);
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
    engine.RunFrame(engine.time.fixedDeltaTime);
    EXPECT_NEAR(glm::length(spare->Particle(24) - glm::vec2(-8, -1)), 0.0f, 1e-4f);
    EXPECT_LT(spare->Particle(12).x, 0.0f);

    GameObject* orphan = scene->CreateObject("Orphan");
    orphan->AddComponent<Rope>();
    EXPECT_TRUE(engine.log.Contains("has no RopeSolver", engine::LogLevel::Warning));

    // The scene going takes the solver out of the frame; later frames must not reach it.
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

// How a fish swims: forward at its speed, home when it strays or rises too high, back from the
// surface, upright whatever its heading, a home that moves now and then, and a bait it follows.

#include <cmath>

#include "PoolSeaFixture.h"
#include "engine/physics/BoxCollider.h"

namespace {

using testing_sea::SeaWorld;
using Fill = SeaWorld::Fill;

constexpr int kSprat = 0;  // FISH_LV1_001: speed 3.8, area 5, limit -4

/// Angle difference in degrees, -180..180.
float AngleDiff(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

class FishTest : public ::testing::Test {
protected:
    SeaWorld world;
    void SetUp() override { world.Build(Fill::PoolOnly); }

    /// A sprat out at `at` facing `heading`, with whatever its first step started undone, so the
    /// test decides what it does next.
    Fish* Sprat(glm::vec3 at, float heading) {
        Fish* f = world.HandOut(kSprat, at);
        world.engine->tweens.Kill(f->transform());
        f->transform()->localEulerAngles.z = heading;
        return f;
    }
    float Heading(const Fish* f) const { return f->transform()->eulerAngles().z; }
};

TEST_F(FishTest, SwimsForwardAtItsSpeedInScaledTime) {
    for (float scale : {1.0f, 0.3f}) {
        world.engine->time.SetTimeScale(scale);
        Fish* f = Sprat({100.0f, -12.0f, 0.0f}, 30.0f);
        for (int i = 0; i < 10; ++i) {
            const glm::vec3 before = f->transform()->position();
            world.Frames(1);
            const float step = glm::distance(f->transform()->position(), before);
            EXPECT_NEAR(step, 3.8f * scale / 60.0f, 1e-4f) << scale;
        }
    }
}

TEST_F(FishTest, TurnsHomeOnEveryStepWhileOutsideItsArea) {
    Fish* f = Sprat({100.0f, -10.0f, 0.0f}, 0.0f);
    f->startPos = {80.0f, -10.0f, 0.0f};  // 20 units off, area 5
    world.Frames(18 + 19);                // the next step turns it, over 0.3 s
    int checked = 0;
    while (glm::distance(f->transform()->position(), f->startPos) > f->Area) {
        // Home is straight ahead, give or take the arc of the first turn: never a random heading.
        ASSERT_NEAR(AngleDiff(Heading(f), 180.0f), 0.0f, 3.0f) << checked;
        EXPECT_LT(f->transform()->localScale.y, 0.0f);  // facing left, drawn upright
        world.Frames(1);
        ASSERT_LT(++checked, 600);
    }
    EXPECT_GT(checked, 150);
}

TEST_F(FishTest, AFishAboveItsLimitTurnsAtOnceToHeadingZero) {
    // The idle rotation is kept by the hand-out, so the fish starts out facing 120 degrees.
    world.pool->FishQueues[kSprat].At(0)->transform()->localEulerAngles.z = 120.0f;
    Fish* f = world.HandOut(kSprat, {50.0f, -2.0f, 0.0f});
    EXPECT_NEAR(Heading(f), 120.0f, 1e-3f);
    world.Frames(17);
    EXPECT_NEAR(AngleDiff(Heading(f), 0.0f), 0.0f, 1.0f);  // atan2 of the zero vector home
}

TEST_F(FishTest, RisingPastItsLimitTurnsItBackDown) {
    Fish* f = Sprat({50.0f, -4.5f, 0.0f}, 90.0f);  // past the limit by the next step
    float highest = -4.5f;
    for (int i = 0; i < 120; ++i) {
        world.Frames(1);
        highest = std::max(highest, f->transform()->position().y);
    }
    EXPECT_GT(highest, -4.0f);
    EXPECT_LT(highest, -4.0f + 3.8f * 0.6f);  // one step late at most, then a 0.3 s turn
    EXPECT_LT(f->transform()->position().y, highest);
}

TEST_F(FishTest, TheSurfaceTurnsItHomeWhateverItWasDoing) {
    engine::Collider* surface = world.sea.surface->GetComponent<engine::physics::BoxCollider>();
    ASSERT_NE(surface, nullptr);
    engine::GameObject* bait = world.engine->scene()->CreateObject("Bait");
    bait->transform()->localPosition = {60.0f, 5.0f, 0.0f};
    for (bool followingBait : {false, true}) {
        SCOPED_TRACE(followingBait);
        Fish* f = Sprat({50.0f, -1.0f, 0.0f}, 90.0f);
        f->startPos = {50.0f, -10.0f, 0.0f};
        if (followingBait) f->LookAtBait(bait);
        world.engine->tweens.Rotate(f->transform(), {0.0f, 0.0f, 60.0f}, 2.0f);  // a turn under way
        f->OnTriggerEnter(*surface);
        world.Frames(29);
        EXPECT_NEAR(AngleDiff(Heading(f), 270.0f), 0.0f, 5.0f);
    }
}

TEST_F(FishTest, StaysUprightWhateverItsHeading) {
    struct Case {
        float heading;
        bool upright;  // positive vertical scale
    };
    const Case cases[] = {{0, true},    {45, true},   {89.9f, true}, {90, false}, {135, false},
                          {180, false}, {270, false}, {300, true},   {-30, true}, {-90, false}};
    for (const Case& c : cases) {
        Fish* f = Sprat({120.0f, -12.0f, 0.0f}, c.heading);
        f->transform()->localScale.y = c.upright ? -1.0f : 1.0f;
        world.Frames(1);  // the pass begun by the hand-out still runs
        EXPECT_EQ(f->transform()->localScale.y, c.upright ? 1.0f : -1.0f) << c.heading;
        EXPECT_EQ(f->transform()->localScale.x, 1.0f);
    }
}

TEST_F(FishTest, ItsHomeMovesAlongTheSeaWithinAHundredRealSeconds) {
    Fish* f = world.HandOut(kSprat, {100.0f, -10.0f, 0.0f});
    world.engine->time.SetTimeScale(0.3f);  // home moves count real time
    std::vector<double> moves;
    glm::vec3 home = f->startPos;
    for (int i = 0; i < 3 * 205; ++i) {
        world.Frames(1, 1.0 / 3.0);
        if (f->startPos != home) {
            moves.push_back(world.engine->time.unscaledTime);
            home = f->startPos;
            EXPECT_GE(home.x, -10.0f);
            EXPECT_LE(home.x, 260.0f);
            EXPECT_EQ(home.y, -10.0f);
            EXPECT_EQ(home.z, 0.0f);
        }
    }
    ASSERT_GE(moves.size(), 2u);
    EXPECT_GE(moves[0], 30.0 - 1e-3);
    EXPECT_LE(moves[0], 100.0 + 0.34);
    for (std::size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GE(moves[i] - moves[i - 1], 30.0 - 0.34);
        EXPECT_LE(moves[i] - moves[i - 1], 100.0 + 0.34);
    }
}

TEST_F(FishTest, FollowsABaitUntilItGoesAndThenSwimsOnItsOwnAgain) {
    engine::Scene& scene = *world.engine->scene();
    engine::GameObject* bait = scene.CreateObject("Bait");
    bait->transform()->localPosition = {56.0f, -14.0f, 0.0f};
    engine::GameObject* other = scene.CreateObject("OtherBait");
    other->transform()->localPosition = {40.0f, -5.0f, 0.0f};

    Fish* f = Sprat({50.0f, -10.0f, 0.0f}, 180.0f);
    f->LookAtBait(bait);
    EXPECT_TRUE(f->IsTargetBait);
    f->LookAtBait(other);  // already following one
    float closest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        world.Frames(1);
        closest = std::min(closest, glm::distance(f->transform()->position(), bait->transform()->position()));
    }
    EXPECT_LT(closest, 2.5f);  // from 7.2 away; it circles the bait between its half-second turns
    EXPECT_LE(f->fishAxisCountdown(), 0.0f);  // no upright pass starts while following

    bait->SetActive(false);
    world.Frames(31);  // the next half-second check lets go
    EXPECT_FALSE(f->IsTargetBait);
    EXPECT_GT(f->fishAxisCountdown(), 0.0f);  // its own heading steps are back

    f->LookAtBait(nullptr);
    EXPECT_FALSE(f->IsTargetBait);
}

TEST_F(FishTest, GivenBackItStopsEverything) {
    const std::size_t idleRoutines = world.engine->routines.ActiveCount();
    Fish* f = Sprat({70.0f, -9.0f, 0.0f}, 0.0f);
    EXPECT_EQ(world.engine->routines.ActiveCount(), idleRoutines + 2);  // heading steps, home moves
    world.engine->tweens.Rotate(f->transform(), {0.0f, 0.0f, 90.0f}, 1.0f);
    world.Frames(10);
    world.pool->EnqueueObject(f->gameObject());
    EXPECT_EQ(world.engine->routines.ActiveCount(), idleRoutines);
    world.Frames(60);
    EXPECT_EQ(f->transform()->position(), glm::vec3(0.0f));
    EXPECT_EQ(f->transform()->eulerAngles(), glm::vec3(0.0f));
}

TEST(FishDumpTest, CountsSpeciesAndBoundsEachLevelsDepth) {
    SeaWorld world;
    world.Build(Fill::PoolOnly);
    world.HandOut(0, {10.0f, -6.0f, 0.0f});
    world.HandOut(0, {20.0f, -9.0f, 0.0f});
    world.HandOut(20, {30.0f, -25.0f, 0.0f});
    Fish* caught = world.HandOut(1, {40.0f, -30.0f, 0.0f});
    caught->isMove = false;  // hangs on a harpoon: counted, but not part of the depth bounds
    const nlohmann::json dump = DumpFish(*world.engine->scene());
    EXPECT_EQ(dump["species"]["FISH_LV1_001"], 2);
    EXPECT_EQ(dump["species"]["FISH_LV1_002"], 1);
    EXPECT_EQ(dump["species"]["FISH_LV2_007"], 1);
    EXPECT_EQ(dump["species"]["FISH_LV6_001"], 0);
    const nlohmann::json& one = dump["levels"]["1"];
    EXPECT_EQ(one["count"], 3);
    EXPECT_EQ(one["swimming"], 2);
    EXPECT_FLOAT_EQ(one["lowestY"].get<float>(), -9.0f);
    EXPECT_FLOAT_EQ(one["highestY"].get<float>(), -6.0f);
    EXPECT_FLOAT_EQ(one["verticalBeyondArea"].get<float>(), -5.0f);  // at home, area 5
    EXPECT_TRUE(dump["levels"]["6"]["lowestY"].is_null());
}

}  // namespace

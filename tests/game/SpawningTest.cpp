// Filling the sea at start-up, the target gate of the level-6 fish, the respawn cycle and the live
// counters.

#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "PoolSeaFixture.h"
#include "game/core/DepthBands.h"

namespace {

using testing_sea::LiveCount;
using testing_sea::SeaWorld;
using Fill = SeaWorld::Fill;

// Tells the tutorial fish, which are placed on whole x positions, from those scattered over the
// sea.
bool IsWhole(float v) {
    return std::floor(v) == v;
}

TEST(SpawningTest, StartUpFillsEveryBandAndTakesExactlyThatManyFromThePool) {
    SeaWorld world;
    world.Build(Fill::StartUp);
    // Level 1 holds 200 scattered fish and nine tutorial fish. The six numbers add up to the 359
    // checked below.
    const int expected[6] = {209, 70, 50, 20, 10, 0};
    for (int lv = 1; lv <= 6; ++lv) EXPECT_EQ(LiveCount(*world.gm, lv), expected[lv - 1]) << lv;

    const std::vector<Fish*> fish = world.ActiveFish();
    ASSERT_EQ(fish.size(), 359u);
    int perLevel[6] = {};
    std::map<int, int> perSpecies;
    std::map<int, std::vector<float>> tutorialX;  // species -> x of level-1 fish placed on whole numbers
    for (const Fish* f : fish) {
        const glm::vec3 p = f->transform()->position();
        ASSERT_GE(f->FishLv, 1);
        ASSERT_LE(f->FishLv, 5);
        ++perLevel[f->FishLv - 1];
        ++perSpecies[f->FishNum];
        EXPECT_EQ(f->transform()->parent(), world.sea.fishParents->transform());
        // The recorded start must match where the fish really is, before any frame has moved it.
        EXPECT_EQ(f->startPos, p);
        const DepthBand b = PlacementBand(f->FishLv);
        EXPECT_GE(p.y, b.bottom) << f->FishNum;
        EXPECT_LE(p.y, b.top) << f->FishNum;
        EXPECT_EQ(p.z, 0.0f);
        if (f->FishLv == 1 && IsWhole(p.x)) {
            tutorialX[f->FishNum].push_back(p.x);
            // Tutorial fish have a tighter floor than their band, to stay within reach near the
            // surface.
            EXPECT_GE(p.y, -8.0f);
        } else {
            EXPECT_GE(p.x, -10.0f);
            EXPECT_LE(p.x, 260.0f);
        }
    }
    for (int lv = 1; lv <= 5; ++lv) EXPECT_EQ(perLevel[lv - 1], expected[lv - 1]) << lv;
    // The nine tutorial fish: three of each of the first three species, near the boat.
    ASSERT_EQ(tutorialX.size(), 3u);
    // The right-hand limit for each species: the first stays within x = 4, the other two within 9.
    const float xTop[3] = {4.0f, 9.0f, 9.0f};
    for (int num = 0; num < 3; ++num) {
        ASSERT_EQ(tutorialX[num].size(), 3u) << num;
        for (float x : tutorialX[num]) {
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, xTop[num]);
        }
    }
    // Every fish in the sea left exactly one idle copy of its species behind.
    for (int num = 0; num < FishData::kSpeciesCount; ++num) {
        // Levels count from 1 and the array from 0. Idle copies plus those in the sea must equal
        // the copies made, so none is lost or taken twice.
        const int copies =
            OP::kFishCopiesPerLevel[static_cast<std::size_t>(FishData::LevelOfSpecies(num) - 1)];
        EXPECT_EQ(world.pool->FishQueues[static_cast<std::size_t>(num)].Count() + perSpecies[num], copies)
            << num;
    }
    // Filling the sea must leave the bait queue untouched.
    EXPECT_EQ(world.pool->Bait_Lv2_Queue.Count(), 10);
}

TEST(SpawningTest, TheLevelSixFishWaitsForTheLastTarget) {
    struct Case {
        int target;
        int levelSix;
    };
    // 43 is the last target that keeps the gate shut and 44 the first that opens it.
    const Case cases[] = {{0, 0}, {43, 0}, {44, 1}};
    for (const Case& c : cases) {
        SeaWorld world;
        world.Build(Fill::StartUp, c.target);
        EXPECT_EQ(world.gm->currentFishLv6Count, c.levelSix) << c.target;
        // Queue 44 holds the level-6 species: ten copies, less the one in the sea.
        EXPECT_EQ(world.pool->FishQueues[44].Count(), 10 - c.levelSix) << c.target;
        int deep = 0;
        for (const Fish* f : world.ActiveFish())
            if (f->FishLv == 6) {
                ++deep;
                EXPECT_GE(f->transform()->position().y, -60.0f);
                EXPECT_LE(f->transform()->position().y, -55.0f);
            }
        EXPECT_EQ(deep, c.levelSix) << c.target;
    }
}

TEST(SpawningTest, RespawnReplacesWhatWasBroughtInEveryHundredRealSeconds) {
    struct Case {
        int lv;
        int target;
        int bringIn;
        float timeScale;  // the slow motion must not delay the pass
        int before, after;
    };
    // Level 1 goes from 209 to 194 and back only to 200, because the nine tutorial fish are not
    // replaced. Level 2 goes from 70 to 40 and back to 70. Level 6 needs target 44 to have a fish
    // to bring in at all.
    const Case cases[] = {{1, 0, 15, 1.0f, 194, 200}, {2, 0, 30, 0.3f, 40, 70}, {6, 44, 1, 1.0f, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lv);
        SeaWorld world;
        world.Build(Fill::StartUp, c.target);
        int brought = 0;
        for (Fish* f : world.ActiveFish())
            if (f->FishLv == c.lv && brought < c.bringIn) {
                // Bringing a fish in takes both steps: the object goes back to its queue and the
                // live counter drops, which the assertion after the loop confirms.
                world.pool->EnqueueObject(f->gameObject());
                world.gm->CurrentFishCount(c.lv, -1);
                ++brought;
            }
        ASSERT_EQ(LiveCount(*world.gm, c.lv), c.before);
        // Taken after the removals, so a fish that went back to the pool and is handed out again
        // counts as new.
        std::set<const Fish*> old;
        for (const Fish* f : world.ActiveFish()) old.insert(f);

        world.engine->time.SetTimeScale(c.timeScale);
        // Frames of a third of a second reach 100 s in 300 frames; one physics step each is plenty
        // for fish that only follow their transforms.
        world.engine->time.SetFixedDeltaTime(1.0f / 3.0f);
        int frames = 0;
        // Stops on the frame in which the count changes. The cap of 400 frames, about 133 s, ends
        // the loop if no pass ever comes.
        while (LiveCount(*world.gm, c.lv) == c.before && frames < 400) {
            world.Frames(1, 1.0 / 3.0);
            ++frames;
        }
        const double real = world.engine->time.unscaledTime;
        // The pass must fall in the very frame that reaches 100 s. The small slack below allows
        // for rounding in the sum of 300 thirds.
        EXPECT_GE(real, 100.0 - 1e-3);
        EXPECT_LT(real, 100.0 + 1.0 / 3.0);
        EXPECT_EQ(LiveCount(*world.gm, c.lv), c.after);
        int added = 0;
        for (const Fish* f : world.ActiveFish()) {
            if (old.count(f)) continue;
            ++added;
            EXPECT_EQ(f->FishLv, c.lv);
            const glm::vec3 p = f->transform()->position();
            // Respawned fish are held to LevelBand, while the start-up fill is checked against
            // PlacementBand.
            EXPECT_GE(p.y, LevelBand(c.lv).bottom);
            EXPECT_LE(p.y, LevelBand(c.lv).top);
            EXPECT_GE(p.x, -10.0f);
            EXPECT_LE(p.x, 260.0f);
        }
        // The counter and the sea must agree: 6, 30 and 1 new fish for the three cases.
        EXPECT_EQ(added, c.after - c.before);
        // Every other level was full and stays so.
        const int full[6] = {209, 70, 50, 20, 10, c.target >= 44 ? 1 : 0};
        for (int lv = 1; lv <= 6; ++lv) {
            if (lv == c.lv) continue;
            EXPECT_EQ(LiveCount(*world.gm, lv), full[lv - 1]) << lv;
        }
    }
}

TEST(SpawningTest, APassWithAnEmptySpeciesQueueCountsOnlyTheFishItPlaced) {
    SeaWorld world;
    world.Build(Fill::StartUp, 44);
    // A reference, because the pool's own queue has to be drained and not a copy of it.
    OP::Queue& deep = world.pool->FishQueues[44];
    while (!deep.Empty()) world.pool->DequeueObject(deep, {0.0f, -58.0f, 0.0f});
    world.gm->currentFishLv6Count = 0;  // as if the level-6 fish had been brought in
    // Cleared so that the message found below can only come from the pass started next.
    world.engine->log.Clear();
    world.gm->StartRoutine(world.gm->Respawn());
    // No frame runs in between, so the first pass happens inside StartRoutine. It found nothing to
    // place, and counting a fish anyway would leave 1 here.
    EXPECT_EQ(world.gm->currentFishLv6Count, 0);
    EXPECT_TRUE(world.engine->log.Contains("FISH_LV6_001 is empty", engine::LogLevel::Error));
    world.Frames(5);
}

TEST(SpawningTest, CurrentFishCountIgnoresOtherLevelsAndNeverWraps) {
    SeaWorld world;
    world.Build(Fill::PoolOnly);
    // 5 - 2 leaves 3, and the loop below shows that no other level moved.
    world.gm->CurrentFishCount(3, 5);
    world.gm->CurrentFishCount(3, -2);
    EXPECT_EQ(world.gm->currentFishLv3Count, 3);
    // Levels outside 1 to 6 match no counter and must change nothing, however far out they are.
    for (int lv : {0, 7, -1, INT_MIN}) world.gm->CurrentFishCount(lv, 100);
    for (int lv = 1; lv <= 6; ++lv) EXPECT_EQ(LiveCount(*world.gm, lv), lv == 3 ? 3 : 0) << lv;
    // Signed overflow is undefined in C++, so the counter has to stop at either limit instead of
    // stepping past it.
    world.gm->currentFishLv1Count = INT_MAX;
    world.gm->CurrentFishCount(1, 1);
    EXPECT_EQ(world.gm->currentFishLv1Count, INT_MAX);
    world.gm->currentFishLv1Count = INT_MIN;
    world.gm->CurrentFishCount(1, -1);
    EXPECT_EQ(world.gm->currentFishLv1Count, INT_MIN);
}

TEST(SpawningTest, WithoutAPoolTheSeaStaysEmpty) {
    SeaWorld world;
    world.Build(Fill::PoolOnly);
    // Both the fill and the respawn pass have to cope with a null pool and leave counters and sea
    // as they were.
    world.gm->Op = nullptr;
    world.gm->CreateFish();
    world.gm->StartRoutine(world.gm->Respawn());
    EXPECT_EQ(world.gm->currentFishLv1Count, 0);
    EXPECT_TRUE(world.ActiveFish().empty());
}

}  // namespace

// The object pool: what it makes and in which order, handing out and taking back, its particles,
// and what happens when a caller asks for more than a queue holds.

#include <set>

#include "PoolSeaFixture.h"

namespace {

using testing_sea::SeaWorld;
using Fill = SeaWorld::Fill;

// Checks the pool's life cycle: copies are made once, wait idle under opParents, are handed out by
// queue and come back by their name, which is also their queue's key. The fixture builds a new
// world for each of its tests and fills only the pool, so counts change through the test's own
// calls alone. KeysInOrderOfMaking states the expected order separately, and the build test
// compares it with the children of opParents one by one. The later tests lean on that order, on
// the full counts and on the first-in, first-out turn of each queue.
class PoolTest : public ::testing::Test {
protected:
    SeaWorld world;
    void SetUp() override { world.Build(Fill::PoolOnly); }
    OP& pool() { return *world.pool; }
    engine::Transform* opParents() { return world.sea.opParents->transform(); }
};

/// The keys in the order the pool makes its copies.
std::vector<std::string> KeysInOrderOfMaking() {
    std::vector<std::string> keys;
    // One pass makes one copy of each species of a level, so the species alternate: level 1 runs
    // 001 to 014 fifty times, and two copies of one species lie 14 places apart.
    const int passes[] = {50, 30, 15, 20};
    for (int lv = 1; lv <= 4; ++lv)
        for (int p = 0; p < passes[lv - 1]; ++p)
            for (int i = 0; i < FishData::SpeciesCountOfLevel(lv); ++i)
                keys.push_back(FishData::SpeciesId(lv, i));
    // Levels 5 and 6 share their passes: four of level 5, then the one of level 6, ten times over,
    // 50 copies.
    for (int p = 0; p < 10; ++p) {
        for (int i = 0; i < 4; ++i) keys.push_back(FishData::SpeciesId(5, i));
        keys.push_back("FISH_LV6_001");
    }
    // Seven keys a pass, ten passes: 70 copies.
    for (int p = 0; p < 10; ++p)
        for (const char* k : {"BAIT_LV2", "BAIT_LV3", "BAIT_LV4", "BAIT_LV5", "FISHIMG", "HUNT", "TARGET"})
            keys.push_back(k);
    for (int i = 0; i < 200; ++i) keys.push_back("TIMEATTACKFISHIMG");
    return keys;
}

TEST_F(PoolTest, BuildMakesEveryCopyIdleUnderOpParentsInTheOrderOfMaking) {
    const std::vector<std::string> expected = KeysInOrderOfMaking();
    // Levels 1 to 4 give 700 + 360 + 135 + 100 = 1295; with 50 of levels 5 and 6, 70 baits, images
    // and particles, and 200 time attack images that makes 1615.
    ASSERT_EQ(expected.size(), 1615u);
    ASSERT_EQ(opParents()->childCount(), 1615);
    for (int i = 0; i < opParents()->childCount(); ++i) {
        const engine::GameObject* obj = opParents()->GetChild(i)->gameObject();
        ASSERT_EQ(obj->name, expected[static_cast<std::size_t>(i)]) << "copy " << i;
        EXPECT_FALSE(obj->activeSelf()) << i;
        EXPECT_TRUE(obj->pooled) << i;
        EXPECT_EQ(obj->transform()->position(), glm::vec3(0.0f)) << i;
        EXPECT_EQ(obj->transform()->eulerAngles(), glm::vec3(0.0f)) << i;
        // The name alone must lead to the queue that holds the copy, since giving back has nothing
        // else to go by.
        const OP::Queue* queue = pool().FindQueue(obj->name);
        ASSERT_NE(queue, nullptr) << obj->name;
        EXPECT_TRUE(queue->Contains(obj)) << i;
        // Baits, images and particles carry no Fish and skip this check; a fish's number must lead
        // back to the same key.
        if (const Fish* fish = obj->GetComponent<Fish>()) {
            EXPECT_EQ(FishData::SpeciesIdOfNumber(fish->FishNum), obj->name) << i;
        }
    }
    // The first copies of a queue are the first out: the queue's front is the first one made.
    EXPECT_EQ(pool().FishQueues[0].At(0), opParents()->GetChild(0)->gameObject());
    // 1295 + 50 + 70 = 1415 copies are made before the first time attack image.
    EXPECT_EQ(pool().TimeAttackFishImg_Queue.At(0), opParents()->GetChild(1415)->gameObject());
}

TEST_F(PoolTest, EveryKeyFindsItsQueueWithItsFullCount) {
    struct Case {
        const char* key;
        int count;
    };
    const Case cases[] = {{"FISH_LV1_001", 50},      {"FISH_LV1_014", 50}, {"FISH_LV2_012", 30},
                          {"FISH_LV3_009", 15},      {"FISH_LV4_005", 20}, {"FISH_LV5_004", 10},
                          {"FISH_LV6_001", 10},      {"BAIT_LV2", 10},     {"BAIT_LV5", 10},
                          {"FISHIMG", 10},           {"HUNT", 10},         {"TARGET", 10},
                          {"TIMEATTACKFISHIMG", 200}};
    for (const Case& c : cases) {
        const OP::Queue* q = pool().FindQueue(c.key);
        ASSERT_NE(q, nullptr) << c.key;
        EXPECT_EQ(q->key(), c.key);
        EXPECT_EQ(q->Count(), c.count) << c.key;
    }
    // Keys match whole and by case: one letter too many or a different case finds nothing.
    EXPECT_EQ(pool().FindQueue("TARGETS"), nullptr);
    EXPECT_EQ(pool().FindQueue("Fish_lv1_001"), nullptr);  // a template's name is not a key
    // Compares addresses: the lookup must give the pool's own queue, not a copy whose count would
    // drift away.
    EXPECT_EQ(pool().FindQueue("BAIT_LV3"), &pool().Bait_Lv3_Queue);

    // 45 species in all, each with its own queue, listed per level in species order.
    const int speciesPerLevel[] = {14, 12, 9, 5, 4, 1};
    for (int lv = 1; lv <= 6; ++lv) {
        const std::vector<OP::Queue*>* list = pool().LevelQueues(lv);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(static_cast<int>(list->size()), speciesPerLevel[lv - 1]) << lv;
        for (int i = 0; i < speciesPerLevel[lv - 1]; ++i)
            EXPECT_EQ((*list)[static_cast<std::size_t>(i)]->key(), FishData::SpeciesId(lv, i));
    }
    // Levels run from 1 to 6; outside them there is no list, so a caller has to expect null.
    EXPECT_EQ(pool().LevelQueues(0), nullptr);
    EXPECT_EQ(pool().LevelQueues(7), nullptr);
}

TEST_F(PoolTest, HandOutAndTakeBackAHundredTimesKeepsTheQueueAndItsOrder) {
    OP::Queue& q = pool().Bait_Lv3_Queue;
    std::vector<engine::GameObject*> order;
    // The order is noted before anything is taken; the rounds below are measured against it.
    for (int i = 0; i < q.Count(); ++i) order.push_back(q.At(i));
    for (int round = 0; round < 100; ++round) {
        // A different place each round, so a position left from an earlier round cannot pass.
        const glm::vec3 at(3.0f + round, -4.0f, 0.0f);
        engine::GameObject* bait = pool().DequeueObject(q, at);
        ASSERT_NE(bait, nullptr);
        // The one idle longest comes out, cycling through all ten.
        EXPECT_EQ(bait, order[static_cast<std::size_t>(round % 10)]) << round;
        EXPECT_TRUE(bait->activeInHierarchy());
        EXPECT_EQ(bait->transform()->parent(), world.sea.fishParents->transform());
        EXPECT_EQ(bait->transform()->position(), at);
        EXPECT_FALSE(q.Contains(bait));
        EXPECT_EQ(q.Count(), 9);
        // Gives the return something to undo; without the turn, the zero angles below would prove
        // nothing.
        bait->transform()->localEulerAngles.z = 40.0f;  // used: moved and turned
        pool().EnqueueObject(bait);
        EXPECT_FALSE(bait->activeSelf());
        EXPECT_EQ(bait->transform()->parent(), opParents());
        EXPECT_EQ(bait->transform()->position(), glm::vec3(0.0f));
        EXPECT_EQ(bait->transform()->eulerAngles(), glm::vec3(0.0f));
        // Joining at the back is what makes the cycle: after ten rounds the first bait is in front
        // again, so round 10 expects order[0].
        EXPECT_EQ(q.At(q.Count() - 1), bait);
        ASSERT_EQ(q.Count(), 10);
    }
    // A hundred rounds must neither enlarge the queue nor make new copies: the same ten objects go
    // round.
    EXPECT_EQ(q.Capacity(), 10);
    EXPECT_EQ(opParents()->childCount(), 1615);
}

TEST_F(PoolTest, AFishHandedOutAgainReadsItsCatalogueRow) {
    // Level 1 takes numbers 0 to 13, so 17 - 14 = 3 is the fourth species of level 2.
    const int num = 17;  // FISH_LV2_004
    Fish* fish = world.HandOut(num, {40.0f, -20.0f, 0.0f});
    ASSERT_NE(fish, nullptr);
    const FishInformation& row = world.catalogue.FishDataList[num];
    EXPECT_EQ(fish->FishNum, num);
    EXPECT_EQ(fish->FishName, row.FishName);
    EXPECT_EQ(fish->FishLv, 2);
    EXPECT_EQ(fish->Price, row.Price);
    EXPECT_FLOAT_EQ(fish->Speed, row.Speed);
    EXPECT_FLOAT_EQ(fish->Area, row.Area);
    EXPECT_FLOAT_EQ(fish->LimitY, row.LimitY);
    EXPECT_EQ(fish->startPos, glm::vec3(40.0f, -20.0f, 0.0f));
    // Half a second of swimming, so the fish comes back in a used state and not as it was handed
    // out.
    world.Frames(30);
    pool().EnqueueObject(fish->gameObject());
    // Spoiled after the return, so only the next hand-out can put it right.
    fish->Speed = 0.0f;  // stale values must not survive the next hand-out
    Fish* again = nullptr;
    // The fish went to the back of its 30, so the 29 others come out first and it is the
    // thirtieth. The loop ends early once it is found.
    for (int i = 0; i < 30 && again != fish; ++i) again = world.HandOut(num, {90.0f, -25.0f, 0.0f});
    ASSERT_EQ(again, fish);
    EXPECT_EQ(fish->FishNum, num);
    EXPECT_FLOAT_EQ(fish->Speed, row.Speed);
    EXPECT_EQ(fish->startPos, glm::vec3(90.0f, -25.0f, 0.0f));
    EXPECT_TRUE(fish->isMove);
}

TEST_F(PoolTest, AnEmptyQueueGivesNothingAndSaysSo) {
    OP::Queue& q = pool().huntParticle_Queue;
    for (int i = 0; i < 10; ++i) ASSERT_NE(pool().DequeueObject(q, {}), nullptr);
    // Drops earlier messages, so the error found below belongs to the one call after it.
    world.engine->log.Clear();
    EXPECT_EQ(pool().DequeueObject(q, {1.0f, 2.0f, 0.0f}), nullptr);
    EXPECT_TRUE(world.engine->log.Contains("HUNT is empty", engine::LogLevel::Error));
    // The particle call copes: nothing is listed, nothing breaks.
    engine::GameObject* anchor = world.engine->scene()->CreateObject("Anchor");
    // The HUNT queue is still empty, all ten being out. The null it gives must not enter the list,
    // where later clearing would meet it.
    pool().DequeueParticle("HUNT", anchor->transform(), 2.0f);
    EXPECT_TRUE(pool().HuntParticleList.empty());
    for (int i = 0; i < 10; ++i) pool().DequeueParticle("TARGET", anchor->transform(), 1.0f);
    // The eleventh call on ten particles: the list and the anchor's children both stay at ten.
    pool().DequeueParticle("TARGET", anchor->transform(), 1.0f);
    EXPECT_EQ(pool().TargetParticleList.size(), 10u);
    EXPECT_EQ(anchor->transform()->childCount(), 10);
}

TEST_F(PoolTest, GivingBackWhatThePoolCannotKeepParksItOnce) {
    engine::Scene& scene = *world.engine->scene();
    // A name no queue is registered for: parked, never handed out.
    engine::GameObject* stray = scene.CreateObject("DRIFTWOOD");
    stray->transform()->localPosition = {5.0f, -3.0f, 0.0f};
    pool().EnqueueObject(stray);
    EXPECT_FALSE(stray->activeSelf());
    EXPECT_EQ(stray->transform()->parent(), opParents());
    EXPECT_EQ(stray->transform()->position(), glm::vec3(0.0f));
    EXPECT_TRUE(world.engine->log.Contains("DRIFTWOOD", engine::LogLevel::Warning));
    // 1615 plus the stray: it is put away under the same parent although no queue holds it.
    EXPECT_EQ(opParents()->childCount(), 1616);

    // An object given back twice stays in its queue once, so it can never have two owners.
    engine::GameObject* img = pool().DequeueObject(pool().FishImg_Queue, {});
    pool().EnqueueObject(img);
    // The second return has to notice that the object is already queued; otherwise the count would
    // be 11.
    pool().EnqueueObject(img);
    EXPECT_EQ(pool().FishImg_Queue.Count(), 10);
    std::set<engine::GameObject*> distinct;
    // Emptying the queue must give ten different objects; one queued twice would come out twice
    // and leave nine.
    for (int i = 0; i < 10; ++i) distinct.insert(pool().DequeueObject(pool().FishImg_Queue, {}));
    EXPECT_EQ(distinct.size(), 10u);

    pool().EnqueueObject(nullptr);  // ignored
}

TEST_F(PoolTest, CatchParticlesShowAtTheAnchorAndAllComeBack) {
    engine::GameObject* anchor = world.engine->scene()->CreateObject("EquipPoint");
    anchor->transform()->localPosition = {12.0f, -6.0f, 0.0f};

    // The last argument becomes the particle's scale. HUNT goes under the fish parent and TARGET
    // under the anchor itself, which decides whether it moves along later.
    pool().DequeueParticle("HUNT", anchor->transform(), 1.5f);
    ASSERT_EQ(pool().HuntParticleList.size(), 1u);
    engine::GameObject* hunt = pool().HuntParticleList[0];
    EXPECT_TRUE(hunt->activeInHierarchy());
    EXPECT_EQ(hunt->transform()->parent(), world.sea.fishParents->transform());
    EXPECT_EQ(hunt->transform()->localScale, glm::vec3(1.5f));

    pool().DequeueParticle("TARGET", anchor->transform(), 4.0f);
    ASSERT_EQ(pool().TargetParticleList.size(), 1u);
    engine::GameObject* target = pool().TargetParticleList[0];
    EXPECT_EQ(target->transform()->parent(), anchor->transform());
    EXPECT_EQ(target->transform()->localPosition, glm::vec3(0.0f));
    EXPECT_EQ(target->transform()->localScale, glm::vec3(4.0f));

    pool().DequeueParticle("SPLASH", anchor->transform(), 1.0f);  // not a particle key: nothing
    // Without an anchor there is no place to show it, so the call must leave both lists as they
    // were.
    pool().DequeueParticle("HUNT", nullptr, 1.0f);
    EXPECT_EQ(pool().HuntParticleList.size() + pool().TargetParticleList.size(), 2u);

    // The catch particle stays where it was shown; the target particle follows and shrinks away.
    anchor->transform()->localPosition = {20.0f, -2.0f, 0.0f};
    // Half a second: the target particle must be caught in the middle of shrinking, between 0 and
    // 4.
    world.Frames(30);
    EXPECT_EQ(hunt->transform()->position(), glm::vec3(12.0f, -6.0f, 0.0f));
    EXPECT_EQ(target->transform()->position(), glm::vec3(20.0f, -2.0f, 0.0f));
    EXPECT_GT(target->transform()->localScale.x, 0.0f);
    EXPECT_LT(target->transform()->localScale.x, 4.0f);
    // 65 frames in all, a little over a second, by which time it has shrunk to nothing.
    world.Frames(35);
    EXPECT_NEAR(target->transform()->localScale.x, 0.0f, 1e-6f);

    pool().ParticleListClear();
    EXPECT_TRUE(pool().HuntParticleList.empty());
    EXPECT_TRUE(pool().TargetParticleList.empty());
    EXPECT_EQ(pool().huntParticle_Queue.Count(), 10);
    EXPECT_EQ(pool().targetParticle_Queue.Count(), 10);
    // Returned from under the anchor as well; left there, it would go on following an object that
    // no longer uses it.
    EXPECT_EQ(target->transform()->parent(), opParents());
    EXPECT_EQ(target->transform()->localScale, glm::vec3(0.0f));  // idle at the size it shrank to
    pool().ParticleListClear();                                   // nothing out: nothing changes
    EXPECT_EQ(pool().huntParticle_Queue.Count(), 10);
}

TEST_F(PoolTest, ASecondBuildIsRefused) {
    // Build has already run this once. A second run would double the 1615 copies and put 100 in
    // the first queue.
    pool().Initialized();
    EXPECT_EQ(opParents()->childCount(), 1615);
    EXPECT_EQ(pool().FishQueues[0].Count(), 50);
    EXPECT_TRUE(world.engine->log.Contains("already built", engine::LogLevel::Warning));
}

TEST(PoolDumpTest, ListsTheIdleCountOfEveryKey) {
    SeaWorld world;
    world.Build(Fill::PoolOnly);
    world.pool->DequeueObject(world.pool->Bait_Lv4_Queue, {});
    // Number 44 is the last species and the only one of level 6, so its ten idle copies drop to
    // nine.
    world.HandOut(44, {0.0f, -58.0f, 0.0f});
    const nlohmann::json dump = DumpPool(*world.pool);
    // 45 species, four baits, and one key each for the fish image, the two particles and the time
    // attack image: 53.
    EXPECT_EQ(dump.size(), 53u);
    EXPECT_EQ(dump["FISH_LV1_001"], 50);
    EXPECT_EQ(dump["FISH_LV6_001"], 9);
    EXPECT_EQ(dump["BAIT_LV4"], 9);
    EXPECT_EQ(dump["TIMEATTACKFISHIMG"], 200);
}

}  // namespace

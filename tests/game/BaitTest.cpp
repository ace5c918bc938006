// Bait: hanging it on the harpoon (the hub's EquipBait, EquipChange, BaitClear), the real-time
// countdown once it is let go, the exposed last second, the return to the pool, and the fish it
// draws.

#include "PoolSeaFixture.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/WorldText.h"
#include "game/hunting/Bait.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/UiManager.h"
#include "scenes/screens/sea/SeaScreen.h"

namespace {

using testing_sea::SeaWorld;

/// Where the harpoon hangs in these tests: in the level-1 band, away from the sea's edges.
constexpr glm::vec3 kHarpoonAt{60.0f, -12.0f, 0.0f};

class BaitTest : public ::testing::Test {
protected:
    SeaWorld world;
    Harpoon* harpoon = nullptr;
    engine::GameObject* secondEquipPoint = nullptr;

    void SetUp() override {
        world.Build(SeaWorld::Fill::PoolOnly, 0, 7, [this](SeaWorld& w) {
            engine::Scene& scene = *w.engine->scene();
            engine::GameObject* harpoonObj = scene.CreateObject("Harpoon");
            harpoonObj->transform()->SetPosition(kHarpoonAt);
            for (int i = 0; i <= Harpoon::kEquipAreaChild; ++i)
                scene.CreateObject("Child" + std::to_string(i), harpoonObj);
            harpoon = harpoonObj->AddComponent<Harpoon>();
            harpoon->EquipArea = harpoonObj->transform()->GetChild(Harpoon::kEquipAreaChild)->gameObject();
            harpoon->EquipArea->transform()->localPosition = {0.0f, -1.0f, 0.0f};
            secondEquipPoint = scene.CreateObject("OtherEquipArea");
            secondEquipPoint->transform()->SetPosition({80.0f, -5.0f, 0.0f});
            // Only the sea matters here: the screens' panels are left out.
            scene.CreateObject("Screens")->AddComponent<UiManager>();
            scenes::AddBaitBehaviour(scene, w.sea);
            w.gm->harpoon = harpoon;
        });
    }

    GameManager& gm() { return *world.gm; }
    engine::Engine& engine() { return *world.engine; }
    /// Hangs a bait of `lv` and lets it go where it hangs, as the retrieve button does.
    Bait* Release(int lv) {
        gm().EquipBait(lv);
        EXPECT_EQ(gm().baitList().size(), 1u);
        if (gm().baitList().empty()) return nullptr;
        engine::GameObject* obj = gm().baitList()[0];
        obj->transform()->SetParent(world.pool->OpParents->transform(), true);
        auto* bait = obj->GetComponent<Bait>();
        bait->ActiveBait();
        obj->transform()->SetEulerAngles(glm::vec3(0.0f));
        gm().IsBait = false;
        gm().BaitClear();
        return bait;
    }
    std::string CountText(const Bait& b) const { return b.countText->text; }
    void RealSeconds(double s) { world.Frames(static_cast<int>(s * 60.0 + 0.5)); }
};

// ---- Hanging it on the harpoon ----

TEST_F(BaitTest, EquipBaitTakesTheLookOfItsLevelAndKeepsThePassedLevel) {
    struct Case {
        int lv;
        const char* look;
    };
    const Case cases[] = {{1, "BAIT_LV2"}, {2, "BAIT_LV2"}, {3, "BAIT_LV3"}, {4, "BAIT_LV4"},
                          {5, "BAIT_LV5"}, {6, "BAIT_LV2"}, {0, "BAIT_LV2"}, {99, "BAIT_LV2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lv);
        const int idle = world.pool->FindQueue(c.look)->Count();
        gm().EquipBait(c.lv);
        ASSERT_TRUE(gm().IsBait);
        ASSERT_EQ(gm().baitList().size(), 1u);
        engine::GameObject* obj = gm().baitList()[0];
        EXPECT_EQ(obj->name, c.look);
        EXPECT_EQ(world.pool->FindQueue(c.look)->Count(), idle - 1);
        EXPECT_TRUE(obj->activeInHierarchy());
        EXPECT_EQ(obj->transform()->parent(), harpoon->EquipArea->transform());
        EXPECT_EQ(obj->transform()->position(), kHarpoonAt + glm::vec3(0.0f, -1.0f, 0.0f));
        const Bait* bait = obj->GetComponent<Bait>();
        ASSERT_NE(bait, nullptr);
        EXPECT_EQ(bait->BaitLv, c.lv);
        // Hanging on the harpoon it is hidden and draws nothing.
        EXPECT_TRUE(bait->IsHide);
        EXPECT_FALSE(bait->sphereCollider->enabled());
        EXPECT_FALSE(bait->countText->gameObject()->activeSelf());
        EXPECT_FALSE(bait->AreaParticle->activeSelf());
        EXPECT_FALSE(bait->waterParticle->activeSelf());
        world.pool->EnqueueObject(obj);
        gm().IsBait = false;
        gm().BaitClear();
        EXPECT_TRUE(gm().baitList().empty());
    }
}

TEST_F(BaitTest, EquipBaitWithoutAnEquipPointOrAnIdleBaitHangsNothing) {
    harpoon->EquipArea = nullptr;
    gm().EquipBait(3);
    EXPECT_FALSE(gm().IsBait);
    EXPECT_TRUE(gm().baitList().empty());
    EXPECT_TRUE(engine().log.Contains("no bait is hung"));

    harpoon->EquipArea = harpoon->transform()->GetChild(4)->gameObject();
    OP::Queue& queue = world.pool->Bait_Lv4_Queue;
    while (!queue.Empty()) queue.Dequeue();
    gm().EquipBait(4);
    EXPECT_FALSE(gm().IsBait) << "IsBait says a bait hangs only when one does";
    EXPECT_TRUE(gm().baitList().empty());
}

TEST_F(BaitTest, EquipChangeCarriesTheBaitToTheNewHarpoonsEquipPoint) {
    gm().EquipChange(secondEquipPoint->transform());  // no bait: nothing to move, nothing breaks
    gm().EquipBait(2);
    engine::GameObject* obj = gm().baitList()[0];
    gm().EquipChange(secondEquipPoint->transform());
    EXPECT_EQ(obj->transform()->parent(), secondEquipPoint->transform());
    EXPECT_EQ(obj->transform()->position(), glm::vec3(80.0f, -5.0f, 0.0f));
    gm().EquipChange(nullptr);
    EXPECT_EQ(obj->transform()->parent(), secondEquipPoint->transform());
}

// ---- The countdown ----

TEST_F(BaitTest, CountdownShowsEachNumberForOneRealSecondAlsoInSlowMotion) {
    for (const float timeScale : {1.0f, 0.3f}) {
        SCOPED_TRACE(timeScale);
        engine().time.SetTimeScale(timeScale);
        Bait* bait = Release(3);
        ASSERT_NE(bait, nullptr);
        EXPECT_TRUE(bait->sphereCollider->enabled());
        EXPECT_TRUE(bait->countText->gameObject()->activeSelf());
        EXPECT_TRUE(bait->AreaParticle->activeSelf());
        EXPECT_TRUE(bait->waterParticle->activeSelf());
        const float radius = bait->sphereCollider->radius;
        EXPECT_GT(radius, Bait::kExposedRadius);
        // Half a second into each number, from 7 down to 0.
        RealSeconds(0.5);
        for (int shown = 7; shown >= 0; --shown) {
            EXPECT_EQ(CountText(*bait), std::to_string(shown));
            EXPECT_EQ(bait->IsHide, shown > 0) << shown;
            EXPECT_FLOAT_EQ(bait->sphereCollider->radius, shown > 0 ? radius : Bait::kExposedRadius) << shown;
            RealSeconds(1.0);
        }
        // Eight real seconds after the release it is back in the pool.
        EXPECT_FALSE(bait->gameObject()->activeSelf());
        EXPECT_TRUE(world.pool->Bait_Lv3_Queue.Contains(bait->gameObject()));
        EXPECT_FALSE(bait->counting());
    }
}

TEST_F(BaitTest, ABaitTakenInItsLastSecondGoesBackOnceAndComesOutWholeAgain) {
    Bait* bait = Release(2);
    ASSERT_NE(bait, nullptr);
    const float radius = bait->sphereCollider->radius;
    RealSeconds(7.5);
    ASSERT_FALSE(bait->IsHide);
    // A fish takes it, as the fish's bait rule does.
    world.pool->EnqueueObject(bait->gameObject());
    const int idle = world.pool->Bait_Lv2_Queue.Count();
    EXPECT_FALSE(bait->counting());
    RealSeconds(2.0);
    EXPECT_EQ(world.pool->Bait_Lv2_Queue.Count(), idle)
        << "the countdown must not give it back a second time";
    EXPECT_FALSE(engine().log.Contains("already in the pool"));

    // Handed out again: the full attraction area and hidden, whichever copy comes out.
    for (int i = 0; i <= OP::kSmallKindCopies; ++i) {
        gm().EquipBait(2);
        Bait* again = gm().baitList()[0]->GetComponent<Bait>();
        EXPECT_FLOAT_EQ(again->sphereCollider->radius, radius);
        EXPECT_EQ(again->AreaParticle->transform()->localScale, glm::vec3(1.0f));
        EXPECT_TRUE(again->IsHide);
        EXPECT_EQ(again->count(), Bait::kCountStart);
        world.pool->EnqueueObject(again->gameObject());
        gm().BaitClear();
    }
}

// ---- Drawing fish ----

TEST_F(BaitTest, ABaitDrawsFishOfItsLevelOrLowerThatEnterItsArea) {
    struct Case {
        int baitLv;
        bool drawn[6];  // fish of levels 1..6
    };
    const Case cases[] = {{3, {true, true, true, false, false, false}},
                          {6, {true, true, true, true, true, true}},
                          {1, {true, false, false, false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baitLv);
        Bait* bait = Release(c.baitLv);
        ASSERT_NE(bait, nullptr);
        const glm::vec3 at = bait->transform()->position();
        Fish* fish[6];
        for (int lv = 1; lv <= 6; ++lv) {
            // One fish of each level inside the area, spread around the bait.
            const glm::vec3 offset(2.0f * std::cos(static_cast<float>(lv)),
                                   2.0f * std::sin(static_cast<float>(lv)), 0.0f);
            fish[lv - 1] = world.HandOut(FishData::FirstSpeciesOfLevel(lv), at + offset);
            ASSERT_NE(fish[lv - 1], nullptr);
        }
        world.Frames(3);
        for (int lv = 1; lv <= 6; ++lv)
            EXPECT_EQ(fish[lv - 1]->IsTargetBait, c.drawn[lv - 1]) << "level " << lv;
        world.pool->EnqueueObject(bait->gameObject());
        world.Frames(40);  // each drawn fish lets go at its next half-second check
        for (Fish* f : fish) {
            EXPECT_FALSE(f->IsTargetBait);
            world.pool->EnqueueObject(f->gameObject());
        }
    }
}

TEST_F(BaitTest, AFishThatSwimsInDuringTheCountdownTurnsTowardsTheBait) {
    Bait* bait = Release(2);
    ASSERT_NE(bait, nullptr);
    const glm::vec3 at = bait->transform()->position();
    // Outside the area and heading away from the bait; the level-1 area of species 0 is large
    // enough that it roams, so it is placed right at the edge and turned in.
    Fish* fish = world.HandOut(0, at + glm::vec3(bait->sphereCollider->radius + 0.5f, 0.0f, 0.0f));
    ASSERT_NE(fish, nullptr);
    world.Frames(2);
    EXPECT_FALSE(fish->IsTargetBait);
    fish->transform()->SetPosition(at + glm::vec3(bait->sphereCollider->radius - 1.0f, 0.0f, 0.0f));
    world.Frames(3);
    ASSERT_TRUE(fish->IsTargetBait);
    RealSeconds(1.0);
    // Facing the bait: its heading points from the fish to the bait, give or take the turn.
    const glm::vec3 toBait = glm::normalize(at - fish->transform()->position());
    EXPECT_GT(glm::dot(fish->transform()->right(), toBait), 0.9f);
}

}  // namespace

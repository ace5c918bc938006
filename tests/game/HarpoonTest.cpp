// The harpoon: laying the catch out on its holding points, its rest offset, and the shield rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HarpoonShotFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hunting/SparkBurst.h"
#include "scenes/screens/sea/SeaEffects.h"

namespace {

using testing_shot::ShotWorld;

// Height of a holding point in the harpoon's own space. The slot must be below the size of
// FishPosList.
float SlotY(const Harpoon& h, int slot) {
    return h.FishPosList[static_cast<std::size_t>(slot)]->localPosition.y;
}

TEST(HarpoonLayout, NewestFishHangsAtTheFirstSlotAndEveryFishKeepsItsOffset) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("CURRENTHARPOON", 1); });  // three holding points
    w.Settle();
    const Harpoon& h = *w.EquippedHarpoon();
    ASSERT_EQ(h.FishPosList.size(), 3u);
    // Different sideways offsets show that x is kept per fish. The starting y of -1 and z of 0.7
    // must both be replaced by the layout.
    const float xs[] = {0.4f, -0.3f, 0.1f};
    std::vector<Fish*> fish;
    for (int i = 0; i < 3; ++i) {
        Fish* f = w.HandOut(i, glm::vec3(0.0f));
        f->transform()->SetParent(w.HarpoonT(), false);
        f->transform()->localPosition = glm::vec3(xs[i], -1.0f, 0.7f);
        fish.push_back(f);
        // GetFish lays out the whole catch again, not only the new fish. Fish j therefore hangs at
        // slot i - j after catch i: after the third catch, fish 0 is at slot 2, fish 1 at slot 1
        // and fish 2 at slot 0.
        w.player->GetFish(f->gameObject(), f->FishNum);
        // After each catch the newest is at slot 0 and the older ones one slot further each.
        for (int j = 0; j <= i; ++j) {
            const glm::vec3 p = fish[static_cast<std::size_t>(j)]->transform()->localPosition;
            EXPECT_FLOAT_EQ(p.y, SlotY(h, i - j)) << "fish " << j << " after catch " << i;
            EXPECT_FLOAT_EQ(p.x, xs[j]);
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST(HarpoonLayout, MoreFishThanSlotsHangAtTheLastSlot) {
    ShotWorld w;
    w.Build();  // two holding points
    w.Settle();
    const Harpoon& h = *w.EquippedHarpoon();
    // The fish go straight into the list, past GetFish, so the layout runs just once, on four
    // fish. Counted from the newest they would need slots 3, 2, 1 and 0; with two holding points,
    // anything above 1 is held at slot 1.
    for (int i = 0; i < 4; ++i) w.player->FishList.push_back(w.HandOut(i, glm::vec3(0.0f))->gameObject());
    w.EquippedHarpoon()->FishPosSetting();
    EXPECT_FLOAT_EQ(w.player->FishList[0]->transform()->localPosition.y, SlotY(h, 1));
    EXPECT_FLOAT_EQ(w.player->FishList[1]->transform()->localPosition.y, SlotY(h, 1));
    EXPECT_FLOAT_EQ(w.player->FishList[3]->transform()->localPosition.y, SlotY(h, 0));
}

TEST(HarpoonLayout, SlotsRunFromTheTipTowardsTheEyeAndCapacitiesRise) {
    ShotWorld w;
    w.Build();
    // Starting at 0 also demands that the first harpoon can hold at least one fish.
    int previous = 0;
    for (engine::GameObject* obj : w.shot.harpoons) {
        const Harpoon* h = obj->GetComponent<Harpoon>();
        const int n = static_cast<int>(h->FishPosList.size());
        EXPECT_GT(n, previous);
        EXPECT_LE(n, 10);
        previous = n;
        for (int k = 1; k < n; ++k) EXPECT_GT(SlotY(*h, k), SlotY(*h, k - 1)) << obj->name;
        // The layout the equip step and the catch rely on.
        EXPECT_EQ(obj->transform()->GetChild(Harpoon::kEquipAreaChild)->gameObject(), h->EquipArea);
        EXPECT_EQ(obj->tag, "HARPOON");
    }
}

TEST(HarpoonRest, RestOffsetIsTakenEachTimeTheHarpoonIsEnabled) {
    ShotWorld w;
    w.Build();
    w.Settle();
    Harpoon* h = w.EquippedHarpoon();
    EXPECT_EQ(h->DefaultPos, w.HarpoonT()->localPosition);
    w.HarpoonT()->localPosition = glm::vec3(-2.0f, 0.8f, 0.0f);
    // Equipping the same harpoon again enables it anew, and that is when the moved position is
    // read. Changing localPosition alone would leave the old DefaultPos in place.
    w.player->EquipHarpoon(0);
    EXPECT_EQ(h->DefaultPos, glm::vec3(-2.0f, 0.8f, 0.0f));
}

// ---- The shield rule ----

struct ShieldCase {
    const char* what;
    const char* tag;
    bool baitShot;
    bool flying;  ///< touched during the flight (else while it hangs afterwards)
    // Expected result: the hit is counted and heard, and the harpoon is thrown out of its flight.
    bool knocks;
};

TEST(HarpoonShield, OnlyAShieldTouchedInACatchingFlightKnocksTheHarpoonAway) {
    const ShieldCase cases[] = {
        {"shield in flight", "SHIELD", false, true, true},
        {"a fish is no shield", "FISH", false, true, false},
        {"bait shots ignore shields", "SHIELD", true, true, false},
        {"hanging after the flight", "SHIELD", false, false, false},
    };
    for (const ShieldCase& c : cases) {
        ShotWorld w;
        w.Build();
        w.Settle();
        engine::GameObject* plate = w.engine->scene()->CreateObject("Plate");
        plate->tag = c.tag;
        auto* collider = plate->AddComponent<engine::physics::CircleCollider>();
        // The bait has to be equipped before the throw, since it decides what kind of shot the
        // throw becomes.
        if (c.baitShot) w.gm->EquipBait(2);
        w.Throw({0.0f, 0.0f}, 60);  // full charge: 10 units straight down over 0.35 s
        if (c.flying) {
            // Six frames are 0.1 s, well inside the 0.35 s flight. The other branch waits 0.5 s,
            // so the flight is over and the harpoon hangs.
            w.Frames(6);
        } else {
            w.Seconds(0.5);
            ASSERT_EQ(w.controller->phase(), Controller::Phase::Hanging);
        }
        const glm::vec3 at = w.HarpoonT()->position();
        const int shieldSounds = w.Plays("Shield");
        // The contact is reported by hand, so the plate need not lie in the path and only the rule
        // itself is tested. The sound count is taken before it because Plays counts from the start
        // of the run.
        w.EquippedHarpoon()->OnTriggerEnter(*collider);
        const auto* noise = &w.cameras->Camera(CameraManager::kShotCamera)->noise;
        EXPECT_EQ(w.EquippedHarpoon()->shieldHits(), c.knocks ? 1 : 0) << c.what;
        EXPECT_EQ(w.Plays("Shield") - shieldSounds, c.knocks ? 1 : 0) << c.what;
        if (!c.knocks) {
            // Only the fish case gets here: touching something that is no shield must leave a
            // catching flight running.
            if (c.flying && !c.baitShot) {
                EXPECT_TRUE(w.controller->isHarpoonActive) << c.what;
            }
            continue;
        }
        EXPECT_FALSE(w.controller->isHarpoonActive);
        EXPECT_EQ(w.controller->phase(), Controller::Phase::Hanging);
        EXPECT_TRUE(w.controller->GetHarpoonBtn->activeSelf());
        EXPECT_FALSE(w.controller->harpoonRig->isKinematic);
        // An impulse of 100 changes the speed by 100 divided by the mass. It is read before
        // another frame runs, so gravity has not yet slowed it.
        EXPECT_NEAR(w.controller->harpoonRig->velocity.y, 100.0f / w.controller->harpoonRig->mass, 1e-3f);
        EXPECT_EQ(noise->amplitudeGain, 10.0f);
        EXPECT_FLOAT_EQ(noise->frequencyGain, 0.2f);
        // The flight no longer moves it down: the knock carries it up from where it was hit.
        w.Frames(3);
        EXPECT_GT(w.HarpoonT()->position().y, at.y);
        EXPECT_FALSE(w.controller->baitSetText->activeSelf());
    }
}

// Here the physics step has to find the contact itself, unlike the test above, which calls the
// handler directly.
TEST(HarpoonShield, ShieldInThePathStopsTheFlightThroughItsTriggerContact) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 20); });  // 30 units
    w.Settle();
    // A shield plate straight below the aiming pose, 18 units down.
    const glm::vec3 aim = w.boat->transform()->position() + Controller::kAimPose;
    engine::GameObject* plate = w.engine->scene()->CreateObject("Plate");
    plate->tag = "SHIELD";
    // The plate has no parent, so its local position is its world position. At 18 units down it
    // lies well within the 30-unit reach.
    plate->transform()->localPosition = aim + glm::vec3(0.0f, -18.0f, 0.0f);
    plate->AddComponent<engine::physics::BoxCollider>()->size = glm::vec2(1.0f, 0.4f);
    w.Throw({0.0f, 0.0f}, 61);
    ASSERT_EQ(w.controller->phase(), Controller::Phase::Flying);
    // The limit of 200 frames makes a missed contact fail the checks below instead of looping for
    // ever.
    for (int i = 0; i < 200 && w.controller->phase() == Controller::Phase::Flying; ++i) w.Frames(1);
    EXPECT_EQ(w.EquippedHarpoon()->shieldHits(), 1);
    EXPECT_EQ(w.controller->phase(), Controller::Phase::Hanging);
    EXPECT_GT(w.HarpoonT()->position().y, aim.y - 20.0f) << "stopped at the plate, short of the 30 units";
}

TEST(HarpoonShield, KnockLightsTheStruckPlateAndSwingsTheHarpoonBeforeItHangsStill) {
    ShotWorld w;
    w.Build();
    w.Settle();
    scenes::UiBuilder b(*w.engine->scene());
    // ShotWorld builds no sea effects, so they must be added before Of can find the spark burst.
    scenes::BuildSeaEffects(b, *w.sea.particles);
    SparkBurst* sparks = SparkBurst::Of(SparkBurst::Role::ShieldHit);
    ASSERT_NE(sparks, nullptr);
    Fish* fish = nullptr;
    // Takes one fish of each species in turn until one wears a shield, so the test does not depend
    // on a certain species. The fish tried before it stay out, which is why they are all placed
    // far away.
    for (int num = 0; num < FishData::kSpeciesCount && !fish; ++num) {
        Fish* f = w.HandOut(num, glm::vec3(-30.0f, -40.0f, 0.0f));  // far from the shot
        if (f && f->shield) fish = f;
    }
    ASSERT_NE(fish, nullptr) << "no species wears a shield";
    engine::GameObject* flash = fish->shield->FindChild(SparkBurst::kShieldFlashChild);
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->activeSelf()) << "dark until struck";

    w.Throw({0.0f, 0.0f}, 60);
    w.Frames(6);
    const float before = w.HarpoonT()->eulerAngles().z;
    w.EquippedHarpoon()->OnTriggerEnter(*fish->shield->GetComponent<engine::Collider>());
    ASSERT_EQ(w.EquippedHarpoon()->shieldHits(), 1);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(sparks->playing());

    // Angles wrap at 360; the swing is measured as the smallest turn from the angle it was struck at.
    auto turned = [&] {
        // Adding 540 keeps the value positive before fmod, and taking off 180 brings the result
        // into -180 to 180. Struck at 350 and now at 10: -340 + 540 = 200, less 180 is a turn of
        // 20, not 340.
        const float d = std::fmod(w.HarpoonT()->eulerAngles().z - before + 540.0f, 360.0f) - 180.0f;
        return std::fabs(d);
    };
    float widest = 0.0f;
    bool flashOut = false;
    for (int i = 0; i < 72; ++i) {  // 1.2 s
        w.Frames(1);
        widest = std::max(widest, turned());
        // Once seen dark, it stays noted, so the flash may go out at any frame within the 1.2 s.
        flashOut = flashOut || !flash->activeSelf();
    }
    EXPECT_TRUE(flashOut) << "a glint, not a lasting glow";
    EXPECT_FALSE(sparks->playing());
    EXPECT_GT(widest, 10.0f) << "the knock shows as a swing even with the camera following";
    EXPECT_FLOAT_EQ(w.controller->harpoonRig->angularVelocity, 0.0f) << "then it hangs still";
    EXPECT_LT(turned(), 5.0f) << "about as it was struck";
}

}  // namespace

// The player: start-up from the saved keys, equipping harpoons, the catch bag and its limit, the
// target check, the distance upgrade and its prompt, and the developer shortcuts.

#include <gtest/gtest.h>
#include <climits>

#include "HarpoonShotFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/core/SavedProgress.h"

namespace {

using testing_shot::ShotWorld;

// Runs the player inside the shared ShotWorld and reads the result back from the player, the hub,
// the shot controller, the cameras and the saved keys. Saved keys are seeded through Build's
// callback, and Settle then lets the delayed equipping of the saved harpoon finish before most
// tests act. Fish come from HandOut, enter the bag through CatchOnHarpoon and leave it through
// FishListClear. HarpoonIndexOf turns a harpoon object back into its slot by comparing pointers,
// and gives -1 for an object that is not in the list.
int HarpoonIndexOf(const ShotWorld& w, const engine::GameObject* obj) {
    for (int i = 0; i < scenes::kHarpoonCount; ++i)
        if (w.shot.harpoons[static_cast<std::size_t>(i)] == obj) return i;
    return -1;
}

TEST(PlayerStartUp, FreshInstallStartsAtTheFirstLevelWithTheFirstHarpoon) {
    ShotWorld w;
    w.Build();
    // The saved POWER counts from 0 and the player's value lies 10 above it, so nothing saved
    // gives 10 and a saved 49 gives 59.
    EXPECT_EQ(w.player->HarpoonPower, 10);
    EXPECT_EQ(w.player->CurrentTargetFishNum, 0);
    EXPECT_EQ(w.player->CurrentHarpoonNum, 0);
    EXPECT_EQ(w.player->currentFishCount, 0);
    EXPECT_EQ(w.player->GetFishMoney, 0);
    EXPECT_EQ(w.player->FishLimitCount, 2);
    // The hunt-ready view is set for power 10 at once.
    EXPECT_EQ(w.cameras->Camera(CameraManager::kHuntReadyCamera)->followOffset, glm::vec3(0, -5, -20));
    // The first rope is off until the saved harpoon is equipped two real seconds later.
    EXPECT_FALSE(w.shot.ropes[0]->activeSelf());
    // 1.9 and then 2.1 seconds bracket the two-second delay from both sides.
    w.Seconds(1.9);
    EXPECT_FALSE(w.shot.ropes[0]->activeSelf());
    w.Seconds(0.2);
    EXPECT_TRUE(w.shot.ropes[0]->activeSelf());
    EXPECT_TRUE(w.shot.harpoons[0]->activeSelf());
}

// A saved target no fish carries could never be caught, so the round would never move on.
TEST(PlayerStartUp, ASavedTargetThatNamesNoSpeciesStartsTheRoundAgain) {
    struct Case {
        int saved;
        int target;
    };
    // Species run from 0 to 44, so 44 is the last one kept and 45 the first one refused. A refused
    // value becomes 0, not the nearest species.
    for (const Case c : {Case{44, 44}, Case{45, 0}, Case{1000, 0}, Case{-1, 0}, Case{INT_MIN, 0}}) {
        SCOPED_TRACE(c.saved);
        ShotWorld w;
        w.Build({}, [&](engine::Prefs& p) { p.SetInt("TARGET", c.saved); });
        EXPECT_EQ(w.player->CurrentTargetFishNum, c.target);
        // The repaired number is also written back to the key. The odd fallback of -7 would show
        // up if the key were missing.
        EXPECT_EQ(w.engine->prefs.GetInt("TARGET", -7), c.target);
        // Compares two truths: the warning must be there when the value was replaced and must be
        // absent for 44.
        EXPECT_EQ(w.engine->log.Contains("\"TARGET\" " + std::to_string(c.saved) + " names no species",
                                         engine::LogLevel::Warning),
                  c.saved != c.target);
    }
}

TEST(PlayerStartUp, SavedHarpoonIsEquippedWithEverythingThatGoesWithIt) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) {
        p.SetInt("CURRENTHARPOON", 3);
        p.SetInt("TARGET", 12);
    });
    EXPECT_EQ(w.player->FishLimitCount, 2) << "the scene's first harpoon counts until the saved one is on";
    // Everything below is set by the delayed equipping, so it can only be checked once that has
    // run.
    w.Settle();
    engine::GameObject* h = w.shot.harpoons[3];
    EXPECT_EQ(w.player->CurrentTargetFishNum, 12);
    EXPECT_EQ(w.player->FishLimitCount, 7);
    // Hub, controller, rope cursor, guide line, particle and camera each hold their own reference.
    // All of them must move to harpoon 3, or one would go on working with a harpoon that is
    // switched off.
    EXPECT_EQ(w.gm->harpoon, h->GetComponent<Harpoon>());
    EXPECT_EQ(w.controller->harpoon, h);
    EXPECT_EQ(w.controller->harpoonRig, h->GetComponent<engine::physics::Rigidbody>());
    EXPECT_EQ(w.controller->cursor, w.shot.ropes[3]->GetComponent<engine::rope::RopeCursor>());
    // The guide line and the shot particle are found by child index, so the order of a harpoon's
    // children matters.
    EXPECT_EQ(w.controller->guideLine->gameObject(),
              h->transform()->GetChild(Harpoon::kGuideLineChild)->gameObject());
    EXPECT_EQ(w.controller->ShotParticle,
              h->transform()->GetChild(Harpoon::kShotParticleChild)->gameObject());
    EXPECT_EQ(w.cameras->Camera(CameraManager::kShotCamera)->follow, h->transform());
    // Exactly one harpoon and its own rope may be on; the first pair has to be switched off as
    // well.
    for (int i = 0; i < scenes::kHarpoonCount; ++i) {
        EXPECT_EQ(w.shot.harpoons[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
        EXPECT_EQ(w.shot.ropes[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
    }
}

TEST(PlayerStartUp, DamagedSavedValuesAreBroughtIntoRange) {
    const struct {
        int power, harpoon;
        // Power is limited to 0..49 before the 10 is added: 50 gives 59 and -30 gives 10. A
        // harpoon outside 0..4 goes to the first one instead of the nearest, so 7 gives 0 and not
        // 4.
        int wantPower, wantHarpoon;
    } cases[] = {{49, 4, 59, 4}, {50, 0, 59, 0}, {-30, 0, 10, 0}, {0, 7, 10, 0}, {0, -1, 10, 0}};
    for (const auto& c : cases) {
        ShotWorld w;
        w.Build({}, [&](engine::Prefs& p) {
            p.SetInt("POWER", c.power);
            p.SetInt("CURRENTHARPOON", c.harpoon);
        });
        w.Settle();
        EXPECT_EQ(w.player->HarpoonPower, c.wantPower) << c.power;
        EXPECT_EQ(w.player->CurrentHarpoonNum, c.wantHarpoon) << c.harpoon;
        // Checks the object the controller really holds, so the number and the equipped harpoon
        // cannot drift apart.
        EXPECT_EQ(HarpoonIndexOf(w, w.controller->harpoon), c.wantHarpoon);
    }
}

TEST(PlayerEquip, IndexOutsideTheListsIsRefusedAndChangesNothing) {
    ShotWorld w;
    w.Build();
    w.Settle();
    // -1 and 5 lie just outside the valid 0..4. Unlike a bad saved value at start-up, a bad call
    // leaves the present harpoon as it is.
    for (int bad : {-1, 5, 1000}) {
        w.player->EquipHarpoon(bad);
        EXPECT_EQ(w.player->CurrentHarpoonNum, 0);
        EXPECT_EQ(w.controller->harpoon, w.shot.harpoons[0]);
        EXPECT_TRUE(w.shot.harpoons[0]->activeSelf());
    }
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(w.engine->prefs.GetInt("CURRENTHARPOON", -1), 0);
}

TEST(PlayerEquip, BaitThatIsOutMovesToTheNewHarpoon) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.gm->EquipBait(3);
    ASSERT_TRUE(w.gm->IsBait);
    // Taken before the change of harpoon, so the checks follow this very bait and not a new one.
    engine::GameObject* bait = w.gm->baitList().front();
    w.player->EquipHarpoon(2);
    const Harpoon* h = w.shot.harpoons[2]->GetComponent<Harpoon>();
    // The old harpoon is switched off by the change, and a bait still hanging under it would
    // vanish with it.
    EXPECT_EQ(bait->transform()->parent(), h->EquipArea->transform());
    EXPECT_EQ(bait->transform()->position(), h->EquipArea->transform()->position());
    EXPECT_EQ(w.engine->prefs.GetInt("CURRENTHARPOON", -1), 2);
}

// ---- The bag ----

TEST(PlayerBag, FillingTheBagEndsTheCatchingAndMoreFishFindNoRoom) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("CURRENTHARPOON", 1); });  // 3 holding points
    w.Settle();
    // No shot is fired here, so the flag is raised by hand; its fall can then only come from the
    // bag filling up.
    w.controller->isHarpoonActive = true;
    for (int i = 0; i < 3; ++i) {
        // IsLimitFish answers true while there is still room and false once the bag is full.
        ASSERT_TRUE(w.player->IsLimitFish()) << i;
        Fish* f = w.HandOut(i, {2.0f + i, -6.0f, 0.0f});
        ASSERT_NE(f, nullptr);
        w.CatchOnHarpoon(*f);
        // Still active after the first and second catch; the third fills the bag and ends it.
        EXPECT_EQ(w.controller->isHarpoonActive, i < 2) << "active after catch " << i + 1;
    }
    EXPECT_FALSE(w.player->IsLimitFish());
    EXPECT_EQ(w.player->currentFishCount, 3);
    // A fourth GetFish (a caller that did not ask first) never counts past the limit.
    Fish* extra = w.HandOut(3, {6.0f, -6.0f, 0.0f});
    w.CatchOnHarpoon(*extra);
    EXPECT_EQ(w.player->currentFishCount, 3);
}

TEST(PlayerBag, EmptyingGivesTheFishBackAndRemembersTheHighestLevel) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("CURRENTHARPOON", 1); });
    w.Settle();
    EXPECT_EQ(w.player->FishMaxLv(), 0);
    // Set by hand to a known 10, so that giving back one fish of each level must leave exactly 9.
    w.gm->currentFishLv2Count = 10;
    w.gm->currentFishLv3Count = 10;
    w.gm->currentFishLv5Count = 10;
    // Species 14 is the first of level 2, 26 of level 3, 40 of level 5.
    const int species[] = {14, 40, 26};
    // The highest level, species 40, is caught in the middle, so neither the first nor the last
    // fish gives the right answer by chance.
    for (int num : species) w.CatchOnHarpoon(*w.HandOut(num, {3.0f, -20.0f, 0.0f}));
    EXPECT_EQ(w.player->FishMaxLv(), 5);
    // Counted while the fish is in the bag, so giving it back must add exactly one.
    const int idleBefore = w.IdleFish(40);
    w.player->FishListClear();
    // The highest level has to be taken before the list is emptied; afterwards it would read 0.
    EXPECT_EQ(w.player->LastFishMaxLevel, 5);
    EXPECT_TRUE(w.player->FishList.empty());
    EXPECT_EQ(w.player->currentFishCount, 0);
    EXPECT_EQ(w.IdleFish(40), idleBefore + 1);
    EXPECT_EQ(w.gm->currentFishLv2Count, 9);
    EXPECT_EQ(w.gm->currentFishLv3Count, 9);
    EXPECT_EQ(w.gm->currentFishLv5Count, 9);
    // Emptying an empty bag overwrites the record with 0: it tells of the latest emptying, not of
    // the best one so far.
    w.player->FishListClear();
    EXPECT_EQ(w.player->LastFishMaxLevel, 0);
}

TEST(PlayerBag, LargerHarpoonAfterEmptyingCatchesItsFullCapacity) {
    ShotWorld w;
    w.Build();
    w.Settle();
    // Fills the first harpoon's two places, so a count or limit left over from it would cut the
    // next round short.
    for (int i = 0; i < 2; ++i) w.CatchOnHarpoon(*w.HandOut(i, {1.0f, -6.0f, 0.0f}));
    EXPECT_FALSE(w.player->IsLimitFish());
    w.player->FishListClear();
    w.player->EquipHarpoon(4);
    w.controller->isHarpoonActive = true;
    // The fifth harpoon holds ten. The remainder by 14 keeps the number among the level 1 species,
    // and ten catches use 0 to 9.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(w.player->IsLimitFish()) << i;
        w.CatchOnHarpoon(*w.HandOut(i % 14, {1.0f, -6.0f, 0.0f}));
    }
    EXPECT_FALSE(w.player->IsLimitFish());
    EXPECT_FALSE(w.controller->isHarpoonActive);
}

TEST(PlayerBag, CatchValueAddsUpAndStopsAtTheLimit) {
    ShotWorld w;
    w.Build();
    w.player->AddGetFishMoney(120);
    w.player->AddGetFishMoney(35);
    EXPECT_EQ(w.player->GetFishMoney, 155);
    // 155 plus the largest int would overflow, so the sum has to stop at the limit instead of
    // turning negative.
    w.player->AddGetFishMoney(std::numeric_limits<int>::max());
    EXPECT_EQ(w.player->GetFishMoney, std::numeric_limits<int>::max());
}

TEST(PlayerTarget, CheckSaysWhetherTheTargetWasCaughtAndForgetsEveryTime) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("TARGET", 2); });
    w.Settle();
    EXPECT_FALSE(w.player->IsGetTargetFish()) << "nothing caught";
    // Species 1 while the target is 2: a catch alone is not enough, its number must match.
    w.CatchOnHarpoon(*w.HandOut(1, {1.0f, -6.0f, 0.0f}));
    EXPECT_FALSE(w.player->IsGetTargetFish());
    w.player->FishListClear();
    w.CatchOnHarpoon(*w.HandOut(2, {1.0f, -6.0f, 0.0f}));
    EXPECT_TRUE(w.player->IsGetTargetFish());
    EXPECT_FALSE(w.player->IsGetTargetFish()) << "the second check finds the record empty";
}

// ---- Distance and the upgrade prompt ----

TEST(PlayerDistance, UpgradeRaisesSavesAndMovesTheCameraUpToTheTop) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 47); });
    // The price is 15 times the level being bought: a saved 47 leads to level 48, so 720.
    EXPECT_EQ(w.player->NextDistancePrice(), 15 * 48);
    w.player->DistanceUpgrade();
    // The player's value goes from 57 to 58 while the key stores 48, the same value without its
    // 10.
    EXPECT_EQ(w.player->HarpoonPower, 58);
    EXPECT_EQ(w.engine->prefs.GetInt("POWER", -1), 48);
    // From the view at power 10, (0, -5, -20), each level lowers y by 0.5 and z by 1. 48 levels up
    // that is -5 - 24 = -29 and -20 - 48 = -68.
    EXPECT_EQ(w.cameras->Camera(CameraManager::kHuntReadyCamera)->followOffset, glm::vec3(0, -29, -68));
    w.player->DistanceUpgrade();
    EXPECT_EQ(w.player->HarpoonPower, 59);
    // At the top the call changes neither the player's value nor the saved one.
    w.player->DistanceUpgrade();
    EXPECT_EQ(w.player->HarpoonPower, 59);
    EXPECT_EQ(w.engine->prefs.GetInt("POWER", -1), 49);
}

TEST(PlayerPrompt, ShownOnlyWhenTheNextLevelIsAffordableAndNothingElseIsGoingOn) {
    const struct {
        const char* what;
        int money, power, target;
        bool fishInBag, baitOut, shown;
    } cases[] = {
        {"money equals the price", 15, 10, 0, false, false, true},
        {"one coin short", 14, 10, 0, false, false, false},
        {"price grows with the level", 15 * 30 - 1, 39, 0, false, false, false},
        {"exactly the price at level 30", 15 * 30, 39, 0, false, false, true},
        {"fish still in the bag", 1000, 10, 0, true, false, false},
        {"target 19 still prompts", 1000, 10, 19, false, false, true},
        {"target 20 knows the store", 1000, 10, 20, false, false, false},
        {"a bait is out", 1000, 10, 0, false, true, false},
        {"top level: nothing left to buy", 100000, 59, 0, false, false, false},
    };
    ShotWorld w;
    w.Build();
    w.Settle();
    for (const auto& c : cases) {
        // One world serves all rows, so the prompt of the row before is hidden first; otherwise a
        // shown one could pass for this row's result.
        w.player->GoUpgradeBtnOff();
        // Fields are set directly to reach a state at once. Power 39 is level 29, so the next
        // level costs 15 x 30 = 450 and 449 is one coin short.
        w.gm->Money = c.money;
        w.player->HarpoonPower = c.power;
        w.player->CurrentTargetFishNum = c.target;
        w.gm->IsBait = c.baitOut;
        if (c.fishInBag) w.CatchOnHarpoon(*w.HandOut(0, {1.0f, -6.0f, 0.0f}));
        w.player->GoUpgradeBtnOn();
        EXPECT_EQ(w.player->upgradeTextBox->activeSelf(), c.shown) << c.what;
        EXPECT_EQ(w.player->goUpgradeBtn->activeSelf(), c.shown) << c.what;
        // Takes out the fish of the bag row, which would otherwise keep the prompt away in the
        // rows after it.
        w.player->FishListClear();
    }
}

TEST(PlayerPrompt, BubbleGrowsInAndOffHidesBothAtOnce) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.gm->Money = 15;
    w.player->GoUpgradeBtnOn();
    engine::Transform* bubble = w.player->upgradeTextBox->transform();
    // The bubble is on but at size zero until frames run, so it never flashes at full size first.
    EXPECT_EQ(bubble->localScale, glm::vec3(0.0f));
    // Part way through the growth; after 0.55 seconds in all it must have reached exactly 1.
    w.Seconds(0.25);
    EXPECT_GT(bubble->localScale.x, 0.5f);
    EXPECT_LT(bubble->localScale.x, 1.0f);
    w.Seconds(0.3);
    EXPECT_EQ(bubble->localScale, glm::vec3(1.0f));
    // No frame runs between this call and the checks, so hiding must not wait for an animation.
    w.player->GoUpgradeBtnOff();
    EXPECT_FALSE(w.player->upgradeTextBox->activeSelf());
    EXPECT_FALSE(w.player->goUpgradeBtn->activeSelf());
}

// ---- Developer shortcuts ----

TEST(PlayerDevShortcuts, ExistOnlyInADeveloperGame) {
    for (bool dev : {false, true}) {
        ShotWorld w;
        w.Build({.dev = dev});
        w.Settle();
        EXPECT_EQ(w.engine->operations.Has("Player.PowerUpgradeTEST2"), dev);
        EXPECT_EQ(w.engine->operations.Has("Player.EquipHarpoon"), dev);
        // In a developer game this key equips the last harpoon, number 4; in a plain game it must
        // do nothing.
        w.engine->events.QueueKey(engine::Key::G);
        w.Frames(1);
        EXPECT_EQ(w.player->CurrentHarpoonNum, dev ? 4 : 0) << dev;
        w.gm->Money = 100;
        // Called directly and not through the registered operations, so the method itself has to
        // refuse in a plain game. In a developer game it adds 50000 to the 100.
        w.player->PowerUpgradeTEST2();
        EXPECT_EQ(w.player->HarpoonPower, dev ? 59 : 10) << dev;
        EXPECT_EQ(w.gm->Money, dev ? 50100 : 100) << dev;
        // The shortcut's money is not saved and its distance never past the top level.
        EXPECT_EQ(w.engine->prefs.GetInt("MONEY", 0), 0);
        EXPECT_EQ(w.engine->prefs.GetInt("POWER", 0), 0);
    }
}

TEST(PlayerDevShortcuts, KeysWaitWhileAShotIsUnderWay) {
    ShotWorld w;
    w.Build({.dev = true});
    w.Settle();
    // The touch is never lifted, so the aim is still going on when the key arrives in the next
    // frame.
    w.Down(w.AimTouch());
    w.engine->events.QueueKey(engine::Key::S);
    w.Frames(1);
    EXPECT_EQ(w.player->CurrentHarpoonNum, 0);
}

}  // namespace

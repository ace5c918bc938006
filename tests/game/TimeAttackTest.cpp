// The time attack on the whole game scene: the hub's countdown, the opening and the clock, the
// struck fish's pictures and purse, the 50-strike limit and the reward panel's single payout.

#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "game/core/OP.h"
#include "game/progress/BookManager.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "game/publisher/ads/AdsManager.h"

namespace {

// The tests reach the two turning points of a time attack, the running clock and the reward panel,
// by setting the hub's timers almost to zero instead of playing the minutes out. Each helper holds
// fatal assertions, so it must return void, and a failure in one ends only the helper: the calling
// test goes on from there.
class TimeAttackTest : public testing_scene::GameSceneFixture {
protected:
    /// Lets the countdown run out and the 2 s opening pass: the clock is at 60 and counting.
    void RunToClock(GameManager& gm) {
        // Less than one frame's step, so the single frame below takes the countdown past zero.
        gm.nextTACount = 0.001f;
        Frames(1);
        ASSERT_TRUE(gm.isTimeAttack);
        // The clock stays at 0 through the opening, so its first positive value marks the end of
        // the opening. This needs a clock at or below zero beforehand, as EndClock leaves it. The
        // 200 frames are 3.3 s, a margin over the 2 s.
        ASSERT_TRUE(FramesUntil([&] { return gm.TACount > 0.0f; }, 200));
    }
    /// Runs the clock out: the reward panel opens.
    void EndClock(GameManager& gm) {
        gm.TACount = 0.001f;
        ASSERT_TRUE(FramesUntil([&] { return !gm.isTimeAttack; }, 5));
    }
    // Pictures waiting in the pool: 200 when none is on the panel, one fewer for each struck fish
    // shown.
    static int IdleImages(const GameManager& gm) { return gm.Op->TimeAttackFishImg_Queue.Count(); }
};

TEST_F(TimeAttackTest, TheFirstStartsAfter180SecondsWithAnEmptyPanel) {
    GameManager& gm = Start();
    EXPECT_FALSE(gm.TAPanel->activeSelf());
    // One second more than the wait needs; the time check after it is the strict one, to within
    // three frames.
    ASSERT_TRUE(FramesUntil([&] { return gm.isTimeAttack; }, 181 * 60));
    EXPECT_NEAR(e_->time.time, 180.0, 0.05);
    EXPECT_TRUE(gm.TAPanel->activeSelf());
    EXPECT_FALSE(gm.TARewardPanel->activeSelf());
    EXPECT_EQ(gm.TAFishCountText->text, "0 / 50");
    EXPECT_EQ(gm.TACountText->text, "60");
    EXPECT_FLOAT_EQ(gm.TAGauge->fillAmount, 1.0f);
    // The countdown stops while it runs.
    const float countdown = gm.nextTACount;
    Frames(60);
    // Exact equality on purpose: a single step in those 60 frames, which all fall within the
    // opening, would change the value.
    EXPECT_EQ(gm.nextTACount, countdown);
}

TEST_F(TimeAttackTest, AnOpenStoreOrBookHoldsTheStartUntilBothClose) {
    struct Case {
        const char* what;
        void (*open)(GameManager&);
        void (*close)(GameManager&);
    };
    const Case cases[] = {
        {"store", [](GameManager& gm) { gm.storeManager->OpenStore(); },
         [](GameManager& gm) { gm.storeManager->CloseStore(); }},
        {"book", [](GameManager& gm) { gm.bookManager->OpenBookBtn(); },
         [](GameManager& gm) { gm.bookManager->CloseBookBtn(); }},
    };
    for (const Case& c : cases) {
        GameManager& gm = Start();
        c.open(gm);
        // Runs out halfway through the 60 frames, so the start comes due while the screen is still
        // open and the countdown ends near -0.5.
        gm.nextTACount = 0.5f;
        Frames(60);
        EXPECT_FALSE(gm.isTimeAttack) << c.what;
        EXPECT_LT(gm.nextTACount, 0.0f) << c.what << ": the countdown runs on below zero";
        c.close(gm);
        Frames(1);
        EXPECT_TRUE(gm.isTimeAttack) << c.what << ": starts on the first frame both are closed";
    }
}

TEST_F(TimeAttackTest, TheOpeningWaitsRealTimeAndTheClockCountsScaledTime) {
    GameManager& gm = Start();
    e_->time.SetTimeScale(0.5f);
    gm.nextTACount = 0.001f;
    Frames(1);
    ASSERT_TRUE(gm.isTimeAttack);
    // With the starting frame that makes 119 frames, one short of two real seconds at 60 frames a
    // second. An opening timed by the game clock would need about 240.
    Frames(118);  // under two real seconds, though the slow game has gone only one
    EXPECT_EQ(gm.TACount, 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return gm.TACount > 0.0f; }, 4));
    Frames(120);  // two real seconds: one of game time
    EXPECT_NEAR(gm.TACount, 59.0f, 0.02f);
    // The text drops the fraction: a clock just under 59 already reads 58.
    EXPECT_EQ(gm.TACountText->text, "58");
    EXPECT_NEAR(gm.TAGauge->fillAmount, 59.0f / 60.0f, 1e-3f);

    e_->time.SetTimeScale(1.0f);
    // About 59 s are left at normal speed, so 60 s of frames are enough.
    ASSERT_TRUE(FramesUntil([&] { return !gm.isTimeAttack; }, 60 * 60));
    EXPECT_LE(gm.TACount, 0.0f);
    EXPECT_EQ(gm.TACountText->text, "0");
    EXPECT_FALSE(gm.TAPanel->activeSelf());
    EXPECT_TRUE(gm.TARewardPanel->activeSelf());
    EXPECT_EQ(gm.TARewardFishCountText->text, "0 / 50");
    EXPECT_EQ(gm.TAGetMoneyBtnText->text, "0");
    EXPECT_EQ(gm.TAADBtnText->text, "0");
    // Later time attacks wait 300 s, not the 180 s of the first. The exact value shows that the
    // new countdown has not yet stepped on the frame that ended the clock.
    EXPECT_EQ(gm.nextTACount, 300.0f);
}

TEST_F(TimeAttackTest, StruckFishFillThePanelAndThePurse) {
    GameManager& gm = Start();
    gm.AddTAFishImg(0, 10);  // outside a time attack: nothing
    EXPECT_EQ(gm.TimeAttackJson()["strikes"], 0);
    EXPECT_EQ(gm.TimeAttackJson()["purse"], 0);

    RunToClock(gm);
    gm.AddTAFishImg(0, 10);
    gm.AddTAFishImg(7, 20);
    gm.AddTAFishImg(13, 35);
    EXPECT_EQ(gm.TimeAttackJson()["strikes"], 3);
    EXPECT_EQ(gm.TimeAttackJson()["purse"], 65);
    EXPECT_EQ(gm.TAFishCountText->text, "3 / 50");
    EXPECT_EQ(gm.TAParents->transform()->childCount(), 3);
    // Pictures hang in strike order, so child 2 belongs to species 13; the fish itself is drawn by
    // the picture's own first child.
    const engine::GameObject* third = gm.TAParents->transform()->GetChild(2)->gameObject();
    EXPECT_EQ(third->transform()->GetChild(0)->gameObject()->GetComponent<engine::ui::Image>()->sprite,
              gm.uiManager->FishImgList[13]);
    EXPECT_EQ(IdleImages(gm), 197);

    EndClock(gm);
    EXPECT_EQ(gm.TARewardFishCountText->text, "3 / 50");
    EXPECT_EQ(gm.TAGetMoneyBtnText->text, "65");
    // The video button offers double the purse: 2 x 65.
    EXPECT_EQ(gm.TAADBtnText->text, "130");
}

// The limit is looked at once a frame, not at each strike, so several strikes in one frame can
// pass it: 48 + 4 gives 52, and the purse is 48 x 10 + 4 x 11 = 524.
TEST_F(TimeAttackTest, TheClockStopsOnTheFrameOfTheFiftiethStrikeAndEveryStrikeOfItIsPaid) {
    struct Case {
        int before;     // strikes in earlier frames
        int lastFrame;  // strikes in the frame that reaches the limit
        int count;
    };
    for (const Case c : {Case{49, 1, 50}, Case{48, 4, 52}}) {
        GameManager& gm = Start();
        RunToClock(gm);
        // Leaves about 40 s on the clock, so only the strike limit can explain the end.
        Frames(20 * 60);
        for (int i = 0; i < c.before; ++i) gm.AddTAFishImg(0, 10);
        Frames(1);
        ASSERT_TRUE(gm.isTimeAttack) << c.before;
        // A different price from the earlier strikes, so the total shows whether those of the last
        // frame were paid.
        for (int i = 0; i < c.lastFrame; ++i) gm.AddTAFishImg(1, 11);
        const float clock = gm.TACount;
        Frames(1);
        EXPECT_FALSE(gm.isTimeAttack) << c.before;
        EXPECT_EQ(gm.TACount, clock) << "no step after the limit";
        EXPECT_GT(gm.TACount, 30.0f);
        EXPECT_EQ(gm.TimeAttackJson()["strikes"], c.count);
        EXPECT_EQ(gm.TARewardFishCountText->text, std::to_string(c.count) + " / 50");
        EXPECT_EQ(gm.TAGetMoneyBtnText->text, std::to_string(10 * c.before + 11 * c.lastFrame));
    }
}

TEST_F(TimeAttackTest, ThePurseIsPaidOncePerRewardPanel) {
    // Each row: the presses in order, and the money they pay together.
    struct Case {
        const char* name;
        std::vector<void (GameManager::*)()> presses;
        int paid;
    };
    const Case cases[] = {
        {"plain", {&GameManager::TAGetMoneyBtn}, 65},
        {"plain twice", {&GameManager::TAGetMoneyBtn, &GameManager::TAGetMoneyBtn}, 65},
        {"reward", {&GameManager::TAReward}, 130},
        {"reward twice", {&GameManager::TAReward, &GameManager::TAReward}, 130},
        {"plain, then a late reward", {&GameManager::TAGetMoneyBtn, &GameManager::TAReward}, 65},
        {"reward, then plain", {&GameManager::TAReward, &GameManager::TAGetMoneyBtn}, 130},
    };
    for (const Case& c : cases) {
        GameManager& gm = Start();
        RunToClock(gm);
        gm.AddTAFishImg(0, 10);
        gm.AddTAFishImg(7, 20);
        gm.AddTAFishImg(13, 35);
        EndClock(gm);
        const int before = gm.Money;
        // No frame runs between the presses: the first must empty the purse itself for the second
        // to find nothing.
        for (auto press : c.presses) (gm.*press)();
        EXPECT_EQ(gm.Money - before, c.paid) << c.name;
        EXPECT_FALSE(gm.TARewardPanel->activeSelf()) << c.name;
        EXPECT_EQ(gm.TimeAttackJson()["purse"], 0) << c.name;
        EXPECT_EQ(gm.TimeAttackJson()["strikes"], 0) << c.name;
        EXPECT_EQ(IdleImages(gm), 200) << c.name << ": every picture back in the pool";
        EXPECT_EQ(gm.TAParents->transform()->childCount(), 0) << c.name;
    }
}

TEST_F(TimeAttackTest, ARewardPanelLeftOpenCarriesItsPurseIntoTheNextTimeAttack) {
    GameManager& gm = Start();
    RunToClock(gm);
    gm.AddTAFishImg(0, 10);
    EndClock(gm);
    // An open reward panel does not hold the start as the store and the book do. Neither button
    // was pressed, so the strike and its 10 coins are still there and the next fish brings the
    // purse to 30.
    ASSERT_TRUE(FramesUntil([&] { return gm.isTimeAttack; }, 301 * 60));
    EXPECT_TRUE(gm.TARewardPanel->activeSelf());
    EXPECT_EQ(gm.TAFishCountText->text, "1 / 50");
    ASSERT_TRUE(FramesUntil([&] { return gm.TACount > 0.0f; }, 200));
    gm.AddTAFishImg(7, 20);
    EndClock(gm);
    EXPECT_EQ(gm.TAGetMoneyBtnText->text, "30");
    gm.TAGetMoneyBtn();
    EXPECT_EQ(gm.Money, 30);
}

}  // namespace

namespace {

TEST_F(TimeAttackTest, AVideoRewardArrivingAfterThePlainPayoutPaysNothingInTheNextTimeAttack) {
    // The reward of a watched video is held back 5 s (a late notification from the ad network).
    GameManager& gm = Start({{"ads.initDelaySeconds", "0.1"},
                             {"ads.delayPerAdType", "0"},
                             {"ads.rewarded.fillRate", "1"},
                             {"ads.rewarded.loadDelaySeconds", "0.1"},
                             {"ads.rewarded.lengthSeconds", "1"},
                             {"ads.faults.lateSeconds", "5"},
                             {"ads.faults.events", "receivedReward"}},
                            60);
    RunToClock(gm);
    gm.AddTAFishImg(0, 10);
    gm.AddTAFishImg(7, 20);
    gm.AddTAFishImg(13, 35);
    EndClock(gm);
    ASSERT_TRUE(
        FramesUntil([] { return AdsManager::instance && AdsManager::instance->IsRewardedReady(); }, 600));
    gm.TAADBtn();
    // 1.5 s: past the 1 s video, well short of the 5 s delay.
    Frames(90);  // the video has played and closed; its reward is still on its way
    EXPECT_EQ(gm.Money, 0);
    EXPECT_TRUE(gm.TARewardPanel->activeSelf());
    gm.TAGetMoneyBtn();
    EXPECT_EQ(gm.Money, 65);

    // The opening takes about 2 s of the delay, so the strike below is in the purse before the
    // reward comes.
    RunToClock(gm);
    gm.AddTAFishImg(7, 20);
    Frames(5 * 60);  // the late reward arrives during this time attack
    // Without this check the test would also pass if the reward never came. The 65 coins and the
    // purse of 20 must both be untouched by it.
    EXPECT_EQ(AdsManager::instance->rewardsPaid(), 1) << "the reward did arrive";
    EXPECT_EQ(gm.Money, 65);
    EXPECT_EQ(gm.TimeAttackJson()["purse"], 20);
    EXPECT_EQ(gm.TimeAttackJson()["strikes"], 1);
}

}  // namespace

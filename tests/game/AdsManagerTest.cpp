// The ad manager against the ad-mediation stand-in: the staggered start, the load back-off, the
// reward contract under the stand-in's fault modes, revenue forwarding and the ad unit catalogue.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/publisher/ads/AdUnitID.h"
#include "game/publisher/ads/AdsManager.h"
#include "game/publisher/ads/TimeInterstitialShower.h"
#include "sdk/Services.h"
#include "sdk/ads/StandInAdMediation.h"

namespace {

using sdk::ads::AdFormat;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Length of one simulated frame in seconds. Tests step the engine by this amount instead of
// waiting, so eight seconds of ad loading need no real delay.
constexpr double kFrame = 1.0 / 60.0;

// Builds a fresh engine, device services and scene in Start and steps them frame by frame. A test
// may call Start several times; references from an earlier call are dead afterwards, because the
// scene that owned those components is gone.
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests running in parallel out of each other's
        // saved data. Clearing the directory first removes leftovers of an earlier run that had
        // the same id.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("saltline-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Services go before the engine they were started with, and the directory last, once
        // nothing is left that could still write to it.
        services_.reset();
        e_.reset();
        std::filesystem::remove_all(dir_);
    }

    /// Loads take 0.5 s, every load fills and a shown ad counts as watched at once, unless
    /// `overrides` say otherwise.
    AdsManager& Start(const Settings& overrides = {},
                      AdLoadingOrder order = AdLoadingOrder::Banner_Inter_Reward,
                      const std::string& assetDir = app::AssetDir()) {
        services_.reset();  // before the engine it was made for
        e_.reset();
        e_ = std::make_unique<engine::Engine>(true, 1);
        e_->log.SetEcho(false);
        EXPECT_TRUE(e_->settings.LoadFile(app::AssetDir() + "/settings.json"));
        const Settings base = {{"ads.initDelaySeconds", "0.5"},
                               {"ads.interstitial.loadDelaySeconds", "0.5"},
                               {"ads.rewarded.loadDelaySeconds", "0.5"},
                               {"ads.banner.loadDelaySeconds", "0.5"},
                               {"ads.interstitial.fillRate", "1"},
                               {"ads.rewarded.fillRate", "1"},
                               {"ads.banner.fillRate", "1"},
                               {"ads.headlessClose", "atOnce"}};
        // Later settings win: the shipped file first, then these predictable values, then the
        // test's own overrides. All are in place before the services start.
        for (const auto& [k, v] : base) e_->settings.Override(k, v);
        for (const auto& [k, v] : overrides) e_->settings.Override(k, v);
        services_ = app::StartDeviceServices(*e_, dir_.string(), true);
        engine::Scene& scene = e_->NewScene("Ads");
        scene.BeginBuilding();
        ads_ = scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
        // Both fields must be set before FinishBuilding, which is where the manager starts up: the
        // two-catalogue test finds its error in the log as soon as Start returns, before any frame
        // has run.
        ads_->assetDir = assetDir;
        ads_->adLoadingOrder = order;
        if (showerInterval_) {
            shower_ = ads_->gameObject()->AddComponent<TimeInterstitialShower>();
            shower_->interval = *showerInterval_;
        }
        scene.FinishBuilding();
        return *ads_;
    }
    sdk::ads::StandInAdMediation& sdk() {
        return static_cast<sdk::ads::StandInAdMediation&>(*services_->ads);
    }
    void RunFor(double seconds) {
        // The small margin absorbs rounding. Sixty additions of 1/60 may end a hair below 1.0, and
        // without it RunFor(1.0) could run a 61st frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) e_->RunFrame(kFrame);
    }
    template <class Done>
    bool RunUntil(Done done, double maxSeconds) {
        // The condition is tested before each frame, so one that already holds runs none. It is
        // evaluated once more for the result, so a condition with side effects must tolerate the
        // extra call.
        for (double t = 0; t < maxSeconds && !done(); t += kFrame) e_->RunFrame(kFrame);
        return done();
    }
    bool LogHas(const std::string& text) const {
        for (const auto& line : e_->log.Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> e_;
    std::unique_ptr<sdk::Services> services_;
    // Owned by the scene, not by the fixture, and replaced on each Start.
    AdsManager* ads_ = nullptr;
    /// Set before Start to give the ad manager's object an interstitial timer with this interval.
    std::optional<float> showerInterval_;
    TimeInterstitialShower* shower_ = nullptr;
};

TEST_F(AdsManagerTest, StartsTheFormatsInTheConfiguredOrderOneDelayApart) {
    struct Case {
        AdLoadingOrder order;
        double banner, inter, reward;
    };
    // Each row gives the expected step times in seconds, counted from the first step and not from
    // engine start. In Reward_Banner_Inter the reward comes at 0, the banner at 3 and the
    // interstitial at 6.
    for (const Case& c : {Case{AdLoadingOrder::Banner_Inter_Reward, 0, 3, 6},
                          Case{AdLoadingOrder::Reward_Banner_Inter, 3, 6, 0},
                          Case{AdLoadingOrder::Inter_Reward_Banner, 6, 0, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.order));
        AdsManager& ads = Start({}, c.order);
        RunFor(0.2);
        EXPECT_FALSE(ads.isBannerCreated);  // nothing before the SDK is up
        // Long enough for the last format: 0.5 s of SDK start, 6 s to the third step and 0.5 s of
        // loading make 7 s of the 8.2 s run. The 0.02 tolerance below is a little more than one
        // frame.
        RunFor(8.0);
        EXPECT_NEAR(ads.bannerStepAt(), c.banner, 0.02);
        EXPECT_NEAR(ads.interstitialStepAt(), c.inter, 0.02);
        EXPECT_NEAR(ads.rewardedStepAt(), c.reward, 0.02);
        EXPECT_TRUE(ads.isBannerCreated);
        EXPECT_TRUE(ads.IsInterstitialReady());
        EXPECT_TRUE(ads.IsRewardedReady());
    }
}

TEST_F(AdsManagerTest, TheStartStretchesWithTheGamesTimeScale) {
    AdsManager& ads = Start();
    RunUntil([&] { return ads.isBannerCreated; }, 2.0);
    e_->time.SetTimeScale(0.5f);
    RunFor(4.0);  // 2 s of game time: the interstitial step is still ahead
    // A negative time means that the step has not been taken yet.
    EXPECT_LT(ads.interstitialStepAt(), 0.0);
    // 6.1 s of frames at half speed are 3.05 s of game time, just past the step due at 3.
    RunFor(2.1);
    EXPECT_NEAR(ads.interstitialStepAt(), 3.0, 0.02);
}

TEST_F(AdsManagerTest, FailedLoadsBackOffTwoFourEightAndOneSuccessResets) {
    AdsManager& ads = Start({{"ads.interstitial.forceLoadFailures", "3"}});
    // Each failure comes 0.5 s after its load; the gap between failures is the delay plus that.
    std::vector<double> failedAt;
    double resetAt = -1.0;
    int last = 0;
    RunUntil(
        [&] {
            const int now = ads.retryAttempt_IS;
            if (now > last) failedAt.push_back(e_->time.time);
            // Asking for last == 3 tells the reset after the third failure apart from the zeros
            // seen before the first one.
            if (now == 0 && last == 3) resetAt = e_->time.time;
            last = now;
            return resetAt >= 0.0;
        },
        40.0);
    ASSERT_EQ(failedAt.size(), 3u);
    // Retry delays of 2, 4 and 8 s plus the 0.5 s load give gaps of 2.5, 4.5 and 8.5 s. The last
    // gap ends in a success, seen as the counter returning to 0.
    EXPECT_NEAR(failedAt[1] - failedAt[0], 2.5, 0.05);
    EXPECT_NEAR(failedAt[2] - failedAt[1], 4.5, 0.05);
    EXPECT_NEAR(resetAt - failedAt[2], 8.5, 0.05);
    EXPECT_TRUE(ads.IsInterstitialReady());

    // After the reset the next failure waits 2 s again.
    sdk().ForceLoadFailures(AdFormat::Interstitial, 1);
    ads.ShowInterstitial();  // closes at once, reloads, and that load fails
    ASSERT_TRUE(RunUntil([&] { return ads.retryAttempt_IS == 1; }, 3.0));
    const double failed = e_->time.time;
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); }, 5.0));
    EXPECT_NEAR(e_->time.time - failed, 2.5, 0.05);
    EXPECT_EQ(ads.retryAttempt_IS, 0);
}

TEST_F(AdsManagerTest, TheRetryDelayDoublesUpToItsCap) {
    // Pairs of attempt and delay: two to the power of the attempt, held at 64 from the sixth on.
    // Attempt 0 waits 2 s like the first, and the huge values check that the doubling cannot
    // overflow.
    const std::vector<std::pair<int, float>> cases = {{1, 2},  {2, 4},   {3, 8},   {5, 32},       {6, 64},
                                                      {7, 64}, {31, 64}, {32, 64}, {INT_MAX, 64}, {0, 2}};
    for (const auto& [attempt, seconds] : cases)
        EXPECT_EQ(AdsManager::RetryDelaySeconds(attempt), seconds) << attempt;
}

TEST_F(AdsManagerTest, ADuplicatedLoadFailureSchedulesOneRetry) {
    // With a fill rate of 0 every rewarded load fails, and the fault setting delivers each
    // loadFailed event twice.
    AdsManager& ads = Start(
        {{"ads.rewarded.fillRate", "0"}, {"ads.faults.duplicate", "1"}, {"ads.faults.events", "loadFailed"}});
    ASSERT_TRUE(RunUntil([&] { return ads.retryAttempt_RV == 1; }, 8.0));
    // The first retry is 2 s away, so within this second the counter could only reach 2 if the
    // repeated event had been counted as well.
    RunFor(1.0);
    EXPECT_EQ(ads.retryAttempt_RV, 1);
}

TEST_F(AdsManagerTest, AWatchedVideoPaysOnceUnderEveryFaultMode) {
    // Fault settings to run in turn: none, events repeated, events out of order, and the reward
    // alone arriving 2 s late.
    const std::vector<Settings> modes = {
        {},
        {{"ads.faults.duplicate", "1"}},
        {{"ads.faults.reorder", "true"}},
        {{"ads.faults.lateSeconds", "2"}, {"ads.faults.events", "receivedReward"}},
    };
    for (const Settings& mode : modes) {
        SCOPED_TRACE(mode.empty() ? "no faults" : mode.front().first);
        AdsManager& ads = Start(mode);
        ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 10.0));
        int paid = 0;
        ads.ShowRewardedVideo([&paid] { ++paid; });
        // Covers the reward that is 2 s late as well as the close and the 0.5 s reload.
        RunFor(5.0);
        EXPECT_EQ(paid, 1);
        // The callback is dropped once it has paid, so a repeated reward event finds nothing left
        // to call.
        EXPECT_FALSE(ads.onRewarded);
        EXPECT_TRUE(ads.IsRewardedReady());  // reloaded after the close
    }
}

TEST_F(AdsManagerTest, AVideoClosedEarlyPaysNothingAndOnlyTheLatestCallbackRuns) {
    // With "never" an ad stays open until PressClose, so the test decides how much of the 2 s
    // video is watched.
    AdsManager& ads = Start({{"ads.headlessClose", "never"}, {"ads.rewarded.lengthSeconds", "2"}});
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 10.0));
    int first = 0, second = 0;
    ads.ShowRewardedVideo([&first] { ++first; });
    RunFor(0.5);
    ASSERT_TRUE(sdk().showingFullScreen());
    sdk().PressClose();  // 0.5 s of a 2 s video
    // Time for the 0.5 s reload, and for a wrongly granted reward to show up.
    RunFor(3.0);
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(ads.IsRewardedReady());
    ads.ShowRewardedVideo([&second] { ++second; });
    RunFor(3.0);  // watched to its end; the reward does not wait for the close
    EXPECT_EQ(second, 1);
    // Closing after the payment must not pay again, nor bring back the first callback.
    sdk().PressClose();
    RunFor(3.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ads.rewardsPaid(), 1);
}

TEST_F(AdsManagerTest, ALateRewardPaysTheVideoItCameFromNotTheNewerRequest) {
    // Rewards arrive 3 s late: the first video's reward lands while the second video, closed early,
    // is the latest request. It pays the first request, and the second gets nothing.
    AdsManager& ads = Start({{"ads.headlessClose", "never"},
                             {"ads.rewarded.lengthSeconds", "1"},
                             {"ads.faults.lateSeconds", "3"},
                             {"ads.faults.events", "receivedReward"}});
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 10.0));
    int first = 0, second = 0;
    ads.ShowRewardedVideo([&first] { ++first; });
    // The reward is earned at 1.0 s and, being 3 s late, lands about 4.0 s after the first show.
    // The second video opens near 1.7 s and closes near 2.0 s, so by then it is the latest
    // request.
    RunFor(1.2);  // watched to its end
    sdk().PressClose();
    // The limit keeps the second show before the late reward: 1.2 + 1.5 = 2.7 s at most, against
    // about 4.0 s.
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 1.5));
    ads.ShowRewardedVideo([&second] { ++second; });
    RunFor(0.3);
    sdk().PressClose();  // closed early
    RunFor(5.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ads.rewardsPaid(), 1);
}

TEST_F(AdsManagerTest, AShowWithNothingLoadedStartsALoadAndDropsTheCallback) {
    AdsManager& ads = Start({{"ads.rewarded.fillRate", "0"}});
    ASSERT_TRUE(RunUntil([&] { return ads.retryAttempt_RV >= 1; }, 10.0));
    int paid = 0;
    ads.ShowRewardedVideo([&paid] { ++paid; });
    // The callback is not kept for a later load; otherwise a video the player did not ask for at
    // that moment could pay it.
    EXPECT_FALSE(ads.onRewarded);
    EXPECT_EQ(ads.rewardedShows(), 0);
    RunFor(10.0);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdsManagerTest, RevenueGoesToAttributionAndTheKeyNeverToTheLog) {
    AdsManager& ads = Start();
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 10.0));
    ads.ShowRewardedVideo([] {}, "RV");
    RunFor(2.0);
    const nlohmann::json revenue = services_->attribution->ToJson()["revenue"];
    bool found = false;
    for (const auto& r : revenue) {
        // Entries with other placements are skipped, and the flag makes the test fail if no entry
        // for this show exists at all.
        if (r["placement"] != "RV") continue;
        found = true;
        EXPECT_EQ(r["adPlatform"], "AppLovin");
        EXPECT_EQ(r["currency"], "USD");
        EXPECT_EQ(r["adUnitId"], ads.adUnitIDs.rewardedAdUnitId());
        EXPECT_GT(r["revenue"].get<double>(), 0.0);
    }
    EXPECT_TRUE(found) << revenue.dump();
    // The whole log since Start is searched, so start-up, loading and showing are all covered.
    EXPECT_FALSE(LogHas(e_->settings.GetString("ads.sdkKey")));
}

TEST_F(AdsManagerTest, ShowBannerBeforeItExistsShowsItOnCreation) {
    AdsManager& ads = Start({}, AdLoadingOrder::Inter_Reward_Banner);
    // In this order the interstitial is ready about 1 s in, while the banner step comes 6 s after
    // the first step, so ShowBanner is called well before there is a banner.
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); }, 3.0));
    ads.ShowBanner();
    // The early request is remembered in this flag, and the banner becomes visible once it has
    // been created and loaded.
    EXPECT_TRUE(ads.showBannerOnLoad);
    ASSERT_TRUE(RunUntil([&] { return ads.isBannerCreated; }, 8.0));
    EXPECT_TRUE(RunUntil([&] { return sdk().bannerVisible(); }, 2.0));
}

TEST_F(AdsManagerTest, ASecondManagerStandsDown) {
    AdsManager& ads = Start();
    RunFor(1.0);
    engine::Scene& scene = *e_->scene();
    // Added to a scene that is already running, so it needs a few frames to start, find the first
    // manager and step back.
    auto* second = scene.CreateObject("AdsManager2")->AddComponent<AdsManager>();
    RunFor(0.1);
    EXPECT_FALSE(second->live());
    EXPECT_EQ(AdsManager::instance, &ads);
}

TEST_F(AdsManagerTest, TwoCataloguesLeaveTheManagerWithoutIds) {
    const std::filesystem::path assets = dir_ / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy_file(app::AssetDir() + "/AdUnitIDs.asset", assets / "AdUnitIDs.asset");
    // Identical content under another name: the number of catalogue files in the directory is what
    // counts, not whether they disagree.
    std::filesystem::copy_file(app::AssetDir() + "/AdUnitIDs.asset", assets / "MoreIDs.asset");
    AdsManager& ads = Start({}, AdLoadingOrder::Banner_Inter_Reward, assets.string());
    EXPECT_TRUE(LogHas("There should only be 1 Ad unit ID object"));
    EXPECT_FALSE(ads.hasAdUnitIDs);
    // Enough for all three steps, so the missing banner comes from the missing ids and not from
    // too short a wait.
    RunFor(8.0);
    EXPECT_FALSE(ads.isBannerCreated);
    EXPECT_TRUE(LogHas("Trying to initialize <color=blue>Interstitial</color> Ad with EMPTY Ad Unit ID!"));
}

// ---- the interstitial timer ----

// Frames of a quarter second keep every real time exact in binary, so the edge at exactly
// `interval` is the edge and not a rounding.
constexpr double kQuarter = 0.25;

// Counts the log lines that begin with the timer's prefix. rfind with position 0 can match only at
// the very start, and each comparison adds 0 or 1.
int IntervalLines(const engine::Engine& e) {
    int n = 0;
    for (const auto& line : e.log.Lines()) n += line.text.rfind("====Interval  ", 0) == 0;
    return n;
}

TEST_F(AdsManagerTest, TheTimerAsksOnlyOnceTheIntervalIsExceededAndRestartsOnClose) {
    showerInterval_ = 2.0f;
    AdsManager& ads = Start({{"ads.headlessClose", "never"}, {"ads.interstitial.closeDelaySeconds", "0"}},
                            AdLoadingOrder::Inter_Reward_Banner);
    e_->RunFrame(kQuarter);  // the timer's first frame: the interval begins at 0.25
    EXPECT_FLOAT_EQ(shower_->lastShown, 0.25f);
    // Eight quarters bring the clock to 2.25. Less the start at 0.25 that is exactly the interval
    // of 2, which is not yet more than it.
    for (int i = 0; i < 8; ++i) e_->RunFrame(kQuarter);
    ASSERT_TRUE(ads.IsInterstitialReady());
    shower_->CheckTimeAndShowInterstitial("IS");  // elapsed is exactly 2: still waiting
    EXPECT_EQ(shower_->asked(), 0);
    EXPECT_EQ(IntervalLines(*e_), 0);
    e_->RunFrame(kQuarter);
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(ads.interstitialShows(), 1);
    EXPECT_TRUE(LogHas("====Interval  2.25"));
    // Asking again before the ad closes asks and logs again: only the close restarts the interval.
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(shower_->asked(), 2);
    EXPECT_EQ(IntervalLines(*e_), 2);
    EXPECT_FLOAT_EQ(shower_->lastShown, 0.25f);
    e_->RunFrame(kQuarter);
    sdk().PressClose();
    e_->RunFrame(kQuarter);
    // PressClose takes effect in the frame that follows: the press comes at 2.75 and the interval
    // restarts at 3.0.
    EXPECT_FLOAT_EQ(shower_->lastShown, 3.0f);
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(shower_->asked(), 2);
}

TEST_F(AdsManagerTest, AWatchedRewardRestartsTheTimerEvenWithNoInterstitialShown) {
    showerInterval_ = 2.0f;
    // The reward format loads first, and no interstitial is shown in the whole test, so only the
    // watched video can have moved lastShown.
    AdsManager& ads = Start({}, AdLoadingOrder::Reward_Inter_Banner);
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardedReady(); }, 5.0));
    RunFor(3.0);
    const float before = shower_->lastShown;
    ads.ShowRewardedVideo(nullptr, "RV");  // as the test panel does: nothing is paid
    RunFor(0.5);
    EXPECT_EQ(ads.rewardsPaid(), 0);
    // About 3 s pass between the first reading and the show, so a jump of more than 2.9 s means
    // the interval restarted with this video. The ask below comes under 0.5 s later, short of the
    // interval of 2.
    EXPECT_GT(shower_->lastShown, before + 2.9f);
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(shower_->asked(), 0);
    EXPECT_EQ(ads.interstitialShows(), 0);
}

TEST_F(AdsManagerTest, AnAskWithNothingLoadedStartsALoadAndTheNextBreakShowsIt) {
    showerInterval_ = 0.0f;
    AdsManager& ads = Start({{"ads.headlessClose", "never"}, {"ads.interstitial.loadDelaySeconds", "1"}},
                            AdLoadingOrder::Inter_Reward_Banner);
    e_->RunFrame(kQuarter);
    e_->RunFrame(kQuarter);  // interval 0: any later real time is due
    // Only 0.5 s have passed, and the 1 s load cannot be finished by then.
    ASSERT_FALSE(ads.IsInterstitialReady());
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(shower_->asked(), 1);
    EXPECT_EQ(IntervalLines(*e_), 1);
    EXPECT_EQ(ads.interstitialShows(), 0);
    ASSERT_TRUE(RunUntil([&] { return ads.IsInterstitialReady(); }, 3.0));
    // No ad was shown or closed after the first ask, so the interval was not restarted and the
    // timer is still due.
    shower_->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(ads.interstitialShows(), 1);
}

TEST_F(AdsManagerTest, ASecondTimerStandsDown) {
    showerInterval_ = 0.0f;
    Start();
    auto* second = e_->scene()->CreateObject("Second")->AddComponent<TimeInterstitialShower>();
    RunFor(1.0);
    EXPECT_EQ(TimeInterstitialShower::instance, shower_);
    EXPECT_FALSE(second->live());
    // A timer that stood down ignores the call: its count stays at 0 and the first one remains the
    // registered instance.
    second->CheckTimeAndShowInterstitial("IS");
    EXPECT_EQ(second->asked(), 0);
}

TEST(AdUnitIDTest, ParsesTheShippedCatalogueAndNamesEachBrokenRule) {
    Brinecove::AdUnitID ids;
    std::string error;
    std::ifstream in(app::AssetDir() + "/AdUnitIDs.asset");
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(Brinecove::AdUnitID::Parse(shipped, ids, error)) << error;
    EXPECT_FALSE(ids.interstitialAdUnitId().empty());
    EXPECT_EQ(ids.rewardedAdUnitId(), ids.AOS_RV_AdUnitID);

    // Five of the six required fields. The missing AOS_BN_AdUnitID lets a case below leave it out,
    // give it twice or give it empty.
    const std::string all =
        "iOS_IS_AdUnitID = a\niOS_RV_AdUnitID = b\niOS_BN_AdUnitID = c\n"
        "AOS_IS_AdUnitID = d\nAOS_RV_AdUnitID = e\n";
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"", "empty"},
        {"AOS_IS_AdUnitID = x\n", "line 1: the first line must be \"type = AdUnitID\""},
        {"type = AdUnitID\n" + all, "no line for AOS_BN_AdUnitID"},
        {"type = AdUnitID\n" + all + "AOS_BN_AdUnitID = f\nAOS_BN_AdUnitID = g\n",
         "line 8: AOS_BN_AdUnitID is given twice"},
        {"type = AdUnitID\nAOS_XX_AdUnitID = f\n", "line 2: unknown field \"AOS_XX_AdUnitID\""},
        {"type = AdUnitID\nAOS_IS_AdUnitID = a b\n", "line 2: AOS_IS_AdUnitID may hold only"},
        {"type = AdUnitID\nAOS_IS_AdUnitID\n", "line 2: expected \"field = value\""},
        {"type = AdUnitID\nAOS_IS_AdUnitID = " + std::string(65, 'a') + "\n",
         "line 2: AOS_IS_AdUnitID is longer"},
    };
    for (const auto& [text, expected] : broken) {
        Brinecove::AdUnitID out;
        // A failed parse must leave its target alone. The duplicate case shows it best: its valid
        // line for AOS_IS_AdUnitID comes long before the error, yet "kept" has to survive.
        out.AOS_IS_AdUnitID = "kept";
        error.clear();
        EXPECT_FALSE(Brinecove::AdUnitID::Parse(text, out, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(out.AOS_IS_AdUnitID, "kept");
    }
    // Empty values and comments are allowed.
    EXPECT_TRUE(Brinecove::AdUnitID::Parse("# ids\ntype = AdUnitID\n" + all + "AOS_BN_AdUnitID =  # none\n",
                                           ids, error))
        << error;
    // The text after # is a comment even behind a value, so "# none" leaves the banner id empty
    // and is not taken as the id.
    EXPECT_TRUE(ids.bannerAdUnitId().empty());
}

}  // namespace

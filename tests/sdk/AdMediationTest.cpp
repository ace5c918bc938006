// The stand-in ad mediation on a headless engine: timing on the virtual clock, fill and forced
// failures, the reward contract's raw material (reward only after the full length), the close
// control, revenue records, the banner's place, and the fault modes that later test the game's
// reward handling.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/TestAllocations.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/StandInAdMediation.h"

namespace {

using sdk::ads::AdErrorCode;
using sdk::ads::AdEvent;
using sdk::ads::AdFormat;
using sdk::ads::AdNotification;
using sdk::ads::StandInAdMediation;

// One step of the virtual clock. Events are delivered on frames, so the tests give their time
// tolerances as multiples of this step: 3 * kFrame is 0.05 s.
constexpr double kFrame = 1.0 / 60.0;
const char* const kIs = "is-unit";
const char* const kRv = "rv-unit";
const char* const kBn = "bn-unit";

// A copy of one notification with the unscaled engine time at which it was delivered. The time is
// that of the delivery, not of the call that caused it, so delays added on the way show up in it.
struct Seen {
    AdNotification note;
    double at;
};

// Shared set-up for the tests below. A test calls Make, then Init, then Loaded for each ad it
// wants to show. Make can be called again to start over with other settings, but it leaves `seen`
// as it was, so a test that loops over cases clears the record itself.
class Ads : public ::testing::Test {
protected:
    /// Builds the engine and the SDK with the shipped settings plus `overrides` ("key=value").
    void Make(std::vector<std::string> overrides = {}, std::uint64_t seed = 1) {
        ads.reset();  // before the engine it points into
        // The seed feeds the engine's random source, so two engines built with the same seed can
        // be compared draw for draw. Assigning here also destroys the previous engine, and
        // pointers into its scene or log die with it.
        engine = std::make_unique<engine::Engine>(true, seed);
        engine->log.SetEcho(false);
        // The ASSERT macros return from the function they stand in, so Make, Init and Loaded all
        // have to return void.
        ASSERT_TRUE(engine->settings.LoadFile(app::AssetDir() + "/settings.json"));
        // Quick, certain defaults; each test bends what it looks at.
        for (const char* kv :
             {"ads.interstitial.fillRate=1", "ads.rewarded.fillRate=1", "ads.banner.fillRate=1"})
            Apply(kv);
        // These go on after the certain fill rates, so a test's own value wins:
        // "ads.rewarded.fillRate=0" replaces the 1 set above. They also go on before the mediation
        // is built, so it starts with the final settings.
        for (const auto& kv : overrides) Apply(kv);
        engine->NewScene("AdsTest");
        ads = std::make_unique<StandInAdMediation>(*engine);
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
            for (AdEvent ev :
                 {AdEvent::Loaded, AdEvent::LoadFailed, AdEvent::Displayed, AdEvent::DisplayFailed,
                  AdEvent::Clicked, AdEvent::Hidden, AdEvent::RevenuePaid, AdEvent::ReceivedReward})
                ads->Subscribe(f, ev, [this](const AdNotification& n) {
                    // One handler serves all 24 pairs of format and event, which puts every kind
                    // of notification into a single list in delivery order. The order checks and
                    // the before-and-after size checks rely on that.
                    seen.push_back({n, engine->time.unscaledTime});
                });
    }
    void Apply(const std::string& kv) {
        // Splits at the first '=', so a value may itself contain one. An entry without '=' would
        // end up as both key and value, so each entry needs the sign.
        const auto eq = kv.find('=');
        engine->settings.Override(kv.substr(0, eq), kv.substr(eq + 1));
    }
    void Init() {
        ads->SetSdkKey(engine->settings.GetString("ads.sdkKey"));
        ads->SetUserId("0123456789abcdef0123456789abcdef");
        ads->SetHasUserConsent(true);
        ads->InitializeSdk();
        // Completion comes on a later frame, so the clock runs through the configured delay, or 0
        // if the setting is absent, plus two frames of slack for rounding and delivery.
        RunFor(engine->settings.GetNumber("ads.initDelaySeconds", 0) + 2 * kFrame);
        ASSERT_TRUE(ads->IsInitialized());
    }
    void RunFor(double seconds) {
        // Runs whole frames, rounding up. The small margin absorbs the rounding error that builds
        // up in `t`: RunFor(kFrame) runs exactly one frame and RunFor(0.2) runs twelve, where an
        // accumulated sum just below the target would otherwise add another. Zero seconds runs
        // none.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine->RunFrame(kFrame);
    }
    /// Loads `format` and waits for it.
    void Loaded(AdFormat format, const char* id) {
        // The load must finish within three seconds, so load delays have to stay below that in
        // tests that use this helper. The clock moves on by the full three seconds, so a test that
        // times a show reads its start time after this call.
        ads->Load(format, id);
        RunFor(3.0);
        ASSERT_TRUE(ads->IsReady(format, id));
    }
    int Count(AdFormat f, AdEvent e) const {
        // Counts since `seen` was last cleared, across every load and show in between. Tests with
        // several shows therefore expect running totals.
        int n = 0;
        for (const Seen& s : seen) n += s.note.format == f && s.note.event == e;
        return n;
    }
    // Gives the earliest match since the last clear, or null. The pointer leads into `seen`, and a
    // later notification may make the vector reallocate, so use it before running more frames.
    const Seen* First(AdFormat f, AdEvent e) const {
        for (const Seen& s : seen)
            if (s.note.format == f && s.note.event == e) return &s;
        return nullptr;
    }
    /// The events about `f` in delivery order.
    std::vector<AdEvent> Order(AdFormat f) const {
        std::vector<AdEvent> out;
        for (const Seen& s : seen)
            if (s.note.format == f) out.push_back(s.note.event);
        return out;
    }
    bool CloseButtonActive() const {
        // Looks the control up by name at each call, so it also works after the scene has been
        // replaced. A control that does not exist counts as inactive, and so does one under an
        // inactive parent.
        const engine::GameObject* close = engine->scene()->Find("AdCloseButton");
        return close && close->activeInHierarchy();
    }

    std::unique_ptr<engine::Engine> engine;
    // Declared after the engine so that it is destroyed first, the same order Make keeps when it
    // starts over.
    std::unique_ptr<StandInAdMediation> ads;
    std::vector<Seen> seen;
};

TEST_F(Ads, InitialisationCompletesAfterItsDelayAndNeverLogsTheKey) {
    Make({"ads.initDelaySeconds=2"});
    const std::string key = engine->settings.GetString("ads.sdkKey");
    ASSERT_EQ(key.size(), 86u);
    int completions = 0;
    ads->SubscribeInitialized([&] { ++completions; });
    ads->SetSdkKey(key);
    ads->InitializeSdk();
    ads->InitializeSdk();  // a second start changes nothing
    EXPECT_FALSE(ads->IsInitialized()) << "never inside the call";
    // 1.9 s and then 0.2 s more put one check on each side of the 2 s delay.
    RunFor(1.9);
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_EQ(completions, 0);
    RunFor(0.2);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(completions, 1);
    // Another second gives the repeated InitializeSdk call time to show itself if it had queued a
    // completion of its own.
    RunFor(1.0);
    EXPECT_EQ(completions, 1);
    for (const engine::LogLine& line : engine->log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos);
}

TEST_F(Ads, AMalformedKeyNeverInitialises) {
    Make();
    const std::string bad = "not+a/valid=key";
    ads->SetSdkKey(bad);
    ads->InitializeSdk();
    RunFor(5.0);
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_TRUE(engine->log.Contains("initialisation refused", engine::LogLevel::Error));
    // The refusal is logged as an error, and this makes sure the message does not quote the
    // rejected key.
    for (const engine::LogLine& line : engine->log.Lines()) EXPECT_EQ(line.text.find(bad), std::string::npos);
}

TEST_F(Ads, RequestsBeforeInitialisationFailWithTheirCode) {
    Make();
    ads->Load(AdFormat::Interstitial, kIs);
    // Each refused request reports through the event of its own kind: a load as LoadFailed, a show
    // as DisplayFailed. Init is left out on purpose, so both carry the NotInitialized code.
    ads->Show(AdFormat::Rewarded, kRv, "RV");
    EXPECT_TRUE(seen.empty()) << "notifications wait for the frame";
    RunFor(kFrame);
    ASSERT_NE(First(AdFormat::Interstitial, AdEvent::LoadFailed), nullptr);
    EXPECT_EQ(First(AdFormat::Interstitial, AdEvent::LoadFailed)->note.error, AdErrorCode::NotInitialized);
    ASSERT_NE(First(AdFormat::Rewarded, AdEvent::DisplayFailed), nullptr);
    EXPECT_EQ(First(AdFormat::Rewarded, AdEvent::DisplayFailed)->note.error, AdErrorCode::NotInitialized);
}

TEST_F(Ads, LoadsCompleteAfterTheirDelay) {
    Make({"ads.interstitial.loadDelaySeconds=1.5"});
    Init();
    const double start = engine->time.unscaledTime;
    ads->Load(AdFormat::Interstitial, kIs);
    ads->Load(AdFormat::Interstitial, kIs);  // a second request while loading is the same request
    // The checks at 1.4 s and 1.6 s straddle the 1.5 s delay. The single Loaded event afterwards
    // shows that the second request neither restarted the wait nor added a result.
    RunFor(1.4);
    EXPECT_FALSE(ads->IsReady(AdFormat::Interstitial, kIs));
    RunFor(0.2);
    EXPECT_TRUE(ads->IsReady(AdFormat::Interstitial, kIs));
    // Readiness belongs to the unit id as well as the format.
    EXPECT_FALSE(ads->IsReady(AdFormat::Interstitial, "other-unit"));
    ASSERT_EQ(Count(AdFormat::Interstitial, AdEvent::Loaded), 1);
    EXPECT_NEAR(First(AdFormat::Interstitial, AdEvent::Loaded)->at - start, 1.5, 2 * kFrame);
    EXPECT_EQ(First(AdFormat::Interstitial, AdEvent::Loaded)->note.info.adUnitId, kIs);
}

TEST_F(Ads, FillRateDecidesLoadsReproduciblyBySeed) {
    struct Case {
        const char* fill;
        int expectLoadedMin, expectLoadedMax;
    };
    constexpr int kLoads = 40;
    // At 0.5 the expected number of fills is 20 of 40 with a standard deviation of about 3.2, so
    // 10 to 30 is roughly three deviations either way. The seed is fixed, so the outcome does not
    // vary from one run of the test to the next. At 0 and 1 the count must be exact.
    for (const Case c : {Case{"1", kLoads, kLoads}, Case{"0", 0, 0}, Case{"0.5", 10, 30}}) {
        std::vector<std::vector<bool>> runs;
        for (int run = 0; run < 2; ++run) {
            seen.clear();
            Make({std::string("ads.rewarded.fillRate=") + c.fill, "ads.rewarded.loadDelaySeconds=0.1"}, 7);
            Init();
            std::vector<bool> outcomes;
            for (int i = 0; i < kLoads; ++i) {
                ads->Load(AdFormat::Rewarded, kRv);
                RunFor(0.2);
                outcomes.push_back(ads->IsReady(AdFormat::Rewarded, kRv));
                if (outcomes.back()) {
                    // Showing spends the ad, so the next Load has to decide about a new one.
                    // Without this, a filled slot would carry over into the next round and the
                    // outcomes would no longer be one decision per load.
                    ads->Show(AdFormat::Rewarded, kRv, "RV");
                    ads->PressClose();
                    RunFor(kFrame);
                }
            }
            runs.push_back(outcomes);
            const int loaded = Count(AdFormat::Rewarded, AdEvent::Loaded);
            EXPECT_GE(loaded, c.expectLoadedMin) << c.fill;
            EXPECT_LE(loaded, c.expectLoadedMax) << c.fill;
            // Each request must end in exactly one result, filled or not. `seen` is cleared before
            // each run, so the totals cover this run alone.
            EXPECT_EQ(loaded + Count(AdFormat::Rewarded, AdEvent::LoadFailed), kLoads) << c.fill;
            if (const Seen* f = First(AdFormat::Rewarded, AdEvent::LoadFailed)) {
                EXPECT_EQ(f->note.error, AdErrorCode::NoFill);
            }
        }
        // Compares the outcome of each load by position, which is stricter than comparing how many
        // were filled.
        EXPECT_EQ(runs[0], runs[1]) << "fill rate " << c.fill << ": same seed, same fills";
        // The networks' luck is their own: the game's sequence is where a fresh seed-7 source is.
        engine::Random fresh(7);
        EXPECT_EQ(engine->random.Value(), fresh.Value()) << "fill rate " << c.fill;
    }
}

TEST_F(Ads, ForcedLoadAndDisplayFailures) {
    Make({"ads.interstitial.forceLoadFailures=2", "ads.interstitial.loadDelaySeconds=0.5"});
    Init();
    // Three loads against two forced failures: the first two fail and the third goes through, so
    // the forced count is used up. Each wait of 0.6 s outlasts the 0.5 s delay. The code is
    // InternalError, which tells a forced failure from NoFill.
    for (int i = 0; i < 3; ++i) {
        ads->Load(AdFormat::Interstitial, kIs);
        RunFor(0.6);
    }
    EXPECT_EQ(Order(AdFormat::Interstitial),
              (std::vector<AdEvent>{AdEvent::LoadFailed, AdEvent::LoadFailed, AdEvent::Loaded}));
    EXPECT_EQ(First(AdFormat::Interstitial, AdEvent::LoadFailed)->note.error, AdErrorCode::InternalError);

    ads->ForceDisplayFailures(AdFormat::Interstitial, 1);
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    RunFor(kFrame);
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::DisplayFailed), 1);
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::RevenuePaid), 0);
    EXPECT_FALSE(ads->IsReady(AdFormat::Interstitial, kIs)) << "a failed display spends the ad";
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    RunFor(kFrame);
    // Two display failures are recorded by now. First still finds the forced one, while the last
    // entry is the second show, which found no ad because the failed display had used it up.
    EXPECT_EQ(First(AdFormat::Interstitial, AdEvent::DisplayFailed)->note.error, AdErrorCode::InternalError);
    EXPECT_EQ(seen.back().note.error, AdErrorCode::NotReady);
}

TEST_F(Ads, RewardOnlyAfterTheFullLengthAndNeverOnEarlyClose) {
    Make({"ads.rewarded.lengthSeconds=10", "ads.headlessClose=never"});
    Init();
    // Closed early: hidden, no reward, even when the rest of the length passes afterwards.
    Loaded(AdFormat::Rewarded, kRv);
    ads->Show(AdFormat::Rewarded, kRv, "RV");
    // Closes half a second short of the 10 s length. The 5 s that follow carry the clock to 14.5 s
    // after the show, past the point where a reward timer left running would have fired.
    RunFor(9.5);
    EXPECT_TRUE(engine->operations.Call("AdMediation.CloseAd"));
    RunFor(5.0);
    EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::Hidden), 1);
    EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::ReceivedReward), 0);

    // Watched through: the reward comes at the full length, before the close, and only once.
    Loaded(AdFormat::Rewarded, kRv);
    const double shownAt = engine->time.unscaledTime;
    ads->Show(AdFormat::Rewarded, kRv, "RV");
    // 9.9 s and then 10.1 s lie on either side of the full length. The early-closed show gave no
    // reward, so the running count goes from 0 to 1 here.
    RunFor(9.9);
    EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::ReceivedReward), 0);
    RunFor(0.2);
    ASSERT_EQ(Count(AdFormat::Rewarded, AdEvent::ReceivedReward), 1);
    EXPECT_NEAR(First(AdFormat::Rewarded, AdEvent::ReceivedReward)->at - shownAt, 10.0, 3 * kFrame);
    EXPECT_TRUE(ads->showingFullScreen()) << "the reward does not wait for the close";
    const Seen& reward = *First(AdFormat::Rewarded, AdEvent::ReceivedReward);
    EXPECT_EQ(reward.note.rewardLabel, "coins");
    EXPECT_EQ(reward.note.rewardAmount, 1);
    ads->PressClose();
    RunFor(1.0);
    EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::ReceivedReward), 1);
    // Two in total: the early close above and this one.
    EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::Hidden), 2);
}

TEST_F(Ads, HeadlessAdsCloseThemselves) {
    struct Case {
        const char* mode;
        double closesAfter;  ///< seconds after the show; < 0: not by itself
    };
    for (const Case c : {Case{"afterLength", 6.0}, Case{"atOnce", 0.0}, Case{"never", -1.0}}) {
        seen.clear();
        Make({std::string("ads.headlessClose=") + c.mode, "ads.rewarded.lengthSeconds=6"});
        Init();
        Loaded(AdFormat::Rewarded, kRv);
        const double shownAt = engine->time.unscaledTime;
        ads->Show(AdFormat::Rewarded, kRv, "RV");
        // Eight seconds outlast the 6 s length, so an ad still open at this point is not going to
        // close on its own.
        RunFor(8.0);
        const Seen* hidden = First(AdFormat::Rewarded, AdEvent::Hidden);
        if (c.closesAfter < 0) {
            EXPECT_EQ(hidden, nullptr) << c.mode;
            EXPECT_TRUE(ads->showingFullScreen()) << c.mode;
            continue;
        }
        ASSERT_NE(hidden, nullptr) << c.mode;
        EXPECT_NEAR(hidden->at - shownAt, c.closesAfter, 3 * kFrame) << c.mode;
        // Closing by itself counts as watched: the reward comes first.
        EXPECT_EQ(Order(AdFormat::Rewarded).back(), AdEvent::Hidden) << c.mode;
        // This holds for "atOnce" too: the ad closes right after the show, long before its 6 s are
        // over, and still gives the reward.
        EXPECT_EQ(Count(AdFormat::Rewarded, AdEvent::ReceivedReward), 1) << c.mode;
        // The overlay is still found after the close, so closing deactivates it and does not
        // destroy it.
        EXPECT_FALSE(engine->scene()->Find("AdOverlay")->activeInHierarchy()) << c.mode;
    }
}

TEST_F(Ads, InterstitialCloseControlShowsWithinFiveSeconds) {
    // A longer setting is held to five seconds.
    Make({"ads.interstitial.closeDelaySeconds=9", "ads.interstitial.lengthSeconds=30"});
    Init();
    Loaded(AdFormat::Interstitial, kIs);
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    // The frames add up around the five-second cap: 4.9 s, one frame for the early press, then
    // 0.15 s, which makes about 5.07 s. With the configured 9 s in force the control would still
    // be missing at that point.
    RunFor(4.9);
    EXPECT_FALSE(CloseButtonActive());
    ads->PressClose();  // not there yet: nothing happens
    RunFor(kFrame);
    EXPECT_TRUE(ads->showingFullScreen());
    RunFor(0.15);
    ASSERT_TRUE(CloseButtonActive());
    const engine::GameObject* close = engine->scene()->Find("AdCloseButton");
    const auto rect = close->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_GE(std::min(rect.w, rect.h), 131.0f) << "48 dp on a 5-inch phone";

    // A real tap on the control closes the ad, as a scenario's `tap AdCloseButton` does.
    const glm::vec2 centre{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    engine->events.QueuePointer(engine::ui::PointerAction::Down, centre);
    engine->events.QueuePointer(engine::ui::PointerAction::Up, centre);
    RunFor(2 * kFrame);
    EXPECT_FALSE(ads->showingFullScreen());
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::Hidden), 1);
}

TEST_F(Ads, EveryShowPaysRevenueWithItsRecord) {
    Make({"ads.headlessClose=atOnce"});
    Init();
    struct Case {
        AdFormat format;
        const char* id;
        const char* placement;
        const char* revenueKey;
    };
    for (const Case c : {Case{AdFormat::Interstitial, kIs, "IS", "ads.interstitial.revenueUsd"},
                         Case{AdFormat::Rewarded, kRv, "RV", "ads.rewarded.revenueUsd"}}) {
        for (int show = 0; show < 2; ++show) {
            // A show uses up its ad, so each round loads a new one. "atOnce" closes it again
            // before the next round.
            Loaded(c.format, c.id);
            ads->Show(c.format, c.id, c.placement);
            RunFor(0.5);
        }
        ASSERT_EQ(Count(c.format, AdEvent::RevenuePaid), 2);
        const auto& info = First(c.format, AdEvent::RevenuePaid)->note.info;
        // The fallback of -1 makes a missing setting fail: no revenue can equal -1 and also be
        // above zero as the next check demands.
        EXPECT_DOUBLE_EQ(info.revenue, engine->settings.GetNumber(c.revenueKey, -1));
        EXPECT_GT(info.revenue, 0.0);
        EXPECT_EQ(info.adUnitId, c.id);
        EXPECT_EQ(info.placement, c.placement);
        EXPECT_FALSE(info.networkName.empty());
        EXPECT_EQ(First(c.format, AdEvent::Loaded)->note.info.revenue, 0.0) << "a load pays nothing";
    }
}

TEST_F(Ads, BannerShowsAtTheBottomCentreOnceLoaded) {
    Make({"ads.banner.loadDelaySeconds=1", "ads.banner.refreshSeconds=20"});
    Init();
    ads->CreateBanner(kBn);
    ads->ShowBanner(kBn);  // before the load: shown as soon as it is there
    RunFor(0.5);
    EXPECT_FALSE(ads->bannerVisible());
    RunFor(0.6);
    ASSERT_TRUE(ads->bannerVisible());
    // The banner becomes visible in one frame and its revenue notification is delivered by the
    // next, so the count is read a frame later.
    RunFor(kFrame);
    EXPECT_EQ(Count(AdFormat::Banner, AdEvent::RevenuePaid), 1);
    EXPECT_EQ(First(AdFormat::Banner, AdEvent::RevenuePaid)->note.info.adUnitId, kBn);
    const engine::GameObject* strip = engine->scene()->Find("AdBanner");
    ASSERT_TRUE(strip && strip->activeInHierarchy());
    const auto r = strip->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    // Screen y starts at the bottom edge, so 0 means flush with the bottom. The centre is compared
    // with half the reference width, which holds whatever the width of the banner.
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.x + r.w * 0.5f, engine::ui::RectTransform::kReferenceWidth * 0.5f);

    // The banner loads at about 1 s, so its refresh falls at about 21 s. The clock stands just
    // past that after this run, which gives one refresh and not two.
    RunFor(20.0);  // a refresh while shown is another impression
    EXPECT_EQ(Count(AdFormat::Banner, AdEvent::RevenuePaid), 2);
    ads->HideBanner(kBn);
    RunFor(kFrame);
    EXPECT_FALSE(strip->activeInHierarchy());
    EXPECT_EQ(Count(AdFormat::Banner, AdEvent::Hidden), 1);
    // The next refresh would have come about 20 s after the last, well inside these 30 s.
    RunFor(30.0);
    EXPECT_EQ(Count(AdFormat::Banner, AdEvent::RevenuePaid), 2) << "a hidden banner earns nothing";
}

TEST_F(Ads, NotificationsArriveBetweenFramesNeverInsideACall) {
    Make({"ads.headlessClose=never"});
    Init();
    // A handler that calls straight back in, as the game reloads after a close.
    int reloadsSeen = 0;
    ads->Subscribe(AdFormat::Interstitial, AdEvent::Hidden, [&](const AdNotification&) {
        const std::size_t before = seen.size();
        ads->Load(AdFormat::Interstitial, kIs);
        ads->Show(AdFormat::Interstitial, kIs, "IS");  // not ready: fails, but later
        // Neither call may deliver anything while the handler is still running. If one did,
        // handlers could nest inside each other and see half-updated state.
        EXPECT_EQ(seen.size(), before);
        ++reloadsSeen;
    });
    Loaded(AdFormat::Interstitial, kIs);
    const std::size_t before = seen.size();
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    EXPECT_EQ(seen.size(), before);
    // Six seconds pass the longest close delay, so the close control is there when the press
    // comes.
    RunFor(6.0);
    ads->PressClose();
    // The press only queues Hidden. The next frame delivers it and runs the handler, and what the
    // handler queues waits for the frame after that. This is why DisplayFailed is still 0 after
    // the first frame and 1 after the second.
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::Hidden), 0);
    RunFor(kFrame);
    EXPECT_EQ(reloadsSeen, 1);
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::DisplayFailed), 0) << "queued inside the handler";
    RunFor(kFrame);
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::DisplayFailed), 1);
    RunFor(2.0);
    // The load started inside the handler completes even though the show right after it failed.
    EXPECT_TRUE(ads->IsReady(AdFormat::Interstitial, kIs));
}

TEST_F(Ads, FaultModesBendTheRewardedCallbacks) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        std::vector<AdEvent> tail;  ///< the last events of the show, in order
    };
    // Each tail has to be matched exactly at the end of the list. For "dropped", RevenuePaid
    // directly before Hidden proves the gap, since a reward that got through would stand between
    // them.
    const std::vector<Case> cases{
        {"none", {}, {AdEvent::ReceivedReward, AdEvent::Hidden}},
        {"duplicated",
         {"ads.faults.duplicate=1", "ads.faults.events=receivedReward"},
         {AdEvent::ReceivedReward, AdEvent::ReceivedReward, AdEvent::Hidden}},
        {"dropped",
         {"ads.faults.drop=1", "ads.faults.events=receivedReward"},
         {AdEvent::RevenuePaid, AdEvent::Hidden}},
        {"reordered", {"ads.faults.reorder=true"}, {AdEvent::Hidden, AdEvent::ReceivedReward}},
        {"late",
         {"ads.faults.lateSeconds=2", "ads.faults.events=receivedReward"},
         {AdEvent::Hidden, AdEvent::ReceivedReward}},
    };
    for (const Case& c : cases) {
        seen.clear();
        std::vector<std::string> s = c.settings;
        s.push_back("ads.rewarded.lengthSeconds=5");
        Make(s);
        Init();
        Loaded(AdFormat::Rewarded, kRv);
        // Drops the load's events, so the order and the first matches below describe the show
        // alone.
        seen.clear();
        ads->Show(AdFormat::Rewarded, kRv, "RV");
        // With a 5 s length the late reward is due at about 7 s, so nine seconds cover every mode
        // and nothing should be left pending.
        RunFor(9.0);
        const std::vector<AdEvent> order = Order(AdFormat::Rewarded);
        // Has to stop the test here, because stepping back from the end by more than the list
        // holds would be undefined.
        ASSERT_GE(order.size(), c.tail.size()) << c.name;
        EXPECT_EQ(std::vector<AdEvent>(order.end() - static_cast<std::ptrdiff_t>(c.tail.size()), order.end()),
                  c.tail)
            << c.name;
        if (std::string(c.name) == "late") {
            const double gap = First(AdFormat::Rewarded, AdEvent::ReceivedReward)->at -
                               First(AdFormat::Rewarded, AdEvent::Hidden)->at;
            EXPECT_NEAR(gap, 2.0, 2 * kFrame);
        }
        EXPECT_EQ(ads->pendingCount(), 0u) << c.name;
    }
}

TEST_F(Ads, ANewSceneGetsTheAdBackSoItCanStillBeClosed) {
    Make({"ads.headlessClose=never"});
    Init();
    ads->CreateBanner(kBn);
    ads->ShowBanner(kBn);
    Loaded(AdFormat::Interstitial, kIs);
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    RunFor(kFrame);
    ASSERT_NE(engine->scene()->Find("AdCloseButton"), nullptr);
    engine->NewScene("Next");  // the old overlay and banner go with the old scene
    // Long enough for the close control to appear, even at the five-second cap. The control found
    // now belongs to the new scene, so the ad's state has outlived the objects that displayed it.
    RunFor(6.0);
    ASSERT_TRUE(CloseButtonActive());
    const engine::GameObject* strip = engine->scene()->Find("AdBanner");
    EXPECT_TRUE(strip && strip->activeInHierarchy());
    EXPECT_TRUE(engine->operations.Call("AdMediation.CloseAd"));
    RunFor(kFrame);
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::Hidden), 1);
}

TEST_F(Ads, FramesWhileAnAdShowsAllocateNothing) {
    // The 30 s length and the 60 s refresh keep the end of the ad and a new banner impression out
    // of the measured three seconds, which run from about 1 s to 4 s after the show.
    Make({"ads.headlessClose=never", "ads.rewarded.lengthSeconds=30", "ads.banner.refreshSeconds=60"});
    Init();
    ads->CreateBanner(kBn);
    ads->ShowBanner(kBn);
    Loaded(AdFormat::Rewarded, kRv);
    ads->Show(AdFormat::Rewarded, kRv, "RV");
    RunFor(1.0);  // the overlay is built and the show's notifications are through
    ASSERT_EQ(ads->pendingCount(), 0u);
    const long long n = test_allocations::AllocationsDuring([&] { RunFor(3.0); });
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ads->showingFullScreen());
}

// The screens are built, hidden, as the SDK starts: the first show of each only fills and shows one.
TEST_F(Ads, TheFirstShowOfEachScreenAllocatesNothing) {
    Make({"ads.headlessClose=never"});
    Init();
    for (const char* name : {"AdOverlay", "AdBannerCanvas"}) {
        const engine::GameObject* screen = engine->scene()->Find(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_FALSE(screen->activeInHierarchy()) << name;
    }
    ads->CreateBanner(kBn);
    Loaded(AdFormat::Interstitial, kIs);  // the banner's load is through by then as well
    seen.reserve(seen.size() + 64);       // the test's own record of the notifications
    // The measured part includes the two show calls as well as the frames that deliver their
    // notifications, so work put off to the first frame counts too.
    const long long n = test_allocations::AllocationsDuring([&] {
        ads->ShowBanner(kBn);
        ads->Show(AdFormat::Interstitial, kIs, "IS");
        RunFor(1.0);
    });
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(engine->scene()->Find("AdOverlay")->activeInHierarchy());
    EXPECT_TRUE(engine->scene()->Find("AdBanner")->activeInHierarchy());
    EXPECT_EQ(Count(AdFormat::Interstitial, AdEvent::Displayed), 1);
}

TEST_F(Ads, StateJsonCountsLoadsShowsAndPendingCallbacks) {
    Make({"ads.headlessClose=never"});
    Init();
    Loaded(AdFormat::Interstitial, kIs);
    ads->Show(AdFormat::Interstitial, kIs, "IS");
    // Read before any frame has run: the show is already counted and the ad already spent, while
    // its two notifications still wait. One frame later the pending count is back at zero.
    nlohmann::json j = ads->ToJson();
    EXPECT_EQ(j["initialized"], true);
    EXPECT_EQ(j["showing"], "interstitial");
    EXPECT_EQ(j["formats"]["interstitial"]["shows"], 1);
    EXPECT_EQ(j["formats"]["interstitial"]["loaded"], false);
    EXPECT_EQ(j["formats"]["interstitial"]["pendingCallbacks"], 2) << "displayed and revenue paid";
    EXPECT_EQ(j["formats"]["rewarded"]["pendingCallbacks"], 0);
    RunFor(kFrame);
    j = ads->ToJson();
    EXPECT_EQ(j["formats"]["interstitial"]["pendingCallbacks"], 0);
    EXPECT_EQ(j["formats"]["banner"]["created"], false);
}

}  // namespace

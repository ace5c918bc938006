// The analytics reporter: the saved retention stamp to the bit, day counting on a clock of our own,
// the event texts and their parameter order, the ready flag, and the game's calls into it.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/publisher/analytics/EventsManager.h"
#include "game/publisher/analytics/Retention.h"
#include "scenes/GameScene.h"
#include "sdk/Services.h"
#include "sdk/ads/AdMediation.h"

namespace {

using Brinecove::EventsManager;
using Brinecove::Retention;
using nlohmann::json;

constexpr std::int64_t kDay = Retention::kTicksPerDay;
constexpr std::int64_t kHour = Retention::kTicksPerHour;
constexpr std::int64_t kSecond = Retention::kTicksPerSecond;
// 2026-12-24 06:30:45.1234567 UTC, which is 15:30:45.1234567 at UTC+9.
constexpr std::int64_t kNowUtc = 639'336'906'451'234'567;
constexpr std::int64_t kPlusNine = 9 * kHour;

// These are globals because FakeNow and FakeOffset are plain functions with nothing else to read
// the time from. Tests move time by writing gUtcNow between two trackers or two reads.
std::int64_t gUtcNow = kNowUtc;
std::int64_t gOffset = kPlusNine;
std::int64_t FakeNow() {
    return gUtcNow;
}
std::int64_t FakeOffset(std::int64_t) {
    return gOffset;
}

/// Points the tracker at the fake clock for one test and back at the device's after it.
struct FakeClock {
    // Resets the time and the offset as well as the hooks, because an earlier test may have left
    // them moved. It has to exist before the first Retention is made, whose constructor already
    // reads the clock.
    FakeClock() {
        gUtcNow = kNowUtc;
        gOffset = kPlusNine;
        Retention::utcNowTicks = &FakeNow;
        Retention::utcOffsetTicks = &FakeOffset;
    }
    ~FakeClock() {
        Retention::utcNowTicks = &Retention::SystemUtcNowTicks;
        Retention::utcOffsetTicks = &Retention::SystemUtcOffsetTicks;
    }
};

// Counts the lines of one level whose text begins with `start`. rfind from position 0 can match
// only at the very beginning, so a text that holds `start` further on isn't counted.
int CountLines(const engine::Log& log, engine::LogLevel level, const std::string& start) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.level == level && line.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// ---- the saved stamp ----

TEST(RetentionStamp, TheFirstLaunchSavesLocalMidnightWithTheSecondsKeptInTheBinaryForm) {
    FakeClock clock;
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    Retention tracker(e.prefs, e.log);
    // 2026-12-24 00:00:45.1234567 at UTC+9 is 2026-12-23 15:00:45.1234567 UTC, ticks
    // 639336348451234567, with bit 63 set.
    EXPECT_EQ(e.prefs.GetString(Retention::RETENTION_TIMESTAMP), "-8584035688403541241");
    // Reads the field and not Day(), which may recompute, so this is the value the constructor
    // left: 15.5 hours since the stamp make 0 whole days.
    EXPECT_EQ(tracker.day, 0);

    // Never rewritten: a later launch, hours on, keeps the first stamp.
    gUtcNow += 5 * kHour;
    Retention later(e.prefs, e.log);
    EXPECT_EQ(e.prefs.GetString(Retention::RETENTION_TIMESTAMP), "-8584035688403541241");
}

// Checks both directions of the conversion at UTC+9. The binary form is the UTC instant with bit
// 63 set as the local mark, so ToBinary takes the offset off and FromBinary adds it back. Local 0
// would go negative and is folded up by 2^62: 4611686018427387904 - 324000000000 =
// 4611685694427387904, which with bit 63 set reads as -4611686342427387904.
TEST(RetentionStamp, TheBinaryFormRoundTripsAndFoldsAnInstantBeforeYearOne) {
    FakeClock clock;
    struct Case {
        std::int64_t local;
        std::int64_t binary;
    };
    const Case cases[] = {
        {639'336'672'451'234'567, -8584035688403541241},  // the stamp above, as local ticks
        {0, -4611686342427387904},                        // 0001-01-01 00:00 local is 2^62 - 9 h
        {Retention::kMaxTicks,
         static_cast<std::int64_t>(0x8000'0000'0000'0000ull |
                                   static_cast<std::uint64_t>(Retention::kMaxTicks - kPlusNine))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(Retention::ToBinary(c.local), c.binary);
        // Starts at -1 because 0 is one of the expected results; a conversion that reported
        // success without writing would otherwise pass that case.
        std::int64_t back = -1;
        ASSERT_TRUE(Retention::FromBinary(c.binary, back));
        EXPECT_EQ(back, c.local);
    }
    // Local ticks past the last date, and a date saved without the local mark past it, name nothing.
    std::int64_t out = 0;
    // With the local mark set, the last date counts as a UTC instant, and the nine hours added on
    // the way back carry it out of range. The second value has no mark, so no offset is involved:
    // it is one tick too large as it stands.
    EXPECT_FALSE(
        Retention::FromBinary(static_cast<std::int64_t>(0x8000'0000'0000'0000ull |
                                                        static_cast<std::uint64_t>(Retention::kMaxTicks)),
                              out));
    EXPECT_FALSE(Retention::FromBinary(Retention::kMaxTicks + 1, out));
}

TEST(RetentionStamp, ADamagedStampIsLoggedAndStampedAgainAsToday) {
    FakeClock clock;
    // Among these are plain letters, a stray letter after good digits, a number too large for 64
    // bits, and a good stamp with a space behind it. The last shows that the whole text has to
    // parse, not just its start.
    const char* texts[] = {"", "abc", "-858403568840354124x", "99999999999999999999",
                           "-8584035688403541241 "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        e.prefs.SetString(Retention::RETENTION_TIMESTAMP, text);
        Retention tracker(e.prefs, e.log);
        EXPECT_EQ(tracker.day, 0);
        EXPECT_EQ(e.prefs.GetString(Retention::RETENTION_TIMESTAMP), "-8584035688403541241");
        EXPECT_EQ(CountLines(e.log, engine::LogLevel::Warning, "the retention stamp"), 1);
    }
    // An integer under the key (a hand edit) is no text of a date either.
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    e.prefs.SetInt(Retention::RETENTION_TIMESTAMP, 5);
    Retention tracker(e.prefs, e.log);
    EXPECT_EQ(tracker.day, 0);
    EXPECT_EQ(e.prefs.GetString(Retention::RETENTION_TIMESTAMP), "-8584035688403541241");
}

// ---- day counting ----

TEST(RetentionDay, CountsWholeDaysFromTheStampTruncatedTowardZero) {
    // The stamp is 00:00:45.1234567 local on the first day; `now` is measured from it.
    struct Case {
        const char* what;
        std::int64_t sinceStamp;
        int day;
    };
    // Division drops the fraction toward zero on both sides of the stamp. A day less one second
    // gives 0, and half a day back also gives 0 where rounding down would give -1. A day and a
    // second back gives -1, where rounding down would give -2.
    const Case cases[] = {
        {"the first evening", 23 * kHour, 0},
        {"next midnight, before the stamped seconds", kDay - kSecond, 0},
        {"next midnight, after the stamped seconds", kDay + kSecond, 1},
        {"twelve days on", 12 * kDay + 3 * kHour, 12},
        {"clock set back half a day", -kDay / 2, 0},
        {"clock set back over a day", -kDay - kSecond, -1},
        {"clock set back over two days", -2 * kDay - kSecond, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        // Moves the clock back 15 hours 30 minutes to the very instant the stamp will name, so
        // sinceStamp is the exact distance from it and a single second decides the cases around
        // midnight.
        gUtcNow = kNowUtc - (15 * kHour + 30 * 60 * kSecond);  // 00:00:45.1234567 local
        Retention first(e.prefs, e.log);
        gUtcNow += c.sinceStamp;
        Retention launch(e.prefs, e.log);
        EXPECT_EQ(launch.Day(), c.day);
    }
}

TEST(RetentionDay, IsComputedOnceUnlessNegative) {
    FakeClock clock;
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    Retention tracker(e.prefs, e.log);
    // A game left running past midnight keeps the day it computed at launch.
    gUtcNow += 3 * kDay;
    EXPECT_EQ(tracker.Day(), 0);
    // A negative day (clock set back) is recomputed at each read until the clock is right again.
    gUtcNow = kNowUtc - 2 * kDay;
    // Needed because the stored day is 0 and Day() recomputes only a negative one; without this
    // call the set-back clock would go unnoticed.
    tracker.UpdateDay();
    EXPECT_EQ(tracker.Day(), -1);  // 1 day 8.5 hours before the stamp
    gUtcNow = kNowUtc + kDay;
    EXPECT_EQ(tracker.Day(), 1);
}

TEST(RetentionDay, AChangedUtcOffsetMovesTheLocalReading) {
    // Stamped at UTC+9, launched after moving to UTC+0 one day and 5 hours later in UTC: the local
    // reading is only 20 hours after the stamp.
    FakeClock clock;
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    gUtcNow = kNowUtc - (15 * kHour + 30 * 60 * kSecond);
    Retention first(e.prefs, e.log);
    gOffset = 0;
    // The expected day tells two readings of the stamp apart. Taken at the new offset it lies 29
    // hours back, which is day 1; with the old nine hours still in it the gap would be 20 hours
    // and day 0.
    gUtcNow += kDay + 5 * kHour;
    Retention launch(e.prefs, e.log);
    // The stamp reads back at the current offset for its instant (0), so: 29 h -> day 1.
    EXPECT_EQ(launch.Day(), 1);
}

// ---- texts ----

TEST(EventTexts, StageAndDayTexts) {
    // The number is padded to at least three digits and the minus sign isn't one of them, so -7
    // becomes -007 while 1234 keeps its four. INT_MIN is the edge case because its magnitude
    // doesn't fit in an int, so negating it before printing would overflow.
    const std::pair<int, const char*> stages[] = {{0, "Stage 000"},
                                                  {7, "Stage 007"},
                                                  {123, "Stage 123"},
                                                  {1234, "Stage 1234"},
                                                  {-7, "Stage -007"},
                                                  {INT_MAX, "Stage 2147483647"},
                                                  {INT_MIN, "Stage -2147483648"}};
    for (const auto& [n, text] : stages) EXPECT_EQ(EventsManager::StageText(n), text) << n;
    EXPECT_EQ(EventsManager::DayText(0), "Day 0");
    EXPECT_EQ(EventsManager::DayText(12), "Day 12");
    EXPECT_EQ(EventsManager::DayText(-1), "Day -1");
}

// ---- the reporter on the SDK stand-ins ----

/// Keeps the handlers subscribed to it, so a test can pay an impression.
class RecordingMediation final : public sdk::ads::AdMediation {
public:
    struct Subscription {
        sdk::ads::AdFormat format;
        sdk::ads::AdEvent event;
        Handler handler;
    };
    std::vector<Subscription> subscriptions;

    // Calls the matching handlers at once, in the order they subscribed. A handler must not
    // subscribe from inside this call, since the vector may then move its elements under the loop.
    void Pay(sdk::ads::AdFormat format, const sdk::ads::AdInfo& info) {
        sdk::ads::AdNotification n;
        n.format = format;
        n.event = sdk::ads::AdEvent::RevenuePaid;
        n.info = info;
        for (const Subscription& s : subscriptions)
            if (s.format == format && s.event == n.event) s.handler(n);
    }

    void SetSdkKey(std::string_view) override {}
    void SetUserId(std::string_view) override {}
    void SetHasUserConsent(bool) override {}
    void SetIsAgeRestrictedUser(bool) override {}
    void SetDoNotSell(bool) override {}
    void InitializeSdk() override {}
    bool IsInitialized() const override { return true; }
    int SubscribeInitialized(InitHandler) override { return 0; }
    int Subscribe(sdk::ads::AdFormat format, sdk::ads::AdEvent event, Handler handler) override {
        subscriptions.push_back({format, event, std::move(handler)});
        return static_cast<int>(subscriptions.size());
    }
    // Keeps the handler even when asked to drop it, so a later Pay still calls into a subscriber
    // that has gone. The last step of the paid impressions test depends on this.
    void Unsubscribe(int) override {}
    void Load(sdk::ads::AdFormat, std::string_view) override {}
    bool IsReady(sdk::ads::AdFormat, std::string_view) const override { return false; }
    std::string Show(sdk::ads::AdFormat, std::string_view, std::string_view) override { return {}; }
    void CreateBanner(std::string_view) override {}
    void ShowBanner(std::string_view) override {}
    void HideBanner(std::string_view) override {}
};

// Builds parameters in the shape the analytics service reports them, an array of name and value
// objects. Comparing arrays checks the order too, which one object keyed by name would lose, as
// nlohmann::json sorts its keys.
json Params(std::initializer_list<std::pair<const char*, json>> list) {
    json out = json::array();
    for (const auto& [name, value] : list) out.push_back({{"name", name}, {"value", value}});
    return out;
}

// Runs an EventsManager in a scene with the SDK services around it. A test calls Start, then
// Frames to get past the check's delay, then calls the reporter and reads Events. The fake clock
// doesn't move with the frames, so the retention day stays the same however many are run.
class Reporter : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("saltline-events-" + std::to_string(::getpid()));
    FakeClock clock;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<sdk::Services> services;
    EventsManager* reporter = nullptr;
    std::string presetStamp;  ///< written into the store before the reporter starts, when set

    void Start(const std::string& status = "Available", bool socialSucceeds = true) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine = std::make_unique<engine::Engine>(true, 1);
        engine->log.SetEcho(false);
        // The status goes into the JSON text unescaped, so it must hold no quotes or backslashes.
        // The social SDK answers after 0.3 seconds and the analytics check after 0.5; 40 frames,
        // about 0.67 seconds, are past both.
        engine->settings.LoadText(
            R"({"analytics": {"file": "", "dependencyDelay": 0.5, "dependencyStatus": ")" + status +
            R"("}, "attribution": {"file": ""}, "social": {"initDelay": 0.3, "initSucceeds": )" +
            (socialSucceeds ? "true" : "false") + "}}");
        services = std::make_unique<sdk::Services>(*engine, dir.string());
        // The stamp has to be in the store before the reporter's tracker looks for it, or the
        // tracker would find none and save today's.
        if (!presetStamp.empty()) engine->prefs.SetString(Retention::RETENTION_TIMESTAMP, presetStamp);
        engine::Scene& scene = engine->NewScene("events");
        scene.BeginBuilding();
        reporter = scene.CreateObject("EventsManager")->AddComponent<EventsManager>();
        scene.FinishBuilding();
    }
    void TearDown() override {
        services.reset();  // before the engine whose frame systems its deliveries are, as the app does
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
    }
    json Events() const { return services->analytics->ToJson()["events"]; }
};

TEST_F(Reporter, ProgressEventsCarryTheirTextsInOrderOnlyOnceReady) {
    Start();
    ASSERT_EQ(EventsManager::instance, reporter);
    EXPECT_FALSE(reporter->IsReady());
    reporter->CatchFishCount(7);  // before the check has passed: dropped, not queued
    EXPECT_EQ(Events().size(), 0u);

    Frames(40);  // past the check's half second
    EXPECT_TRUE(reporter->IsReady());
    json events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "app_open");
    EXPECT_EQ(events[0]["parameters"].size(), 0u);
    EXPECT_EQ(services->social->ToJson()["activations"], 1);

    // One call sends two events: a catch gives Catch and level_start, a clear gives Clear and
    // level_end. With app_open that makes 1 + 2 + 2 = 5.
    reporter->CatchFishCount(7);
    reporter->TargetClear(1234);
    events = Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1]["name"], "Catch");
    EXPECT_EQ(events[1]["parameters"], Params({{"Fish", "Stage 007"}, {"Retention", "Day 0"}}));
    EXPECT_EQ(events[2]["name"], "level_start");
    EXPECT_EQ(events[2]["parameters"], Params({{"level_name", "Stage 007"}}));
    EXPECT_EQ(events[3]["name"], "Clear");
    EXPECT_EQ(events[3]["parameters"], Params({{"Target", "Stage 1234"}, {"Retention", "Day 0"}}));
    EXPECT_EQ(events[4]["name"], "level_end");
    EXPECT_EQ(events[4]["parameters"], Params({{"level_name", "Stage 1234"}}));

    reporter->LogCustomEvent("Shop", {{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(Events()[5]["parameters"], Params({{"b", "2"}, {"a", "1"}}));
}

TEST_F(Reporter, AClockSetBackBeforeTheStampReportsANegativeDay) {
    // Stamped on a day two days ahead of the clock now (00:00:45 there): 1 day 8.5 hours back.
    const std::int64_t todayStamp = kNowUtc + kPlusNine - (15 * kHour + 30 * 60 * kSecond);
    // ToBinary takes local ticks, which is why the offset was added above. This stamp lies 48
    // hours after today's own and the clock 15.5 hours after today's, and the difference of -32.5
    // hours truncates to day -1.
    presetStamp = Retention::StampText(Retention::ToBinary(todayStamp + 2 * kDay));
    Start();
    Frames(40);
    reporter->CatchFishCount(3);
    const json events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["parameters"], Params({{"Fish", "Stage 003"}, {"Retention", "Day -1"}}));
    EXPECT_EQ(engine->prefs.GetString(Retention::RETENTION_TIMESTAMP), presetStamp);  // never rewritten
}

TEST_F(Reporter, AFailedCheckKeepsEveryEventOutForTheRun) {
    // The social SDK is made to fail as well, so the log must hold one line for each: an error for
    // analytics, but only an info line for social.
    Start("UnavailableMissing", false);
    Frames(60);
    EXPECT_FALSE(reporter->IsReady());
    reporter->CatchFishCount(1);
    reporter->TargetClear(1);
    reporter->TrackBannerAdRevenue("banner", sdk::ads::AdInfo{"banner", "Net", "", 0.01, ""});
    EXPECT_EQ(Events().size(), 0u);
    EXPECT_EQ(CountLines(engine->log, engine::LogLevel::Error, "analytics SDK:"), 1);
    const auto& lines = engine->log.Lines();
    bool endsWithStatus = false;
    for (const auto& line : lines)
        if (line.level == engine::LogLevel::Error && line.text.rfind("analytics SDK:", 0) == 0)
            endsWithStatus = line.text.size() >= 18 && line.text.ends_with("UnavailableMissing");
    EXPECT_TRUE(endsWithStatus);
    EXPECT_EQ(CountLines(engine->log, engine::LogLevel::Info, "social SDK:"), 1);
    EXPECT_EQ(services->social->ToJson()["activations"], 0);
}

TEST_F(Reporter, ImpressionsReportTheirFormatsPlacement) {
    Start();
    Frames(40);
    // Placements come from these two fields of the reporter. A banner has none, so its
    // ad_placement entry is left out altogether, which moves currency and value up one place in
    // the array.
    reporter->rewardedPlacement = "RV";
    reporter->interstitialPlacement = "IS";
    const sdk::ads::AdInfo info{"unit", "NetA", "", 0.25, ""};
    reporter->TrackInterstitialAdRevenue("unit", info);
    reporter->TrackRewardedAdRevenue("unit", info);
    reporter->TrackBannerAdRevenue("unit", info);
    const json events = Events();
    ASSERT_EQ(events.size(), 4u);
    auto full = [](const char* format, const char* placement) {
        return Params({{"ad_platform", "MAX"},
                       {"ad_source", "NetA"},
                       {"ad_format", format},
                       {"ad_placement", placement},
                       {"currency", "USD"},
                       {"value", 0.25}});
    };
    EXPECT_EQ(events[1]["name"], "ad_impression");
    EXPECT_EQ(events[1]["parameters"], full("Interstitial", "IS"));
    EXPECT_EQ(events[2]["parameters"], full("Rewarded Video", "RV"));
    EXPECT_EQ(events[3]["parameters"], Params({{"ad_platform", "MAX"},
                                               {"ad_source", "NetA"},
                                               {"ad_format", "Banner"},
                                               {"currency", "USD"},
                                               {"value", 0.25}}));
}

TEST_F(Reporter, PaidImpressionsReachItOnlyOnceTheCheckHasPassed) {
    RecordingMediation mediation;
    Start();
    // Set after Start but before the first frame: the reporter subscribes when the check passes,
    // so the mediation must be in place by then.
    reporter->adMediation = &mediation;
    EXPECT_TRUE(mediation.subscriptions.empty());  // paid before the check: the reporter never hears
    Frames(40);
    ASSERT_EQ(mediation.subscriptions.size(), 3u);
    reporter->interstitialPlacement = "IS";
    mediation.Pay(sdk::ads::AdFormat::Interstitial, {"unit", "NetB", "IS", 0.5, ""});
    mediation.Pay(sdk::ads::AdFormat::Banner, {"banner", "NetC", "", 0.125, ""});
    json events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["parameters"][1]["value"], "NetB");
    EXPECT_EQ(events[1]["parameters"][3]["value"], "IS");
    EXPECT_EQ(events[2]["parameters"][2]["value"], "Banner");
    EXPECT_EQ(events[2]["parameters"][4]["value"], 0.125);

    // A notification that arrives after the reporter is gone finds nothing to call.
    services.reset();
    // The reporter points at a local of this test, so the engine goes here and not in TearDown, by
    // which time that local no longer exists. TearDown then resets two empty pointers, which does
    // nothing.
    engine.reset();
    mediation.Pay(sdk::ads::AdFormat::Rewarded, {"unit", "NetB", "RV", 0.5, ""});
}

TEST_F(Reporter, ASecondReporterSwitchesItselfOffAndTheFirstKeepsWorking) {
    Start();
    engine::GameObject* second = engine->scene()->CreateObject("EventsManager2");
    // Added once the first reporter has taken `instance`. The duplicate must leave that pointer
    // alone, switch off its own object and make no tracker.
    auto* duplicate = second->AddComponent<EventsManager>();
    Frames(40);
    EXPECT_EQ(EventsManager::instance, reporter);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(CountLines(engine->log, engine::LogLevel::Warning, EventsManager::kDuplicateWarning), 1);
    EXPECT_EQ(duplicate->retentionTracker, nullptr);
    reporter->CatchFishCount(2);
    EXPECT_EQ(Events().size(), 3u);  // app_open once, then the catch pair
}

}  // namespace

#include <fstream>
#include <limits>
#include <optional>

#include "SdkFixture.h"
#include "engine/TestAllocations.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/core/JsonLinesFile.h"
#include "sdk/social/LocalSocial.h"

namespace {

using sdk::DependencyStatus;
using sdk::LocalAnalytics;
using sdk::Parameter;

class AnalyticsTest : public sdktest::SdkFixture {
protected:
    LocalAnalytics::Config Config(DependencyStatus status = DependencyStatus::Available, double delay = 0.5) {
        LocalAnalytics::Config c;
        c.filePath = Path("analytics.jsonl");
        c.dependencyDelay = delay;
        c.dependencyStatus = status;
        return c;
    }
};

// The answer comes between frames, on the first frame at or past the delay, never inside the call.
TEST_F(AnalyticsTest, DependencyCheckAnswersAfterItsDelay) {
    struct Case {
        DependencyStatus status;
        double delay;
        int frame;  // the frame whose end delivers the answer
    };
    for (const Case& c :
         {Case{DependencyStatus::Available, 0.5, 30}, Case{DependencyStatus::UnavailableMissing, 0.1, 6},
          Case{DependencyStatus::UnavailableUpdateRequired, 0.0, 1}}) {
        sdk::Deliveries deliveries(engine_);
        LocalAnalytics analytics(engine_, deliveries, Config(c.status, c.delay));
        EXPECT_EQ(analytics.ToJson()["dependencyStatus"], "unchecked");
        std::optional<DependencyStatus> answer;
        std::int64_t answeredOn = -1;
        const std::int64_t start = engine_.time.frameCount;
        analytics.CheckDependencies([&](DependencyStatus s) {
            answer = s;
            answeredOn = engine_.time.frameCount - start;
        });
        EXPECT_FALSE(answer.has_value());
        EXPECT_EQ(analytics.ToJson()["dependencyStatus"], "checking");
        Frames(c.frame + 5);
        ASSERT_TRUE(answer.has_value()) << DependencyStatusName(c.status);
        EXPECT_EQ(*answer, c.status);
        EXPECT_EQ(answeredOn, c.frame) << DependencyStatusName(c.status);
        EXPECT_EQ(analytics.ToJson()["dependencyStatus"], std::string(DependencyStatusName(c.status)));
    }
}

TEST_F(AnalyticsTest, StatusComesFromTheSettings) {
    engine_.settings.Override("analytics.dependencyStatus", "unavailablepermission");
    EXPECT_EQ(
        LocalAnalytics::Config::FromSettings(engine_.settings, dir_.string(), engine_.log).dependencyStatus,
        DependencyStatus::UnavailablePermission);
    engine_.settings.Override("analytics.dependencyStatus", "Broken");
    EXPECT_EQ(
        LocalAnalytics::Config::FromSettings(engine_.settings, dir_.string(), engine_.log).dependencyStatus,
        DependencyStatus::UnavailableOther);
    EXPECT_EQ(Warnings(), 1);
    engine_.settings.Override("analytics.file", "");
    EXPECT_EQ(LocalAnalytics::Config::FromSettings(engine_.settings, dir_.string(), engine_.log).filePath,
              "");
}

// Events and their parameters keep the order given, in memory, in the dump and in the file, with
// the user id set at the time and each parameter's kind.
TEST_F(AnalyticsTest, EventsKeepTheirOrderInMemoryAndInTheFile) {
    LocalAnalytics analytics(engine_, deliveries_, Config());
    analytics.LogEvent(LocalAnalytics::kEventAppOpen);
    analytics.SetUserId("0123456789abcdef0123456789abcdef");
    Frames(3);
    analytics.LogEvent(
        "Catch", {Parameter{"Fish", std::string("Stage 007")}, Parameter{"Retention", std::string("Day 0")}});
    analytics.LogEvent(LocalAnalytics::kEventLevelStart, LocalAnalytics::kParameterLevelName, "Stage 007");
    analytics.LogEvent("ad_impression", {Parameter{"zeta", std::string("MAX")},
                                         Parameter{"alpha", std::int64_t{-3}}, Parameter{"value", 0.0125}});

    const std::vector<std::string> names{"app_open", "Catch", "level_start", "ad_impression"};
    ASSERT_EQ(analytics.Events().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(analytics.Events()[i].name, names[i]);

    const nlohmann::json dump = analytics.ToJson();
    EXPECT_EQ(dump["userId"], "0123456789abcdef0123456789abcdef");
    ASSERT_EQ(dump["events"].size(), 4u);
    EXPECT_EQ(dump["events"][1]["parameters"],
              nlohmann::json::parse(
                  R"([{"name":"Fish","value":"Stage 007"},{"name":"Retention","value":"Day 0"}])"));
    EXPECT_EQ(dump["events"][1]["frame"], 3);
    EXPECT_EQ(dump["events"][3]["parameters"][0]["name"], "zeta");
    EXPECT_EQ(dump["events"][3]["parameters"][1]["value"], -3);
    EXPECT_DOUBLE_EQ(dump["events"][3]["parameters"][2]["value"].get<double>(), 0.0125);

    const auto lines = ReadLines(Path("analytics.jsonl"));
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lines[i]["event"], names[i]);
    EXPECT_EQ(lines[0]["userId"], "");
    EXPECT_EQ(lines[1]["userId"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(lines[1]["parameters"].dump(),
              R"([{"name":"Fish","value":"Stage 007"},{"name":"Retention","value":"Day 0"}])");
    EXPECT_EQ(lines[2]["parameters"].dump(), R"([{"name":"level_name","value":"Stage 007"}])");
    EXPECT_TRUE(lines[3]["parameters"][1]["value"].is_number_integer());
    EXPECT_TRUE(lines[3]["parameters"][2]["value"].is_number_float());
}

// Each event is on disk as soon as it is logged: a second SDK over the same file appends.
TEST_F(AnalyticsTest, EachEventIsOnDiskAtOnceAndLaterRunsAppend) {
    {
        LocalAnalytics first(engine_, deliveries_, Config());
        first.LogEvent("one");
        EXPECT_EQ(ReadLines(Path("analytics.jsonl")).size(), 1u);
    }
    LocalAnalytics second(engine_, deliveries_, Config());
    second.LogEvent("two");
    const auto lines = ReadLines(Path("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "two");
    EXPECT_EQ(second.Events().size(), 1u);
}

// A data folder that cannot take the file: one warning for the run, events still kept in memory.
TEST_F(AnalyticsTest, AnUnwritableDataFolderCostsOneWarning) {
    // A plain file where the folder should be: writes fail even for root.
    { std::ofstream(Path("not-a-folder")) << "x"; }
    LocalAnalytics::Config c = Config();
    c.filePath = Path("not-a-folder") + "/analytics.jsonl";
    LocalAnalytics analytics(engine_, deliveries_, c);
    for (int i = 0; i < 5; ++i) analytics.LogEvent("Catch", "Fish", std::to_string(i));
    EXPECT_EQ(analytics.Events().size(), 5u);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_NE(engine_.log.Lines().back().text.find("cannot write"), std::string::npos);
    EXPECT_TRUE(analytics.ToJson()["fileFailed"].get<bool>());
}

// After a failed check the SDK is unusable: events are dropped (one warning); before any answer
// they are taken, as the real kind queues them.
TEST_F(AnalyticsTest, EventsAfterAFailedCheckAreDropped) {
    LocalAnalytics analytics(engine_, deliveries_, Config(DependencyStatus::UnavailableDisabled, 0.0));
    analytics.CheckDependencies(nullptr);
    analytics.LogEvent("early");
    Frames(1);
    analytics.LogEvent("late");
    analytics.LogEvent("later");
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].name, "early");
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(analytics.ToJson()["dropped"], 2);
}

TEST_F(AnalyticsTest, MemoryKeepsTheNewestEventsOnly) {
    LocalAnalytics::Config c = Config();
    c.maxEvents = 3;
    LocalAnalytics analytics(engine_, deliveries_, c);
    for (const char* name : {"e0", "e1", "e2", "e3", "e4"}) analytics.LogEvent(name);
    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events().front().name, "e2");
    EXPECT_EQ(analytics.ToJson()["forgotten"], 2);
    EXPECT_EQ(ReadLines(Path("analytics.jsonl")).size(), 5u);
}

// A double that is not a number cannot go into JSON: it is written as null, the line stays valid.
TEST_F(AnalyticsTest, ANonFiniteValueKeepsTheLineValid) {
    LocalAnalytics analytics(engine_, deliveries_, Config());
    analytics.LogEvent("ad_impression", {Parameter{"value", std::numeric_limits<double>::quiet_NaN()}});
    const auto lines = ReadLines(Path("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]["parameters"][0]["value"].is_null());
}

// An answer that queues another never runs it in the same pass.
TEST_F(AnalyticsTest, AnAnswerThatAsksAgainIsAnsweredLater) {
    LocalAnalytics analytics(engine_, deliveries_, Config(DependencyStatus::Available, 0.0));
    int answers = 0;
    analytics.CheckDependencies([&](DependencyStatus) {
        ++answers;
        analytics.CheckDependencies([&](DependencyStatus) { ++answers; });
    });
    Frames(1);
    EXPECT_EQ(answers, 1);
    Frames(1);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(deliveries_.Pending(), 0u);
}

// An SDK let go while its answer is queued never answers (and never touches what is gone).
TEST_F(AnalyticsTest, AnSdkLetGoBeforeItsAnswerNeverAnswers) {
    int answers = 0;
    {
        LocalAnalytics analytics(engine_, deliveries_, Config(DependencyStatus::Available, 0.0));
        analytics.CheckDependencies([&](DependencyStatus) { ++answers; });
    }
    {
        sdk::LocalSocial social(engine_, deliveries_, {0.0, true});
        social.Init([&] { ++answers; });
    }
    Frames(2);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(deliveries_.Pending(), 0u);
}

// Lines are built in place in reserved room; they must be the bytes the library's dump of the same
// object writes, for every kind of value, texts longer than the room included (never cut).
TEST_F(AnalyticsTest, LinesBuiltInPlaceAreTheLibrarysDump) {
    const std::string longText(3 * sdk::JsonLinesFile::kLineRoom, 'x');  // past the line's room too
    const std::vector<std::vector<Parameter>> events{
        {},
        {Parameter{"Fish", std::string("Stage 007")}, Parameter{"Retention", std::string("Day 0")}},
        {Parameter{"long", longText}, Parameter{std::string(100, 'n'), std::int64_t{1}}},
        {Parameter{"escapes", std::string("q\"b\\n\nt\tc\x01\x1f\x7f")},
         Parameter{"utf8", std::string("Fisch \xc3\xbc \xe2\x82\xac")},
         Parameter{"bad utf8", std::string("a\xff\xfe b \xc3")}},
        {Parameter{"min", std::numeric_limits<std::int64_t>::min()},
         Parameter{"max", std::numeric_limits<std::int64_t>::max()}, Parameter{"tenth", 0.1},
         Parameter{"huge", 1e300}, Parameter{"whole", 2.0}, Parameter{"minus zero", -0.0},
         Parameter{"nan", std::numeric_limits<double>::quiet_NaN()},
         Parameter{"inf", -std::numeric_limits<double>::infinity()}},
    };
    LocalAnalytics analytics(engine_, deliveries_, Config());
    analytics.SetUserId("u\"1");
    std::vector<std::string> expected;
    for (const auto& parameters : events) {
        analytics.LogEvent("ev\xe9nt", std::span<const Parameter>(parameters));
        nlohmann::ordered_json line;
        line["event"] = "ev\xe9nt";
        line["parameters"] = sdk::ParametersJson(parameters);
        line["userId"] = "u\"1";
        line["frame"] = engine_.time.frameCount;
        line["time"] = engine_.time.unscaledTime;
        expected.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        Frames(1);
    }
    std::ifstream in(Path("analytics.jsonl"), std::ios::binary);
    std::vector<std::string> written;
    for (std::string text; std::getline(in, text);) written.push_back(text);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << "event " << i;
}

// The file opens at its first line, in play: opening it must take nothing from the heap either.
TEST_F(AnalyticsTest, TheFirstLineOfAFileTakesNothingFromTheHeap) {
    sdk::JsonLinesFile file(Path("lines.jsonl"), engine_.log, "test");
    EXPECT_FALSE(std::ifstream(Path("lines.jsonl")).good()) << "no file before the first line";
    bool written = false;
    const long long n = test_allocations::AllocationsDuring([&] {
        for (int i = 1; i <= 2; ++i) {
            file.StartLine();
            file.Raw("{\"n\":");
            file.Integer(i);
            file.Raw("}");
            written = file.FinishLine();
        }
    });
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(written);
    std::ifstream in(Path("lines.jsonl"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"n\":1}\n{\"n\":2}\n");
}

// Slots are reused oldest first: a reused slot shows only its new event, whatever the old one held.
TEST_F(AnalyticsTest, AReusedSlotHoldsOnlyItsNewEvent) {
    LocalAnalytics::Config c = Config();
    c.maxEvents = 2;
    LocalAnalytics analytics(engine_, deliveries_, c);
    analytics.LogEvent("wide", {Parameter{"a", std::string(200, 'a')}, Parameter{"b", std::int64_t{2}},
                                Parameter{"c", 3.5}, Parameter{"d", std::string("d")}});
    analytics.LogEvent("second");
    analytics.LogEvent("narrow", {Parameter{"b", std::string("now text")}});
    const auto kept = analytics.Events();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "second");
    EXPECT_TRUE(kept[0].parameters.empty());
    EXPECT_EQ(kept[1].name, "narrow");
    ASSERT_EQ(kept[1].parameters.size(), 1u);
    EXPECT_EQ(std::get<std::string>(kept[1].parameters[0].value), "now text");
    EXPECT_EQ(analytics.ToJson()["events"][1]["parameters"],
              nlohmann::json::parse(R"([{"name":"b","value":"now text"}])"));
}

}  // namespace

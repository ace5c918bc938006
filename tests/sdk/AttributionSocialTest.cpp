/*
 * Checks how ad revenue records and social activations are kept, refused and dumped. A revenue
 * report acts within the call, so those tests compare the records in memory, the JSON dump and the
 * file's lines straight after it, without running a frame. Social initialisation is answered
 * through a delivery queue that moves only as frames run, so those tests must step the engine
 * before they look. Both kinds share the fixture's engine, whose frame count, clock and logged
 * warnings the checks read.
 */
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/social/LocalSocial.h"

namespace {

using sdk::AdRevenue;
using sdk::LocalAttribution;
using sdk::LocalSocial;

class AttributionTest : public sdktest::SdkFixture {};

TEST_F(AttributionTest, RevenueRecordsGoToTheFileAndTheDumpInOrder) {
    LocalAttribution attribution(engine_, {Path("attribution.jsonl"), LocalAttribution::kMaxRecords});
    // Each written line carries the user id, so it is set before the first report; with none set
    // the field is an empty string.
    attribution.SetCustomUserId("00112233445566778899aabbccddeeff");
    attribution.ReportAdRevenue({"AppLovin", "USD", 0.0042, "unit-is", "Pangle", "IS"});
    attribution.ReportAdRevenue({"AppLovin", "USD", 0.031, "unit-rv", "Mintegral", "RV"});

    const nlohmann::json dump = attribution.ToJson();
    EXPECT_EQ(dump["userId"], "00112233445566778899aabbccddeeff");
    ASSERT_EQ(dump["revenue"].size(), 2u);
    EXPECT_EQ(dump["revenue"][0]["network"], "Pangle");
    EXPECT_EQ(dump["revenue"][1]["placement"], "RV");
    EXPECT_EQ(dump["revenue"][1]["adUnitId"], "unit-rv");
    EXPECT_DOUBLE_EQ(dump["revenue"][1]["revenue"].get<double>(), 0.031);

    const auto lines = ReadLines(Path("attribution.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    // Compared as text, so the order of the keys counts too. No frame has run yet, which makes
    // frame 0 and time 0.0 exact.
    EXPECT_EQ(
        lines[0].dump(),
        R"({"adPlatform":"AppLovin","currency":"USD","revenue":0.0042,"adUnitId":"unit-is","network":"Pangle",)"
        R"("placement":"IS","userId":"00112233445566778899aabbccddeeff","frame":0,"time":0.0})");
    EXPECT_EQ(lines[1]["network"], "Mintegral");
}

// A revenue that is not a number is refused, logged, and neither kept nor written.
TEST_F(AttributionTest, ANonFiniteRevenueIsRefused) {
    LocalAttribution attribution(engine_, {Path("attribution.jsonl"), LocalAttribution::kMaxRecords});
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        attribution.ReportAdRevenue({"AppLovin", "USD", bad, "unit", "net", "IS"});
    EXPECT_TRUE(attribution.Records().empty());
    EXPECT_EQ(attribution.ToJson()["refused"], 2);
    // Each refused value warns, unlike a failing file, which warns once however many writes fail.
    EXPECT_EQ(Warnings(), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("attribution.jsonl")));
}

TEST_F(AttributionTest, AnUnwritableFileKeepsRecordsInMemory) {
    { std::ofstream(Path("blocked")) << "x"; }
    // The parent of this path is a plain file, so it cannot be opened. Room for two records: of
    // 0.0, 0.01 and 0.02 the oldest goes, leaving 0.01 in front and one forgotten.
    LocalAttribution attribution(engine_, {Path("blocked") + "/attribution.jsonl", 2});
    for (int i = 0; i < 3; ++i)
        attribution.ReportAdRevenue({"AppLovin", "USD", 0.01 * i, "unit", "net", "RV"});
    ASSERT_EQ(attribution.Records().size(), 2u);
    EXPECT_DOUBLE_EQ(attribution.Records().front().revenue, 0.01);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(attribution.ToJson()["forgotten"], 1);
}

// Lines are built in place and slots reused: texts longer than their room, escapes and bad UTF-8
// come out as the library's dump of the record writes them, and a reused slot holds only its record.
TEST_F(AttributionTest, LinesBuiltInPlaceAreTheLibrarysDump) {
    // With room for one record, the second report reuses the slot that held 300- and 40-character
    // texts; the file still gets both lines.
    LocalAttribution attribution(engine_, {Path("attribution.jsonl"), 1});
    const std::vector<AdRevenue> records{
        {"AppLovin", "USD", 0.5, std::string(300, 'u'), "Net \"q\" \xff", std::string(40, 'p')},
        {"AppLovin", "USD", 1e-7, "unit", "n", ""},
    };
    std::vector<std::string> expected;
    for (const AdRevenue& r : records) {
        attribution.ReportAdRevenue(r);
        // The ordered kind keeps keys as inserted, so these assignments must follow the order in
        // which the line is written. No frame runs after the report, so frame and time match.
        nlohmann::ordered_json line;
        line["adPlatform"] = r.adPlatform;
        line["currency"] = r.currency;
        line["revenue"] = r.revenue;
        line["adUnitId"] = r.adUnitId;
        line["network"] = r.network;
        line["placement"] = r.placement;
        line["userId"] = "";
        line["frame"] = engine_.time.frameCount;
        line["time"] = engine_.time.unscaledTime;
        // The replace handler turns the stray 0xff byte into U+FFFD; the default handler would
        // throw.
        expected.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    std::ifstream in(Path("attribution.jsonl"), std::ios::binary);
    // Lines are read raw, since parsing them would hide differences in escapes or number format.
    std::vector<std::string> written;
    for (std::string text; std::getline(in, text);) written.push_back(text);
    EXPECT_EQ(written, expected);
    ASSERT_EQ(attribution.Records().size(), 1u);
    EXPECT_EQ(attribution.Records()[0].adUnitId, "unit");
    EXPECT_EQ(attribution.Records()[0].placement, "");
}

class SocialTest : public sdktest::SdkFixture {};

// Initialisation answers after its delay, between frames; an activation counts only once it has
// succeeded.
TEST_F(SocialTest, InitAnswersLaterAndActivationNeedsIt) {
    struct Case {
        bool succeeds;
        int activations;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        sdk::Deliveries deliveries(engine_);
        LocalSocial social(engine_, deliveries, {0.3, c.succeeds});
        int answers = 0;
        std::int64_t answeredOn = -1;
        const std::int64_t start = engine_.time.frameCount;
        social.Init([&] {
            ++answers;
            answeredOn = engine_.time.frameCount - start;
            // A failed initialisation still calls back, so the callback has to ask whether it
            // succeeded.
            if (social.IsInitialized()) social.ActivateApp();
        });
        EXPECT_EQ(answers, 0);
        EXPECT_FALSE(social.IsInitialized());
        // At 60 frames a second, 0.3 s is 18 frames: after 17 nothing has come, and running on to
        // 27 shows that the answer comes only once.
        Frames(17);
        EXPECT_EQ(answers, 0);
        Frames(10);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answeredOn, 18);
        EXPECT_EQ(social.IsInitialized(), c.succeeds);
        EXPECT_EQ(social.ToJson()["activations"], c.activations);
    }
}

TEST_F(SocialTest, AnActivationBeforeInitIsIgnoredWithOneWarning) {
    LocalSocial social(engine_, deliveries_, {0.0, true});
    social.ActivateApp();
    social.ActivateApp();
    EXPECT_EQ(social.Activations(), 0u);
    EXPECT_EQ(Warnings(), 1);
    social.Init(nullptr);
    // Even with no delay the answer needs a frame to be delivered.
    Frames(1);
    social.ActivateApp();
    // The two early activations are counted as ignored and not replayed, so the total is 1, not 3.
    EXPECT_EQ(social.Activations(), 1u);
    EXPECT_EQ(social.ToJson()["ignoredActivations"], 2);
}

TEST_F(SocialTest, ValuesComeFromTheSettings) {
    engine_.settings.Override("social.initDelay", "1.5");
    engine_.settings.Override("social.initSucceeds", "false");
    const LocalSocial::Config c = LocalSocial::Config::FromSettings(engine_.settings);
    EXPECT_DOUBLE_EQ(c.initDelay, 1.5);
    EXPECT_FALSE(c.initSucceeds);
}

}  // namespace

#include <cstdlib>
#include <optional>

#include "SdkFixture.h"
#include "app/App.h"
#include "engine/platform/Platform.h"

namespace {

using engine::AdvertisingId;
using engine::AdvertisingIdAnswer;

class AdvertisingIdTest : public sdktest::SdkFixture {
protected:
    /// The answer to one request after the next frame; nullopt when refused or not answered.
    std::optional<AdvertisingId> Ask(bool& accepted) {
        std::optional<AdvertisingId> answer;
        accepted = engine_.platform.RequestAdvertisingId([&](const AdvertisingId& id) { answer = id; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the request";
        Frames(1);
        return answer;
    }
};

// The desktop game refuses at once unless a setting gives an identifier and tracking flag.
TEST_F(AdvertisingIdTest, TheGameRefusesAtOnceUnlessASettingAnswers) {
    struct Case {
        const char* id;        // nullptr: no setting
        const char* tracking;  // nullptr: no setting
        bool accepted;
        bool limitTracking;
    };
    for (const Case& c : {Case{nullptr, nullptr, false, true},
                          Case{"38400000-8cf0-11bd-b23e-10b96e40000d", nullptr, true, false},
                          Case{"38400000-8cf0-11bd-b23e-10b96e40000d", "false", true, true}}) {
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        if (c.id) e.settings.Override("platform.advertisingId", c.id);
        if (c.tracking) e.settings.Override("platform.trackingEnabled", c.tracking);
        const auto services = app::StartDeviceServices(e, dir_.string(), true);
        std::optional<AdvertisingId> answer;
        const bool accepted = e.platform.RequestAdvertisingId([&](const AdvertisingId& id) { answer = id; });
        e.RunFrame(sdktest::kFrame);
        EXPECT_EQ(accepted, c.accepted);
        ASSERT_EQ(answer.has_value(), c.accepted);
        if (answer) {
            EXPECT_EQ(answer->id, c.id);
            EXPECT_EQ(answer->limitTracking, c.limitTracking);
        }
    }
}

TEST_F(AdvertisingIdTest, PlatformAnswersAsSet) {
    bool accepted = false;
    // Unset, the platform keeps its old answer: zeros with tracking limited, in a later Poll.
    auto answer = Ask(accepted);
    EXPECT_TRUE(accepted);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "00000000-0000-0000-0000-000000000000");

    engine_.platform.SetAdvertisingIdAnswer(AdvertisingIdAnswer::Refused);
    answer = Ask(accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(answer);

    engine_.platform.SetAdvertisingIdAnswer(AdvertisingIdAnswer::Given, {"abc", false});
    answer = Ask(accepted);
    EXPECT_TRUE(accepted);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "abc");
    EXPECT_FALSE(answer->limitTracking);
}

class HeadlessRunTest : public sdktest::SdkFixture {};

// The real binary's dump carries what the SDKs hold (ten frames into the game, after the splash's 156).
TEST_F(HeadlessRunTest, TheDumpHasTheSdkMembers) {
    const std::string dump = Path("dump.json");
    const std::string cmd = std::string(SALTLINE_BINARY) + " --headless --data-dir " + Path("data") +
                            " --frames 166 --dump " + dump + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    ASSERT_TRUE(state.contains("analytics"));
    ASSERT_TRUE(state.contains("attribution"));
    ASSERT_TRUE(state.contains("social"));
    EXPECT_TRUE(state["analytics"]["events"].is_array());
    EXPECT_TRUE(state["analytics"]["dependencyStatus"].is_string());
    EXPECT_EQ(state["analytics"]["file"], Path("data") + "/analytics.jsonl");
    EXPECT_TRUE(state["attribution"]["revenue"].is_array());
    EXPECT_TRUE(state["attribution"]["userId"].is_string());
    EXPECT_TRUE(state["social"]["initialized"].is_boolean());
    // Members that were there before are all still there.
    for (const char* member : {"frame", "prefs", "log", "audio", "haptics", "links", "FishData"})
        EXPECT_TRUE(state.contains(member)) << member;
    EXPECT_EQ(state["frame"], 166);
}

}  // namespace

// The headless runner's interface: options, scripts, state paths and the exit statuses that tools
// outside the repository rely on.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "app/StateQuery.h"

namespace {

// Puts a program name in front, as argv has one, and parses the rest. Both out pointers may be
// null; the options come back even when parsing failed, so a caller that expects success checks
// `ok` first.
app::Options Parse(std::vector<const char*> args, bool* ok = nullptr, std::string* error = nullptr) {
    args.insert(args.begin(), "saltline");
    app::Options o;
    std::string err;
    const bool good = app::ParseCommandLine(static_cast<int>(args.size()), args.data(), o, err);
    if (ok) *ok = good;
    if (error) *error = err;
    return o;
}

TEST(CommandLine, ReadsEveryOption) {
    bool ok = false;
    const app::Options o = Parse({"--headless", "--seed", "42", "--data-dir", "d", "--script", "s.txt",
                                  "--seconds", "2.5", "--dump", "o.json", "--shot", "o.png", "--set",
                                  "links.facebook=https://x", "--pref", "MONEY=10", "--pref", "NAME=a=b"},
                                 &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    // Only --seconds was given, so the frame count stays empty; the two exclude each other, as the
    // refusals below show.
    EXPECT_FALSE(o.frames.has_value());
    ASSERT_EQ(o.sets.size(), 1u);
    EXPECT_EQ(o.sets[0].second, "https://x");
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[1].first, "NAME");
    EXPECT_EQ(o.prefs[1].second, "a=b");  // only the first '=' splits
}

TEST(CommandLine, RefusesBadArguments) {
    // Each row is one whole argument list: a missing value, text or a negative where a count
    // belongs, a pair without '=', a pair with an empty name, two run lengths at once, an unknown
    // option and a refused size.
    const std::vector<std::vector<const char*>> bad = {
        {"--seed"},
        {"--seed", "x"},
        {"--frames", "-1"},
        {"--seconds", "abc"},
        {"--set", "novalue"},
        {"--pref", "=1"},
        {"--frames", "3", "--seconds", "1"},
        {"--bogus"},
        {"--size", "10x10"},
    };
    for (const auto& args : bad) {
        bool ok = true;
        std::string error;
        Parse(args, &ok, &error);
        EXPECT_FALSE(ok) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Script, ParsesEveryCommandAndRejectsMalformedLines) {
    std::vector<app::ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(
        app::ParseScript("# comment\n"
                         "wait 1.5\nframes 3\ndown 10 20\nmove Pad 5 -5\nup Pad\ntap SellBtn\n"
                         "call StoreManager.BuyBoat03\ncall GameManager.Haptic 2\nkey Space\n"
                         "dump a.json  # trailing comment\nshot a.png\n"
                         "expect objects.MoneyText.text == \"1,234 #x\"\n",
                         cmds, error))
        << error;
    // Thirteen lines give twelve commands, because the comment line yields none. The indexes below
    // count from "wait" at 0 to "expect" at 11.
    ASSERT_EQ(cmds.size(), 12u);
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 1.5);
    // "down 10 20" starts with a number and is a plain position; "move Pad 5 -5" starts with a
    // name, so its numbers go with that object.
    EXPECT_FALSE(cmds[2].atObject);
    EXPECT_TRUE(cmds[3].atObject);
    EXPECT_EQ(cmds[3].name, "Pad");
    EXPECT_DOUBLE_EQ(cmds[3].y, -5);
    EXPECT_EQ(cmds[7].intArg, 2);
    // The '#' inside the quotes is kept, while the one after "dump a.json" starts a comment. The
    // quotes themselves are dropped and remembered in valueQuoted.
    EXPECT_EQ(cmds[11].value, "1,234 #x");
    EXPECT_TRUE(cmds[11].valueQuoted);

    for (const char* bad : {"wait", "wait -1", "frames x", "tap", "call NoDot", "call A.B x", "expect a ~ 1",
                            "expect a ==", "jump 3", "down 1 2 3 4"}) {
        std::vector<app::ScriptCommand> out;
        std::string err;
        EXPECT_FALSE(app::ParseScript(std::string("wait 1\n") + bad + "\n", out, err)) << bad;
        EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    }
}

TEST(StateQuery, FindsValuesAndCompares) {
    // The key "UiManager.MoneyText" holds a dot itself, so the lookup cannot simply split a path
    // at every dot.
    const nlohmann::json s = nlohmann::json::parse(R"({
        "GameManager": {"Money": 65, "nextTACount": 174.99},
        "prefs": {"SOUND": 0, "NAME": "x"},
        "objects": {"UiManager.MoneyText": {"text": "1,234", "active": true}},
        "FishData": [{"FishLv": 1}, {"FishLv": 6}]
    })");
    struct Case {
        const char* path;
        const char* op;
        const char* value;
        bool quoted;
        bool expect;
    };
    // Numbers compare by value: 174.99 is below 175, so "<" holds and ">=" does not. In a path,
    // "1" picks the second array element (FishLv 6) and "length" gives the element count, 2. The
    // last row shows CompareValue answering false where Compare reports a mismatch.
    const Case cases[] = {
        {"GameManager.Money", "==", "65", false, true},
        {"GameManager.Money", "!=", "65", false, false},
        {"GameManager.nextTACount", "<", "175", false, true},
        {"GameManager.nextTACount", ">=", "175", false, false},
        {"prefs.SOUND", "==", "0", false, true},
        {"prefs.NAME", "==", "x", true, true},
        {"objects.UiManager.MoneyText.text", "==", "1,234", true, true},
        {"objects.UiManager.MoneyText.active", "==", "true", false, true},
        {"FishData.1.FishLv", "==", "6", false, true},
        {"FishData.length", "==", "2", false, true},
        {"GameManager.Money", "==", "abc", false, false},
    };
    for (const Case& c : cases) {
        const nlohmann::json* v = app::LookupPath(s, c.path);
        ASSERT_NE(v, nullptr) << c.path;
        EXPECT_EQ(app::CompareValue(*v, c.op, c.value, c.quoted), c.expect)
            << c.path << " " << c.op << " " << c.value;
    }
    // A number or a boolean against a text is a mistake in the script, whatever the operator.
    const Case mismatches[] = {
        {"GameManager.Money", "==", "abc", false, false},
        {"GameManager.Money", "!=", "abc", false, false},
        {"GameManager.Money", "==", "65", true, false},
        {"objects.UiManager.MoneyText.active", "==", "yes", false, false},
        {"objects.UiManager.MoneyText.active", "!=", "true", true, false},
    };
    // "!=" is not just the reverse of "==": 65 != abc gives KindMismatch, not Holds. A quoted "65"
    // is a text, so it does not match the number 65 either.
    for (const Case& c : mismatches) {
        const nlohmann::json* v = app::LookupPath(s, c.path);
        ASSERT_NE(v, nullptr) << c.path;
        EXPECT_EQ(app::Compare(*v, c.op, c.value, c.quoted), app::Comparison::KindMismatch)
            << c.path << " " << c.op << " " << c.value;
    }
    // A text compares as a text, digits or not.
    EXPECT_EQ(app::Compare(s["prefs"]["NAME"], "!=", "65", false), app::Comparison::Holds);
    // An absent key and an index past the end (9 in an array of 2) both give null.
    EXPECT_EQ(app::LookupPath(s, "GameManager.Nope"), nullptr);
    EXPECT_EQ(app::LookupPath(s, "FishData.9.FishLv"), nullptr);
}

/// Runs the real binary headless; returns its exit status.
int RunGame(const std::string& args) {
    // The shell splits `args` at spaces and drops both output streams, so the exit status is all a
    // test learns from here.
    const std::string cmd = std::string(SALTLINE_BINARY) + " --headless " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // -1 means no normal exit, and cannot be taken for the 0, 1 or 2 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test a fresh folder for its scripts, dumps and the game's data directory, and deletes
// it afterwards.
class GameRun : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run side by side out of each other's
    // folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("saltline-run-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(p) << text;
        return p.string();
    }
    nlohmann::json Read(const std::string& name) {
        std::ifstream in(dir / name);
        // A missing or broken dump makes parse throw, which fails the test.
        return nlohmann::json::parse(in);
    }
};

// The game starts on the splash, which hands over to the game scene at the end of frame 156.
const std::string kOpening = "wait 2.6\n";

// 0 is a run that went through, 1 an expectation that did not hold, 2 input that cannot be used: a
// bad call, comparison, tap, line, file or option.
TEST_F(GameRun, ExitStatusesTellOkFailedExpectAndBadInput) {
    const std::string data = "--data-dir " + (dir / "data").string();
    EXPECT_EQ(RunGame(data + " --frames 2"), 0);
    EXPECT_EQ(RunGame(data + " --script " + Write("ok.txt", kOpening + "expect prefs.CLEAR == 1\n")), 0);
    EXPECT_EQ(RunGame(data + " --script " + Write("fail.txt", kOpening + "expect GameManager.Money == 1\n")),
              1);
    EXPECT_EQ(RunGame(data + " --script " + Write("badcall.txt", kOpening + "call Nobody.Nothing\n")), 2);
    EXPECT_EQ(
        RunGame(data + " --script " + Write("kinds.txt", kOpening + "expect GameManager.Money == abc\n")), 2);
    // With "!=" the status is still 2, not 0: the kind mismatch reaches the exit status.
    EXPECT_EQ(
        RunGame(data + " --script " + Write("kinds2.txt", kOpening + "expect GameManager.Money != abc\n")),
        2);
    EXPECT_EQ(RunGame(data + " --script " + Write("badtap.txt", kOpening + "tap NoSuchButton\n")), 2);
    EXPECT_EQ(RunGame(data + " --script " + Write("badline.txt", "fly 3\n")), 2);
    EXPECT_EQ(RunGame(data + " --script " + (dir / "missing.txt").string()), 2);
    EXPECT_EQ(RunGame(data + " --frobnicate"), 2);
}

// Three runs share one data folder, so their order matters: the first starts with nothing saved,
// the second earns 700 and turns vibration off, the third only reads what was kept.
TEST_F(GameRun, ASecondRunStartsFromTheSavedValues) {
    const std::string data = "--data-dir " + (dir / "data").string();
    ASSERT_EQ(RunGame(data + " --seconds 7.6 --dump " + (dir / "first.json").string()), 0);
    const nlohmann::json first = Read("first.json");
    EXPECT_EQ(first["GameManager"]["Money"], 0);
    EXPECT_EQ(first["prefs"]["CLEAR"], 1);
    EXPECT_EQ(first["prefs"]["SOUND"], 1);
    EXPECT_EQ(first["prefs"]["VIBRATION"], 1);
    // The splash takes 2.6 of the 7.6 seconds, so about 5 s of the 180 s countdown have passed;
    // 4.9 leaves a tenth of a second of slack.
    EXPECT_LT(first["GameManager"]["nextTACount"].get<double>(), 180.0 - 4.9);

    ASSERT_EQ(RunGame(data + " --script " + Write("earn.txt", kOpening + "call GameManager.GetMoney 700\n") +
                      " --pref VIBRATION=0"),
              0);
    // Frame 157 is the first after the splash, so the dump shows loaded values with hardly any
    // play on top. No --pref is given: VIBRATION must come from the saved data.
    ASSERT_EQ(RunGame(data + " --frames 157 --dump " + (dir / "second.json").string()), 0);
    const nlohmann::json second = Read("second.json");
    EXPECT_EQ(second["GameManager"]["Money"], 700);
    EXPECT_EQ(second["objects"]["MoneyText"]["text"], "700");
    EXPECT_EQ(second["prefs"]["VIBRATION"], 0);
    EXPECT_EQ(second["SettingManager"]["isVibration"], false);
    // A restart begins a new countdown from 180 s.
    EXPECT_GT(second["GameManager"]["nextTACount"].get<double>(), 179.9);
}

}  // namespace

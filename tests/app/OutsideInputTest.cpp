// Start-up and scripts given input that could never work: each is a bad argument (exit 2) with one
// short line on standard error, never a crash, a run that never ends, or a flood on the terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/Script.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;  ///< exit status; -1 when killed (a crash, or the time limit)
    std::string err;  ///< standard error
};

class OutsideInput : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() / ("saltline-outside-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // the unprivileged run below must reach into it
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // The real binary headless, stopped after 20 s so that a run that never ends fails the test.
    GameRun Game(const std::string& args, const std::string& prefix = "") {
        const std::string errPath = (dir / "stderr.txt").string();
        const std::string cmd = prefix + "timeout -s KILL 20 " + SALTLINE_BINARY + " --headless " + args +
                                " >/dev/null 2>" + errPath;
        const int status = std::system(cmd.c_str());
        GameRun r;
        r.status = WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
        std::ifstream in(errPath, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }
};

// One line, as the command line promises: "saltline: ...\n".
void ExpectOneLineRefusal(const GameRun& r, const std::string& has) {
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("saltline: ", 0), 0u) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(has), std::string::npos) << r.err;
}

TEST_F(OutsideInput, ADataFolderThatCannotBeCheckedIsABadArgument) {
    fs::create_symlink(dir / "b", dir / "a");
    fs::create_symlink(dir / "a", dir / "b");
    ExpectOneLineRefusal(Game("--frames 1 --data-dir " + (dir / "a" / "saves").string()),
                         "cannot use data folder");
    ExpectOneLineRefusal(Game("--frames 1 --data-dir " + (dir / std::string(300, 'x')).string()),
                         "cannot use data folder");
    // No permission: root would pass any check, so that run drops to an unprivileged user.
    fs::create_directories(dir / "closed");
    fs::permissions(dir / "closed", fs::perms::none);
    const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    ExpectOneLineRefusal(Game("--frames 1 --data-dir " + (dir / "closed" / "saves").string(), asUser),
                         "cannot use data folder");
    fs::permissions(dir / "closed", fs::perms::all);
}

TEST_F(OutsideInput, ASetKeyThatRunsThroughAValueOrHasAnEmptyPartIsABadArgument) {
    ExpectOneLineRefusal(Game("--frames 1 --set platform.packageId.x=1" + Data()),
                         "'packageId' holds string, not an object");
    ExpectOneLineRefusal(Game("--frames 1 --set a..b=1" + Data()), "a part of the key is empty");
    EXPECT_EQ(Game("--frames 1 --set platform.packageId=com.example.test" + Data()).status, 0);
}

TEST_F(OutsideInput, WaitsAndFramesPastTheBoundAreRefusedBeforeTheRun) {
    ExpectOneLineRefusal(Game("--script " + Write("wait.txt", "wait 1e9\n") + Data()),
                         "line 1: 'wait 1e9' runs past the bound of 86400 s");
    ExpectOneLineRefusal(
        Game("--script " + Write("frames.txt", "frames 1\nframes 9223372036854775807\n") + Data()),
        "line 2:");
    // The bound is a setting; a command at it runs.
    ExpectOneLineRefusal(
        Game("--set script.maxSeconds=2 --script " + Write("three.txt", "wait 3\n") + Data()),
        "bound of 2 s");
    EXPECT_EQ(Game("--set script.maxSeconds=2 --script " + Write("two.txt", "wait 2\nframes 120\n") + Data())
                  .status,
              0);
}

TEST_F(OutsideInput, AScriptThatIsAFolderIsABadArgument) {
    fs::create_directories(dir / "scripts");
    ExpectOneLineRefusal(Game("--script " + (dir / "scripts").string() + Data()), "it is a folder");
}

TEST_F(OutsideInput, AHugeGarbageLineIsQuotedShortAndEscaped) {
    std::mt19937 random(7);
    std::string garbage(10u << 20, '\0');
    for (char& ch : garbage) {
        ch = static_cast<char>(random() % 256);
        if (ch == '\n' || ch == '#') ch = '\x1b';
    }
    const GameRun r = Game("--script " + Write("garbage.txt", "wait 0.1\n" + garbage + "\n") + Data());
    ExpectOneLineRefusal(r, "line 2:");
    EXPECT_LT(r.err.size(), 1024u);  // 20 MB before: the line twice, raw
    for (std::size_t i = 0; i + 1 < r.err.size(); ++i) {
        const auto byte = static_cast<unsigned char>(r.err[i]);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "raw byte " << int(byte) << " at " << i;
    }
}

// The player's progress in a folder the game may not write shows as it was saved, not as 0.
TEST_F(OutsideInput, ProgressInAReadOnlyDataFolderIsShown) {
    const fs::path data = dir / "data";
    ASSERT_EQ(Game("--frames 1 --pref MONEY=777" + Data()).status, 0);
    for (const auto& entry : fs::directory_iterator(data))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string dump = (dir / "state.json").string();
    const GameRun r = Game("--seconds 3.6 --dump " + dump + Data(), asUser);
    fs::permissions(data, fs::perms::all);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["GameManager"]["Money"], 777);
    EXPECT_EQ(state["objects"]["MoneyText"]["text"], "777");
    int said = 0;
    for (const auto& line : state["log"]) {
        const std::string text = line["text"];
        said += text.find("cannot be saved") != std::string::npos;
        EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
    }
    EXPECT_EQ(said, 1);
}

TEST(Excerpt, CutsAndEscapesWhatIsQuoted) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string quoted;
    };
    const Case cases[] = {
        {"tap SellBtn", 60, "tap SellBtn"},
        {std::string("a\x1b[2Jb\r\\\xff", 9), 60, "a\\x1b[2Jb\\x0d\\x5c\\xff"},
        {std::string(100, 'z'), 5, "zzzzz..."},
        {"", 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(app::Excerpt(c.text, c.max), c.quoted);
}

}  // namespace

// The real game, headless, against the real test server (tools/rollcall-server) on a free loopback
// port: the report that arrives and is kept in the server's SQLite file, and a run that loses no
// frame to a server that never answers.

#ifdef SALTLINE_ROLLCALL_SERVER

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the game binary against a server process and compares two records of the same traffic: the
// rows the server stored in SQLite, and the requests and prefs in the game's JSON dump. A test
// starts a ServerProcess, asserts that its port is known, hands its URL to RunGame as a setting,
// then reads StoredReports. Server and game write below one work folder per test, so a second
// RunGame finds the first one's data and acts as a second start on the same device. POSIX leaves
// declaring environ to the program; posix_spawn needs it to pass the environment on.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that does not exist yet reads as an empty string, which the port polling below relies on.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The server as its own process, its output in a file; stopped (SIGTERM) when this goes.
class ServerProcess {
public:
    // Returns once the server has printed its port, or after 10 s without one. port() then stays
    // 0, which each test asserts against before using the URL.
    ServerProcess(const fs::path& work, std::vector<std::string> flags) : log_(work / "server.log") {
        std::vector<std::string> args = {SALTLINE_ROLLCALL_SERVER,       "--port",        "0",  "--db",
                                         (work / "reports.db").string(), "--max-seconds", "120"};
        args.insert(args.end(), flags.begin(), flags.end());
        // These pointers aim into the strings of args, so args must not change from here until the
        // spawn. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // On failure pid_ becomes -1, which skips the polling loop and makes the destructor return
        // early; kill with -1 would signal every process this user may signal.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        const std::string marker = "listening on 127.0.0.1:";
        while (pid_ > 0 && port_ == 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = ReadFile(log_);
            const auto at = text.find(marker);
            const auto end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos) port_ = std::atoi(text.c_str() + at + marker.size());
            std::this_thread::sleep_for(5ms);
        }
    }
    // Waiting after the signal reaps the child. The server is a local of the test body, so it has
    // exited before TearDown removes the folder holding its log and database.
    ~ServerProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/client/access"; }
    std::string Output() const { return ReadFile(log_); }

private:
    fs::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

struct StoredReport {
    std::string method, path, headers, body;
    int status = 0;
};

// Rows come back oldest first. A database that cannot be opened or queried gives an empty list, so
// the caller's size check is what fails.
std::vector<StoredReport> StoredReports(const fs::path& db) {
    std::vector<StoredReport> rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed on this path too.
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT method, path, headers, body, status FROM reports ORDER BY id", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        // Copies by byte count, so a zero byte inside a body is kept. SQLite returns a null
        // pointer for NULL and for an empty blob; both become an empty string.
        auto text = [&](int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                         : std::string();
        };
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.push_back({text(0), text(1), text(2), text(3), sqlite3_column_int(stmt, 4)});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

class RollcallServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("rollcall-server-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        // After a failure the server log, the database and the game's dumps stay on disk.
        if (!HasFailure()) fs::remove_all(work_);
    }

    /// One headless run of the game, `seconds` after the splash has handed over (at 2.6 s); returns
    /// its state dump.
    nlohmann::json RunGame(const std::string& name, const std::vector<std::string>& sets, int seconds) {
        const fs::path dump = work_ / (name + ".json");
        // The locale is pinned to en_GB, in line with the "GB" the install test expects in the
        // report. Paths and settings are in single quotes for the shell, so none of them may
        // contain one.
        std::string cmd = "LC_ALL=en_GB.UTF-8 SDL_AUDIODRIVER=dummy '" + std::string(SALTLINE_BINARY) +
                          "' --headless --data-dir '" + (work_ / "data").string() + "' --seconds " +
                          std::to_string(seconds + 2.6) + " --dump '" + dump.string() + "'";
        for (const std::string& s : sets) cmd += " --set '" + s + "'";
        cmd += " >'" + (work_ / (name + ".out")).string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // Parsing without exceptions turns a missing or broken dump into a discarded value, for
        // which is_object() is false.
        return nlohmann::json::parse(ReadFile(dump), nullptr, false);
    }
    static bool Logged(const nlohmann::json& dump, const std::string& text) {
        for (const auto& line : dump["log"])
            if (line["text"] == text) return true;
        return false;
    }

    fs::path work_;
};

TEST_F(RollcallServerTest, FirstStartOnADeviceReportsTheInstallAndTheSecondStartSendsNothing) {
    ServerProcess server(work_, {});
    ASSERT_GT(server.port(), 0) << server.Output();
    const std::vector<std::string> device = {"rollcall.platform=Android",
                                             "rollcall.productionUrl=" + server.Url()};

    const nlohmann::json first = RunGame("first", device, 60);
    ASSERT_TRUE(first.is_object());
    const std::string cuid = first["prefs"]["PREF_IDCU"];
    // The id file may end in a line break, which is stripped before the id goes into the expected
    // body.
    std::string idfv = ReadFile(work_ / "data" / "device_id");
    while (!idfv.empty() && (idfv.back() == '\n' || idfv.back() == '\r')) idfv.pop_back();
    // Compared as text, so field order and spacing matter as well as the values.
    const std::string expected =
        "{\"cc\":\"GB\",\"platform\":\"android\",\"packageName\":\"com.brinecove.saltline\","
        "\"cuid\":\"" +
        cuid + "\",\"idfv\":\"" + idfv + "\",\"idfa\":\"\",\"accessType\":\"install\"}";
    const auto rows = StoredReports(work_ / "reports.db");
    ASSERT_EQ(rows.size(), 1u) << server.Output();
    EXPECT_EQ(rows[0].method, "POST");
    EXPECT_EQ(rows[0].path, "/client/access");
    EXPECT_NE(rows[0].headers.find("Content-Type: application/json\n"), std::string::npos) << rows[0].headers;
    EXPECT_EQ(rows[0].body, expected);
    EXPECT_EQ(rows[0].status, 200);
    ASSERT_EQ(first["requests"].size(), 1u);
    EXPECT_EQ(first["requests"][0]["body"], expected);
    EXPECT_EQ(first["requests"][0]["status"], 200);
    ASSERT_TRUE(first["prefs"].contains("PREF_LAST_ACCESS_DATE")) << "the success was seen";

    const nlohmann::json second = RunGame("second", device, 5);
    EXPECT_TRUE(Logged(second, "[ROLLCALL] Did Access Today? True"));
    EXPECT_EQ(second["requests"].size(), 0u);
    // Both runs report to the same database, so a total still at 1 means the second start added
    // nothing.
    EXPECT_EQ(StoredReports(work_ / "reports.db").size(), 1u);
    EXPECT_EQ(second["prefs"]["PREF_IDCU"], cuid) << "the custom user id is made once";
}

TEST_F(RollcallServerTest, OffDeviceNotFoundGetsOneTryAndThreeRetries) {
    // 1000 failures are far more than the four attempts expected, so no attempt meets a success.
    ServerProcess server(work_, {"--fail-first", "1000", "--fail-status", "404"});
    ASSERT_GT(server.port(), 0) << server.Output();
    // Headless frames run far ahead of the wall clock, so a slow answer on a loaded machine costs
    // seconds of game time: two minutes leave room for all four attempts, and a fifth never comes.
    const nlohmann::json dump = RunGame("run", {"rollcall.developmentUrl=" + server.Url()}, 120);
    const auto rows = StoredReports(work_ / "reports.db");
    ASSERT_EQ(rows.size(), 4u) << server.Output();
    for (const auto& row : rows) EXPECT_EQ(row.status, 404);
    ASSERT_EQ(dump["requests"].size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        // 3 s after the failed answer came in, give or take the frame the pause ends in.
        const double gap =
            dump["requests"][i]["sentAt"].get<double>() - dump["requests"][i - 1]["answeredAt"].get<double>();
        // The 1e-9 absorbs rounding in the subtraction. The upper limit is two frames more, about
        // 3.033 s.
        EXPECT_GE(gap, 3.0 - 1e-9) << "attempt " << i;
        EXPECT_LE(gap, 3.0 + 2.0 / 60.0) << "attempt " << i;
    }
    EXPECT_FALSE(dump["prefs"].contains("PREF_LAST_ACCESS_DATE"));
}

TEST_F(RollcallServerTest, AStalledServerCostsTheGameNoFrame) {
    ServerProcess stalled(work_, {"--stall"});
    ASSERT_GT(stalled.port(), 0) << stalled.Output();
    const nlohmann::json withStall = RunGame("stalled", {"rollcall.developmentUrl=" + stalled.Url()}, 20);
    // Gives the second run a fresh start like the first one's. The database lies outside this
    // folder, so the stalled server's report can still be counted below.
    fs::remove_all(work_ / "data");
    // The same run with nothing listening at all.
    const nlohmann::json without =
        RunGame("none", {"rollcall.developmentUrl=http://127.0.0.1:1/client/access"}, 20);
    ASSERT_TRUE(withStall.is_object() && without.is_object());
    // At 60 frames a second the 2.6 s splash is 156 frames and the 20 s after it 1200, so 1356 in
    // all.
    EXPECT_EQ(withStall["frame"], 156 + 1200);
    EXPECT_EQ(withStall["frame"], without["frame"]);
    EXPECT_EQ(withStall["time"], without["time"]);
    EXPECT_EQ(withStall["realtime"], without["realtime"]);
    EXPECT_EQ(withStall["GameManager"]["nextTACount"], without["GameManager"]["nextTACount"]);
    EXPECT_GE(StoredReports(work_ / "reports.db").size(), 1u) << "the report reached the stalled server";
    EXPECT_FALSE(withStall["prefs"].contains("PREF_LAST_ACCESS_DATE"));
}

}  // namespace

#endif  // SALTLINE_ROLLCALL_SERVER

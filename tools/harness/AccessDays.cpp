// The daily access report over simulated UTC days against the project's test server
// (tools/rollcall-server) failing a share of the reports. Each day the game starts several times on
// the same device store; the report's clock is pointed at the simulated day.
//
//   saltline_access_days [--days N] [--fail-rate PERCENT] [--seed S] [--data-dir DIR]
//
// Rules: at most one success a UTC day, and one on every day (none lost: a device retries up to 10
// times a start, and starts again later that day); every request the game counted reached the
// server and nothing else did; a start's retries carry the same report; a start stops at its first
// success or once its retries are spent; a start after that day's success sends nothing.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/publisher/rollcall/Accessor.h"
#include "game/publisher/rollcall/Rollcall.h"
#include "sdk/Services.h"

// Passed to posix_spawn so that the test server inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Brinecove::Accessor;
using Brinecove::Rollcall;

// The clock the report sees. It moves only between starts, so all the retries of one start fall in
// the same simulated second and cannot cross midnight.
std::int64_t gNow = 0;
std::int64_t SimulatedNow() {
    return gNow;
}

// A whole multiple of 86400, so adding days lands on UTC midnight and the hours below can be added
// directly.
constexpr std::int64_t kFirstDay = 1767225600;         // 2026-01-01 00:00 UTC
constexpr double kStartHours[] = {0.25, 13.0, 23.99};  // three starts a day, the last just before midnight

struct Row {
    int status;
    std::string body;
};

// Reads the whole table afresh on each call, oldest first. A database that cannot be opened or
// queried gives an empty list, just like one without reports.
std::vector<Row> ServerRows(const std::string& db) {
    std::vector<Row> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The server may be writing at this moment; this waits up to a second for its lock instead
        // of failing at once.
        sqlite3_busy_timeout(h, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT status, body FROM reports ORDER BY id", -1, &st, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                // SQLite returns null for an empty blob, so the pointer is checked before a string
                // is built. Taking the length from column_bytes keeps any zero bytes in the body.
                const auto* b = static_cast<const char*>(sqlite3_column_blob(st, 1));
                rows.push_back(
                    {sqlite3_column_int(st, 0),
                     b ? std::string(b, static_cast<std::size_t>(sqlite3_column_bytes(st, 1))) : ""});
            }
        sqlite3_finalize(st);
    }
    // Also runs after a failed open, since SQLite can hand back a handle that still needs closing.
    sqlite3_close(h);
    return rows;
}

// A file that cannot be opened reads as an empty string, which lets StartServer poll before there
// is any output.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns the child process: leaving main by any return stops it and reaps it. The check on pid
// matters because kill with -1 would signal every process this user may signal.
struct Server {
    pid_t pid = -1;
    int port = 0;
    ~Server() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
};

// Starts the server on port 0 and learns the real port from the line it prints. Gives up after
// 2000 polls 5 ms apart, about ten seconds; the child is then stopped by Server's destructor.
bool StartServer(Server& server, const fs::path& work, int failRate, std::uint64_t seed) {
    const fs::path out = work / "server.out";
    std::vector<std::string> args = {SALTLINE_ROLLCALL_SERVER,
                                     "--port",
                                     "0",
                                     "--db",
                                     (work / "reports.db").string(),
                                     "--fail-rate",
                                     std::to_string(failRate),
                                     "--seed",
                                     std::to_string(seed),
                                     "--max-seconds",
                                     "3600"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn;
    // the null entry marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const bool spawned = ::posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return false;
    const std::string marker = "listening on 127.0.0.1:";
    for (int i = 0; i < 2000 && server.port == 0; ++i) {
        const std::string text = ReadFile(out);
        // Waits for the newline as well as the marker, because a half-written line could turn port
        // 49152 into 49.
        if (const auto at = text.find(marker);
            at != std::string::npos && text.find('\n', at) != std::string::npos)
            server.port = std::atoi(text.c_str() + at + marker.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return server.port > 0;
}

struct Start {
    int day;
    int attempts = 0;
    int retries = 0;
    bool succeeded = false;
};

/// One start of the game's access package on the device store at `dataDir`, run until it has
/// nothing left to do. Returns what the package counted.
Start RunStart(const std::string& dataDir, const std::string& url, int day, std::string& error) {
    // If the settings fail to load, this comes back with zero attempts and a filled error, which
    // main tests before it checks any rule.
    Start s{day};
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    if (!e.settings.LoadFile(app::AssetDir() + "/settings.json", &error)) return s;
    e.settings.Override("rollcall.platform", "Android");  // a device: once a day, 10 retries
    e.settings.Override("rollcall.productionUrl", url);
    e.settings.Override("rollcall.timeoutSeconds", "5");
    // Each start gets a new engine but the same data folder, so the date saved by an earlier start
    // is what tells a later one that the day is done.
    auto services = app::StartDeviceServices(e, dataDir, true);
    engine::Scene& scene = e.NewScene("Access");
    scene.BeginBuilding();
    scene.FinishBuilding();
    Rollcall::AfterSceneLoad(e);
    const std::string today = Accessor::ShortDateUtc(gNow);
    // Until it succeeded, or spent its retries with nothing in flight; 10 retries 3 s apart fit in
    // a minute of game time.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        e.RunFrame(1.0 / 60.0);
        const Accessor* a = Rollcall::accessor.get();
        if (!a) break;
        // Frames advance game time at once, but the request needs real time, so the loop sleeps
        // briefly while one is in flight. The exit checks are skipped until the answer is in;
        // these passes still count towards the 5400 frames.
        if (e.web.InFlight() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            continue;
        }
        // Without the test on attempts, a start on a day already done would leave after one frame.
        // With it, such a start runs its full 90 seconds of game time, long enough for an unwanted
        // report to show up.
        if (e.prefs.GetString(Accessor::LAST_ACCESS, "") == today && a->attempts > 0) break;
        // The first request is not a retry, so ten retries are spent only once attempts has
        // reached 11.
        if (a->retryCount >= a->RETRY_THRESHOLD && a->attempts > a->RETRY_THRESHOLD) break;
    }
    if (const Accessor* a = Rollcall::accessor.get()) {
        s.attempts = a->attempts;
        s.retries = a->retryCount;
        // The saved date alone may come from an earlier start that day, so a success counts only
        // if this start sent something.
        s.succeeded = a->attempts > 0 && e.prefs.GetString(Accessor::LAST_ACCESS, "") == today;
    }
    // The counts were copied out above, before this shutdown. Rollcall goes first, then the
    // services, while the engine they were built on still exists.
    Rollcall::Shutdown(e);
    services.reset();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int days = 30, failRate = 30;
    std::uint64_t seed = 1;
    fs::path work = fs::temp_directory_path() / "saltline-access-days";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--days" && i + 1 < argc)
            days = std::atoi(argv[++i]);
        else if (arg == "--fail-rate" && i + 1 < argc)
            failRate = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--data-dir" && i + 1 < argc)
            work = argv[++i];
        else
            days = -1;
    }
    // Exit code 2 means the run could not be carried out, 1 that a rule was broken, and 0 that all
    // of them held.
    if (days <= 0 || days > 3650 || failRate < 0 || failRate > 100) {
        std::fprintf(
            stderr,
            "usage: saltline_access_days [--days N] [--fail-rate 0..100] [--seed S] [--data-dir DIR]\n");
        return 2;
    }
    // Deletes the whole folder, including one named by --data-dir: old report rows or a saved date
    // from an earlier run would upset the counts.
    fs::remove_all(work);
    fs::create_directories(work);
    Server server;
    if (!StartServer(server, work, failRate, seed)) {
        std::fprintf(stderr, "saltline_access_days: the test server did not start\n");
        return 2;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/client/access";
    const std::string db = (work / "reports.db").string();
    const std::string dataDir = (work / "device").string();
    // Set before the first start, so every date the report works out comes from gNow.
    Rollcall::unixSeconds = &SimulatedNow;

    std::vector<std::string> failures;
    std::map<int, int> successesByDay;
    int requests = 0, failedAnswers = 0;
    std::size_t seen = 0;
    for (int day = 0; day < days; ++day) {
        bool doneToday = false;
        for (const double hour : kStartHours) {
            // The second day at 13:00 gives 1767225600 + 86400 + 46800 = 1767358800.
            gNow =
                kFirstDay + static_cast<std::int64_t>(day) * 86400 + static_cast<std::int64_t>(hour * 3600.0);
            std::string error;
            const Start s = RunStart(dataDir, url, day, error);
            if (!error.empty()) {
                std::fprintf(stderr, "saltline_access_days: %s\n", error.c_str());
                return 2;
            }
            const std::vector<Row> rows = ServerRows(db);
            // The rows added since the previous start: with 11 seen and 14 now, those at index 11
            // to 13. The min keeps the iterator within range when a read returns fewer rows than
            // before.
            const std::vector<Row> mine(
                rows.begin() + static_cast<std::ptrdiff_t>(std::min(seen, rows.size())), rows.end());
            seen = rows.size();
            auto fail = [&](const std::string& why) {
                failures.push_back("day " + std::to_string(day + 1) + " at " + std::to_string(hour) +
                                   " h: " + why);
            };
            if (static_cast<int>(mine.size()) != s.attempts)
                fail("the game sent " + std::to_string(s.attempts) + " requests, the server got " +
                     std::to_string(mine.size()));
            int ok = 0;
            for (std::size_t i = 0; i < mine.size(); ++i) {
                const bool success = mine[i].status < 400;
                ok += success;
                failedAnswers += !success;
                // A success must be the last row of its start, so any row after it is a request
                // that should not have been sent.
                if (success && i + 1 != mine.size()) fail("sent again after a success");
                if (mine[i].body != mine.front().body) fail("a retry carried another report");
            }
            requests += static_cast<int>(mine.size());
            successesByDay[day] += ok;
            // Tested before doneToday is updated below, so the start that succeeds is not blamed
            // for its own request.
            if (doneToday && !mine.empty()) fail("sent again on a day that already succeeded");
            if (ok != (s.succeeded ? 1 : 0)) fail("the game's saved date and the server disagree on success");
            // Skipped when the day is already done, where zero requests is the right number.
            // Otherwise a failed start must have made its first request and all ten retries.
            if (!s.succeeded && !doneToday && s.attempts != 11)
                fail("gave up after " + std::to_string(s.attempts) + " requests instead of 1 + 10 retries");
            if (s.retries > 10) fail(std::to_string(s.retries) + " retries, more than a device's 10");
            doneToday = doneToday || s.succeeded;
        }
    }
    int daysWithOne = 0, duplicateDays = 0;
    for (int day = 0; day < days; ++day) {
        // Judged only after all the starts of a day, because one start may fail completely and a
        // later one still deliver the report.
        const int n = successesByDay[day];
        daysWithOne += n == 1;
        if (n > 1) {
            ++duplicateDays;
            failures.push_back("day " + std::to_string(day + 1) + ": " + std::to_string(n) + " successes");
        }
        if (n == 0) failures.push_back("day " + std::to_string(day + 1) + ": no report arrived");
    }
    std::printf(
        "access report: %d UTC days, %d starts, %d requests (%d answered with a failure), %d days with one "
        "success, %d days with more than one, %zu failures\n",
        days, days * static_cast<int>(std::size(kStartHours)), requests, failedAnswers, daysWithOne,
        duplicateDays, failures.size());
    // Prints at most 40 failures to keep the output short; the summary above and the exit code
    // take account of all of them.
    for (std::size_t i = 0; i < failures.size() && i < 40; ++i) std::printf("FAIL %s\n", failures[i].c_str());
    return failures.empty() ? 0 : 1;
}

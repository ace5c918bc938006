// Kills the real game with SIGKILL at random moments of a session that earns and spends (the money
// operations the catch panel and the store call, each a committed write of "MONEY"), then reopens the
// store: SQLite's integrity check must pass and no write the game had committed may be lost. What was
// committed is what a second connection read from the store while the game ran; the session's money
// steps are known (+3, -1, +3, -1, ...), so the money left after a kill must be a step at or after
// the last one read. The next trial starts the game on the same store.
//
//   saltline_kill [--trials N] [--seed S] [--data-dir DIR]
//
// Links SQLite itself: it is a tool of ours, not game code.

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
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kCycles = 20000;  ///< far more than a trial lives for
/// A trial not killed in its start-up waits this long for its session's first write.
constexpr double kStartUpLimitSeconds = 60.0;
constexpr long long kEarn = 300;   ///< a sale's worth, through the operation the catch panel calls
constexpr long long kPrice = 100;  ///< one use of the guide line, the store's repeatable purchase
static_assert(kEarn % (kEarn - kPrice) != 0, "an earning must not land on a spending's step");

/// The script of one session: it waits for the splash to hand over to the game and for the main
/// interface, opens the store on its items page with taps, then earns and buys a frame apart.
std::string SessionScript() {
    std::string s = "wait 2.6\nwait 4.5\ntap StoreButton\nwait 0.8\ntap TabITEMS\nframes 1\n";
    for (int i = 0; i < kCycles; ++i)
        s += "call GameManager.GetMoney " + std::to_string(kEarn) + "\nframes 1\ntap GuideBuy\nframes 1\n";
    return s;
}

/// The step of the session's money sequence that leaves `value`, from `start`: 0 for the start, even
/// steps after a purchase (start + 200 c), odd ones after an earning (start + 200 c + 300); nullopt
/// for a value the session never holds.
std::optional<long long> StepOf(long long start, long long value) {
    const long long d = value - start, net = kEarn - kPrice;
    if (d < 0) return std::nullopt;
    if (d % net == 0) return 2 * (d / net);                                        // c cycles done
    if (d >= kEarn && (d - kEarn) % net == 0) return 2 * ((d - kEarn) / net) + 1;  // earned in cycle c + 1
    return std::nullopt;
}

/// MONEY as another connection reads it now; nullopt when the store or the key is not there yet.
/// With `guide`, the guide line's saved uses read in the same transaction (0 when not saved yet).
std::optional<long long> ReadMoney(const std::string& db, std::string* integrity = nullptr,
                                   long long* guide = nullptr) {
    sqlite3* h = nullptr;
    std::optional<long long> money;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 200);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h,
                               "SELECT (SELECT value FROM prefs WHERE key = 'MONEY'), "
                               "(SELECT value FROM prefs WHERE key = 'MAXGUIDE')",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) != SQLITE_NULL) money = sqlite3_column_int64(st, 0);
            if (guide) *guide = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        if (integrity) {
            integrity->clear();
            if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    *integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(h);
    return money;
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 500;
    std::uint64_t seed = 1;
    fs::path work = fs::temp_directory_path() / "saltline-kill";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trials" && i + 1 < argc)
            trials = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--data-dir" && i + 1 < argc)
            work = argv[++i];
        else
            trials = -1;
    }
    if (trials <= 0 || trials > 100000) {
        std::fprintf(stderr, "usage: saltline_kill [--trials N (1..100000)] [--seed S] [--data-dir DIR]\n");
        return 2;
    }
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path data = work / "data";
    const std::string db = (data / "prefs.db").string();
    const fs::path script = work / "session.txt";
    std::ofstream(script) << SessionScript();
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> killAfter(0.02, 1.5);
    std::bernoulli_distribution startUpKill(0.2);

    int lost = 0, damaged = 0, failures = 0, writesSeen = 0, killedBeforeStore = 0;
    int paidNotDelivered = 0;  // purchases whose money was saved without their item
    long long start = 0;       // the money the store holds when a trial starts
    long long guideStart = 0;  // the guide line's uses the store holds then
    long long purchases = 0;   // purchases the reopened stores hold, over every trial
    for (int t = 0; t < trials; ++t) {
        const pid_t pid = Spawn({SALTLINE_BINARY, "--headless", "--seed", std::to_string(t + 1), "--data-dir",
                                 data.string(), "--script", script.string()},
                                work / "game.out");
        if (pid <= 0) {
            std::fprintf(stderr, "saltline_kill: cannot start %s\n", SALTLINE_BINARY);
            return 2;
        }
        // One kill in five lands anywhere in the start-up (the store made, opened, its first writes);
        // the others at a random moment after this session's first purchase or earning, so a slow
        // build (the sanitizer's takes seconds to reach the store) is killed while it writes.
        using Clock = std::chrono::steady_clock;
        const auto spawned = Clock::now();
        const double killIn = killAfter(rng);
        const bool inStartUp = startUpKill(rng);
        auto deadline = spawned + std::chrono::duration<double>(inStartUp ? killIn : kStartUpLimitSeconds);
        bool armed = inStartUp;
        long long lastStep = -1, lastValue = start;
        while (Clock::now() < deadline) {
            if (const auto money = ReadMoney(db)) {
                const auto step = StepOf(start, *money);
                if (!step) {
                    std::printf(
                        "FAIL trial %d: the store held %lld, which the session never wrote (from %lld)\n", t,
                        *money, start);
                    ++failures;
                } else if (*step > lastStep) {
                    writesSeen += static_cast<int>(*step - std::max(0LL, lastStep));
                    lastStep = *step;
                    lastValue = *money;
                    if (!armed && *step > 0) {
                        armed = true;
                        deadline = Clock::now() + std::chrono::duration<double>(killIn);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!armed) {
            std::printf("FAIL trial %d: the session wrote no money in %.0f s\n", t, kStartUpLimitSeconds);
            ++failures;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::printf("FAIL trial %d: the session ended by itself (status %d) before it was killed\n", t,
                        status);
            ++failures;
        }

        // Reopen: SQLite's own check, then what it holds against what was read while the game ran.
        std::string integrity;
        long long guide = 0;
        const auto after = ReadMoney(db, &integrity, &guide);
        if (!fs::exists(db)) {
            ++killedBeforeStore;
        } else if (integrity != "ok") {
            std::printf("FAIL trial %d: integrity check says '%s'\n", t, integrity.c_str());
            ++damaged;
        }
        // No MONEY yet is the start's value (a store the game had not written to).
        const auto step = StepOf(start, after.value_or(start));
        if (lastStep >= 0 && (!step || *step < lastStep)) {
            std::printf("FAIL trial %d: %lld was committed, the reopened store holds %s\n", t, lastValue,
                        after ? std::to_string(*after).c_str() : "no MONEY");
            ++lost;
        }
        // The purchases the money says were made were made in the store: one guide use each. The
        // price and the use are one commit, so a kill can never leave a use short.
        if (step) {
            const long long bought = *step / 2, got = guide - guideStart;
            purchases += bought;
            if (got == bought - 1) {
                std::printf("FAIL trial %d: the last purchase was paid and its guide use not saved\n", t);
                ++paidNotDelivered;
            } else if (got != bought) {
                std::printf("FAIL trial %d: %lld purchases paid, the store holds %lld more guide uses\n", t,
                            bought, got);
                ++failures;
            }
        }

        // And the game itself opens it: the same money, no store reported damaged.
        const fs::path dump = work / "reopen.json";
        const pid_t check = Spawn({SALTLINE_BINARY, "--headless", "--data-dir", data.string(), "--frames",
                                   "157", "--dump", dump.string()},  // the splash's 156 frames, then one
                                  work / "reopen.out");
        int rc = 0;
        ::waitpid(check, &rc, 0);
        const nlohmann::json state = nlohmann::json::parse(ReadFile(dump), nullptr, false);
        const long long reopened =
            state.is_object() ? state.value("/GameManager/Money"_json_pointer, -1LL) : -1LL;
        const std::string out = ReadFile(work / "reopen.out");
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0 || reopened != after.value_or(0) ||
            out.find("damaged") != std::string::npos) {
            std::printf(
                "FAIL trial %d: the game reopened the store with money %lld (the store holds %lld): %s\n", t,
                reopened, after.value_or(0), out.substr(0, 300).c_str());
            ++failures;
        }
        start = after.value_or(0);
        guideStart = guide;
    }
    if (trials >= 10 && purchases == 0) {
        std::printf("FAIL no trial bought anything: the store's taps did not reach its buy button\n");
        ++failures;
    }
    std::printf(
        "kill: %d trials, %d committed money writes read while running, %lld store purchases kept, %d writes "
        "lost, %d stores damaged, %d kills before the store existed, %d purchases paid with their item not "
        "yet "
        "saved, %d other failures; money at the end %lld\n",
        trials, writesSeen, purchases, lost, damaged, killedBeforeStore, paidNotDelivered, failures, start);
    return lost + damaged + failures + paidNotDelivered == 0 ? 0 : 1;
}

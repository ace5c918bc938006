#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/TestAllocations.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqliteMemory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;

// A fresh folder per test, removed afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / ("saltline-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.SetEcho(false);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string StorePath() const { return (dir_ / "prefs.db").string(); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : log_.Lines()) n += line.level == LogLevel::Error;
        return n;
    }

    fs::path dir_;
    Log log_;
};

TEST_F(PrefsTest, ValuesAndTypesSurviveReopening) {
    const std::string tricky = "it's \"quoted\"'); DROP TABLE prefs; --";
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        prefs.SetInt("MONEY", 1250);
        prefs.SetInt("NEGATIVE", -7);
        prefs.SetInt("LIMIT", 2147483647);
        prefs.SetString("NAME", "Ahab");
        prefs.SetString(tricky, tricky);
        prefs.SetString("EMPTY", "");
        prefs.SetString("SWITCHED", "was text");
        prefs.SetInt("SWITCHED", 3);  // a later write of the other type replaces the value
        prefs.SetInt("GONE", 1);
        prefs.DeleteKey("GONE");
        prefs.DeleteKey("NEVER_SET");
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(prefs.GetInt("MONEY", 0), 1250);
    EXPECT_EQ(prefs.GetInt("NEGATIVE", 0), -7);
    EXPECT_EQ(prefs.GetInt("LIMIT", 0), 2147483647);
    EXPECT_EQ(prefs.GetString("NAME", ""), "Ahab");
    EXPECT_EQ(prefs.GetString(tricky, ""), tricky);
    EXPECT_TRUE(prefs.HasKey("EMPTY"));
    EXPECT_EQ(prefs.GetString("EMPTY", "default"), "");
    EXPECT_EQ(prefs.GetInt("SWITCHED", 0), 3);
    EXPECT_FALSE(prefs.HasKey("GONE"));
    // A read of the wrong type, or of a missing key, gives the default.
    EXPECT_EQ(prefs.GetInt("NAME", 42), 42);
    EXPECT_EQ(prefs.GetString("MONEY", "none"), "none");
    EXPECT_EQ(prefs.GetInt("MISSING", -1), -1);

    const nlohmann::json expected = {{"MONEY", 1250},  {"NEGATIVE", -7}, {"LIMIT", 2147483647},
                                     {"NAME", "Ahab"}, {tricky, tricky}, {"EMPTY", ""},
                                     {"SWITCHED", 3}};
    EXPECT_EQ(prefs.ToJson(), expected);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(PrefsTest, DeleteAllIsCommitted) {
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        prefs.SetInt("A", 1);
        prefs.SetString("B", "b");
        prefs.DeleteAll();
        prefs.SetInt("C", 3);
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(prefs.ToJson(), nlohmann::json({{"C", 3}}));
}

// After the store's first writes, a write in play takes nothing from the heap, SQLite's blocks
// included: a key new to the store (short or long), a text made shorter, a key deleted and another
// new one after it, a group. Each is saved as before.
TEST_F(PrefsTest, WritesInPlayTakeNothingFromTheHeap) {
    if (!engine::sqlite_memory::UseArena()) GTEST_SKIP() << "SQLite was started before the store";
    const std::string longKey(40, 'k');
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        prefs.SetInt("MONEY", 1);
        prefs.SetString("NAME", "a text longer than a string's inline room");
        const long long n = test_allocations::AllocationsDuring([&] {
            prefs.SetInt("CURRENTHARPOON", 3);
            prefs.SetInt(longKey, 4);
            prefs.SetString("NAME", "shorter text");
            prefs.DeleteKey("CURRENTHARPOON");
            prefs.SetInt("LV6_44", 1);
            Prefs::Transaction group(prefs);
            prefs.SetInt("POWER", 7);
            prefs.SetInt("MONEY", 6);
        });
        EXPECT_EQ(n, 0);
        EXPECT_EQ(prefs.failedWrites(), 0);
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(
        prefs.ToJson(),
        nlohmann::json({{"MONEY", 6}, {"NAME", "shorter text"}, {longKey, 4}, {"LV6_44", 1}, {"POWER", 7}}));
}

// Entries for new keys are made ready at Open; once they are used up, new keys are stored as ever.
TEST_F(PrefsTest, MoreNewKeysThanEntriesMadeReadyAreAllSaved) {
    const int keys = static_cast<int>(Prefs::kSpareEntries) + 20;
    const auto key = [](int i) { return std::to_string(i) + "K"; };
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        EXPECT_EQ(prefs.spareEntries(), Prefs::kSpareEntries);
        Prefs::Transaction group(prefs);
        for (int i = 0; i < keys; ++i) prefs.SetInt(key(i), i);
        EXPECT_EQ(prefs.spareEntries(), 0u);
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    ASSERT_EQ(prefs.size(), static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; i += 37) EXPECT_EQ(prefs.GetInt(key(i), -1), i);
    prefs.DeleteAll();  // the entries come back for later keys
    EXPECT_EQ(prefs.spareEntries(), Prefs::kSpareEntries);
}

// SQLite's blocks from the arena: each holds what was asked, keeps its bytes through a resize both
// ways, and once freed is taken again without the heap. Blocks past the arena's largest come from
// the heap and go back to it.
TEST(SqliteMemory, BlocksHoldTheirBytesAndFreedOnesAreTakenAgain) {
    if (!engine::sqlite_memory::UseArena()) GTEST_SKIP() << "SQLite was started before the arena";
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    constexpr int kLargest = static_cast<int>(engine::sqlite_memory::kLargestBlock);
    const struct {
        int bytes;
        bool fromArena;
    } cases[] = {{1, true}, {32, true}, {33, true}, {4200, true}, {kLargest, true}, {kLargest + 1, false}};
    for (const auto& c : cases) {
        const auto before = engine::sqlite_memory::GetStats();
        auto* p = static_cast<unsigned char*>(sqlite3_malloc(c.bytes));
        ASSERT_NE(p, nullptr) << c.bytes;
        EXPECT_GE(sqlite3_msize(p), static_cast<sqlite3_uint64>(c.bytes)) << c.bytes;
        for (int i = 0; i < c.bytes; ++i) p[i] = static_cast<unsigned char>(i * 7);
        auto* grown = static_cast<unsigned char*>(sqlite3_realloc(p, c.bytes * 3));
        ASSERT_NE(grown, nullptr) << c.bytes;
        auto* back = static_cast<unsigned char*>(sqlite3_realloc(grown, c.bytes));
        ASSERT_NE(back, nullptr) << c.bytes;
        int kept = 0;
        for (int i = 0; i < c.bytes; ++i) kept += back[i] == static_cast<unsigned char>(i * 7);
        EXPECT_EQ(kept, c.bytes) << c.bytes;
        sqlite3_free(back);
        const long long heap =
            test_allocations::AllocationsDuring([&] { sqlite3_free(sqlite3_malloc(c.bytes)); });
        EXPECT_EQ(heap, c.fromArena ? 0 : 1) << c.bytes;
        EXPECT_EQ(engine::sqlite_memory::GetStats().blocksOut, before.blocksOut) << c.bytes;
    }
}

TEST_F(PrefsTest, AGroupOfWritesIsReadAtOnceAndSavedWhenTheOutermostGroupEnds) {
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        Prefs::Transaction outer(prefs);
        prefs.SetInt("A", 1);
        {
            Prefs::Transaction inner(prefs);
            prefs.SetString("B", "b");
        }
        EXPECT_EQ(prefs.GetString("B"), "b");
        prefs.DeleteKey("A");
        prefs.SetInt("C", 3);
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(prefs.ToJson(), nlohmann::json({{"B", "b"}, {"C", 3}}));
    // After a group, single writes commit on their own again.
    prefs.SetInt("D", 4);
    prefs.Close();
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(prefs.GetInt("D"), 4);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(PrefsTest, WithoutAStoreValuesLiveInMemory) {
    Prefs prefs;
    prefs.SetInt("A", 5);
    prefs.SetString("B", "text");
    EXPECT_FALSE(prefs.isOpen());
    EXPECT_EQ(prefs.GetInt("A", 0), 5);
    EXPECT_EQ(prefs.GetString("B", ""), "text");
    // Opening replaces them with what the store holds.
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_FALSE(prefs.HasKey("A"));
}

TEST_F(PrefsTest, OversizedTextIsRefused) {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    prefs.SetString("BIG", std::string(Prefs::kMaxBytes + 1, 'x'));
    EXPECT_FALSE(prefs.HasKey("BIG"));
    EXPECT_TRUE(log_.Contains("refused", LogLevel::Error));
}

// Whatever is wrong with the file, the game starts fresh and the old bytes are kept aside.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
};

void WriteGarbage(const std::string& path) {
    std::mt19937 gen(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    std::ofstream(path, std::ios::binary) << bytes;
    std::ofstream(path + "-wal", std::ios::binary) << bytes.substr(0, 1000);
}

void WriteText(const std::string& path) {
    std::ofstream(path) << "MONEY=100\nNAME=Ahab\n";
}

void WriteForeignDatabase(const std::string& path) {
    // A healthy SQLite database, but some other program's.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

void CorruptPages(const std::string& path) {
    Log log;
    log.SetEcho(false);
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(path, log));
        for (int i = 0; i < 400; ++i) prefs.SetString("KEY" + std::to_string(i), std::string(200, 'v'));
    }  // closing folds the log into the file
    const auto size = fs::file_size(path);
    ASSERT_GT(size, 8u * 4096u);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    for (std::uint64_t offset = 3 * 4096; offset + 4096 <= size; offset += 2 * 4096) {
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(std::string(4096, '\x5a').data(), 4096);
    }
}

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, DamagedStoreIsMovedAsideAndReplacedByAFreshOne) {
    const std::string path = StorePath();
    GetParam().damage(path);
    if (HasFatalFailure()) return;
    const std::string original = ReadFile(path);
    const bool hadWal = fs::exists(path + "-wal");
    const std::string originalWal = hadWal ? ReadFile(path + "-wal") : "";

    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path, log_));
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(log_.Contains("damaged", LogLevel::Error));
    EXPECT_EQ(prefs.size(), 0u);

    // Never deleted: the old bytes sit beside, under a new name, with their log.
    ASSERT_FALSE(prefs.movedAsidePath().empty());
    EXPECT_TRUE(ReadFile(prefs.movedAsidePath()) == original) << "the damaged file was changed";
    if (hadWal) {
        EXPECT_TRUE(ReadFile(prefs.movedAsidePath() + "-wal") == originalWal) << "the log was not kept";
    }

    // The fresh store takes writes that survive.
    prefs.SetInt("MONEY", 10);
    prefs.Close();
    log_.Clear();
    ASSERT_TRUE(prefs.Open(path, log_));
    EXPECT_EQ(prefs.GetInt("MONEY", 0), 10);
    EXPECT_EQ(ErrorLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Damage, PrefsDamageTest,
                         ::testing::Values(DamageCase{"Garbage", WriteGarbage}, DamageCase{"Text", WriteText},
                                           DamageCase{"ForeignSchema", WriteForeignDatabase},
                                           DamageCase{"CorruptPages", CorruptPages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SecondDamagedStoreDoesNotOverwriteTheFirstOneAside) {
    const std::string path = StorePath();
    WriteText(path);
    Prefs first;
    ASSERT_TRUE(first.Open(path, log_));
    first.Close();
    WriteFile(path, "second damaged file");  // within the same second: same time stamp
    Prefs second;
    ASSERT_TRUE(second.Open(path, log_));
    ASSERT_NE(first.movedAsidePath(), second.movedAsidePath());
    EXPECT_TRUE(ReadFile(first.movedAsidePath()) == "MONEY=100\nNAME=Ahab\n");
    EXPECT_TRUE(ReadFile(second.movedAsidePath()) == "second damaged file");
}

TEST_F(PrefsTest, StoreThatCannotBeMadeKeepsValuesInMemory) {
    // A file where the folder should be: no store can be made there, whoever runs the test.
    WriteFile((dir_ / "blocker").string(), "not a folder");
    Prefs prefs;
    EXPECT_FALSE(prefs.Open((dir_ / "blocker" / "prefs.db").string(), log_));
    EXPECT_FALSE(prefs.isOpen());
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(log_.Contains("could not create", LogLevel::Error));
    prefs.SetInt("A", 1);
    EXPECT_EQ(prefs.GetInt("A", 0), 1);
    EXPECT_EQ(ErrorLines(), 1);  // memory-only writes are not failures
}

// A value written from outside past 32 bits reads as the nearest 32-bit one, not as missing: a huge
// "MONEY" is the most money there can be.
TEST_F(PrefsTest, IntegersPast32BitsReadAsTheNearestLimit) {
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(StorePath(), log_));
        prefs.SetInt("HIGH", 1);
        prefs.SetInt("LOW", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE prefs SET value = 4294967296 WHERE key = 'HIGH';"
                           "UPDATE prefs SET value = -9223372036854775808 WHERE key = 'LOW';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    EXPECT_EQ(prefs.GetInt("HIGH", 0), 2147483647);
    EXPECT_EQ(prefs.GetInt("LOW", 0), -2147483647 - 1);
    EXPECT_TRUE(
        log_.Contains("'HIGH' holds 4294967296, beyond 32 bits; read as 2147483647", LogLevel::Warning));
    EXPECT_TRUE(log_.Contains("'LOW' holds -9223372036854775808", LogLevel::Warning));
}

// A folder or file the player may not write still holds their progress: it is read as it is, said
// once, and this run's changes stay in memory. The store runs in a child without root's rights,
// which would otherwise write anyway.
TEST_F(PrefsTest, AnIntactStoreThatCannotBeWrittenIsLoadedReadOnly) {
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
    };
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms searchable =
        readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {{"read-only folder", searchable, readable},
                          {"read-only file", fs::perms::all, readable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / "store";
        const std::string path = (folder / "prefs.db").string();
        {
            Prefs prefs;
            ASSERT_TRUE(prefs.Open(path, log_));
            prefs.SetInt("MONEY", 4200);
            prefs.SetString("NAME", "kept");
        }
        const std::string before = ReadFile(path);
        fs::permissions(path, c.file);
        fs::permissions(folder, c.folder);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            Log log;
            log.SetEcho(false);
            Prefs prefs;
            if (!prefs.Open(path, log)) _exit(11);
            if (!prefs.readOnly() || prefs.GetInt("MONEY", 0) != 4200 || prefs.GetString("NAME") != "kept")
                _exit(12);
            int errors = 0;
            for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error;
            if (errors != 1 || !log.Contains("cannot be saved", LogLevel::Error)) _exit(13);
            prefs.SetInt("MONEY", 1);
            if (prefs.GetInt("MONEY", 0) != 1 || prefs.failedWrites() != 0 || log.Lines().size() != 1)
                _exit(14);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        fs::permissions(folder, fs::perms::all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no unprivileged user, 11 not opened, 12 values not loaded, "
                                             "13 not said once, 14 a write not kept in memory";
        EXPECT_EQ(ReadFile(path), before);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        fs::remove_all(folder);
    }
}

TEST_F(PrefsTest, LogIsCheckpointedInTheBackground) {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    // Bursts with pauses, like a game: each pause lets the checkpoint finish so the log restarts.
    constexpr int kBursts = 6;
    constexpr int kWritesPerBurst = 2 * Prefs::kCheckpointPages;
    int value = 0;
    for (int burst = 0; burst < kBursts; ++burst) {
        const int before = prefs.checkpoints();
        for (int i = 0; i < kWritesPerBurst; ++i) prefs.SetInt("COUNTER", ++value);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (prefs.checkpoints() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(prefs.checkpoints(), before) << "burst " << burst;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Unchecked, the log would hold every commit of every burst.
    const auto walBytes = fs::file_size(StorePath() + "-wal");
    EXPECT_LT(walBytes, std::uintmax_t{3} * kWritesPerBurst * 4096);
}

TEST_F(PrefsTest, AQuietCommitIsCheckpointedSoon) {
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(StorePath(), log_));
    prefs.SetInt("MONEY", 1);  // far below the log's bound
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (prefs.checkpoints() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(prefs.checkpoints(), 1);
}

// --- crash safety: a child process writes until it is killed ---------------------------------

struct WriterRun {
    int lastReported = 0;
    int linesRead = 0;
};

// Starts the writer, kills it `killAfter` after its first report, and returns what it reported.
WriterRun RunWriterAndKill(const std::string& path, std::chrono::microseconds killAfter) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = SALTLINE_PREFS_WRITER;
    std::vector<char*> argv = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    WriterRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "could not start " << program;
        ::close(fds[0]);
        return run;
    }

    std::string pending;
    auto readAvailable = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            run.lastReported = std::stoi(pending.substr(0, end));
            ++run.linesRead;
            pending.erase(0, end + 1);
        }
        return true;
    };
    const auto startDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (run.linesRead == 0 && std::chrono::steady_clock::now() < startDeadline) readAvailable(10);
    const auto killAt = std::chrono::steady_clock::now() + killAfter;
    while (std::chrono::steady_clock::now() < killAt) readAvailable(0);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readAvailable(0)) {
    }  // what it reported before dying is still in the pipe
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    return run;
}

TEST_F(PrefsTest, CommittedWritesSurviveTheProcessBeingKilled) {
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> killAfterUs(0, 150000);
    const std::string path = StorePath();
    int previous = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const WriterRun run = RunWriterAndKill(path, std::chrono::microseconds(killAfterUs(gen)));
        ASSERT_GT(run.linesRead, 0);

        log_.Clear();
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(path, log_));
        EXPECT_EQ(ErrorLines(), 0) << "the store did not reopen intact";
        EXPECT_TRUE(prefs.movedAsidePath().empty());
        const int counter = prefs.GetInt("counter", -1);
        EXPECT_GE(counter, run.lastReported);
        EXPECT_GT(counter, previous);
        // The label is written right after the counter: the kill may fall between the two.
        const std::string label = prefs.GetString("label", "");
        EXPECT_TRUE(label == "value-" + std::to_string(counter) ||
                    label == "value-" + std::to_string(counter - 1))
            << label << " vs " << counter;
        // A group is one commit: all of its writes or none, wherever the kill fell.
        EXPECT_EQ(prefs.GetInt("paid", 0), prefs.GetInt("owned", 0));
        EXPECT_EQ(prefs.GetString("receipt", "purchase-0"),
                  "purchase-" + std::to_string(prefs.GetInt("paid", 0)));
        previous = counter;
    }
}

}  // namespace

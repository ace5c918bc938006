// The development endpoint of the daily access report: a small HTTP server on this machine that
// keeps every report it receives (time, headers, body) in an SQLite file and prints it. It is a
// developer's tool, not game code, so it links SQLite itself.
//
//   rollcall-server [--port N] [--db FILE] [--fail-first N] [--fail-status S] [--stall]
//                   [--max-seconds S] [--fail-rate PERCENT] [--seed N]
//   rollcall-server --list FILE
//
// --port 0 picks a free port; the first line printed is always "listening on 127.0.0.1:PORT".
// --fail-first N answers the first N reports with --fail-status (default 500); --stall keeps every
// report and never answers it (until the server stops); --max-seconds stops the server by itself.
// --fail-rate answers that share of the reports (0..100 %, drawn from --seed, default 1) with
// --fail-status, so an unreliable service replays the same way for the same seed.
// --list prints the reports kept in FILE, one a line: id, received, status, path, body (tabs).

#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr const char* kPath = "/client/access";
std::atomic<bool> gStop{false};

void OnSignal(int) {
    gStop = true;
}

struct Options {
    int port = 8888;
    std::string db = "rollcall-reports.db";
    long failFirst = 0;
    int failStatus = 500;
    bool stall = false;
    double maxSeconds = 0.0;  ///< 0: until a signal
    long failRate = 0;        ///< percent of reports answered with failStatus
    long seed = 1;
    std::string list;
};

bool ParseNumber(const char* text, long lowest, long highest, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < lowest || v > highest) return false;
    out = v;
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (arg == "--port" && hasValue && ParseNumber(argv[i + 1], 0, 65535, n)) {
            o.port = static_cast<int>(n);
            ++i;
        } else if (arg == "--db" && hasValue) {
            o.db = argv[++i];
        } else if (arg == "--fail-first" && hasValue && ParseNumber(argv[i + 1], 0, 1000000, n)) {
            o.failFirst = n;
            ++i;
        } else if (arg == "--fail-status" && hasValue && ParseNumber(argv[i + 1], 100, 599, n)) {
            o.failStatus = static_cast<int>(n);
            ++i;
        } else if (arg == "--stall") {
            o.stall = true;
        } else if (arg == "--max-seconds" && hasValue && ParseNumber(argv[i + 1], 0, 86400, n)) {
            o.maxSeconds = static_cast<double>(n);
            ++i;
        } else if (arg == "--fail-rate" && hasValue && ParseNumber(argv[i + 1], 0, 100, n)) {
            o.failRate = n;
            ++i;
        } else if (arg == "--seed" && hasValue && ParseNumber(argv[i + 1], 0, 2147483647, n)) {
            o.seed = n;
            ++i;
        } else if (arg == "--list" && hasValue) {
            o.list = argv[++i];
        } else {
            std::fprintf(stderr, "rollcall-server: bad argument '%s'\n", arg.c_str());
            return false;
        }
    }
    return true;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

class Store {
public:
    bool Open(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            std::fprintf(stderr, "rollcall-server: cannot open %s: %s\n", path.c_str(), sqlite3_errmsg(db_));
            return false;
        }
        const char* schema =
            // No sync on every commit: a report waits for the disk before it is answered, and a
            // test tool's file need not survive a power cut.
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY AUTOINCREMENT, received TEXT NOT NULL,"
            " method TEXT NOT NULL, path TEXT NOT NULL, headers TEXT NOT NULL, body BLOB NOT NULL,"
            " status INTEGER NOT NULL);";
        char* error = nullptr;
        if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "rollcall-server: cannot make the table: %s\n", error ? error : "?");
            sqlite3_free(error);
            return false;
        }
        return true;
    }
    ~Store() {
        if (db_) sqlite3_close(db_);
    }

    /// Returns the new row's id, or -1 when it could not be written.
    long long Add(const std::string& received, const httplib::Request& req, int status) {
        std::string headers;
        for (const auto& [name, value] : req.headers) {
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;  // httplib's own bookkeeping, not what the client sent
            headers += name + ": " + value + "\n";
        }
        sqlite3_stmt* stmt = nullptr;
        const char* sql =
            "INSERT INTO reports(received, method, path, headers, body, status) VALUES(?,?,?,?,?,?)";
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return -1;
        sqlite3_bind_text(stmt, 1, received.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, req.method.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, req.path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, headers.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 5, req.body.data(), static_cast<int>(req.body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 6, status);
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return ok ? sqlite3_last_insert_rowid(db_) : -1;
    }

private:
    sqlite3* db_ = nullptr;
};

int List(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "rollcall-server: cannot open %s\n", path.c_str());
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, received, status, path, body FROM reports ORDER BY id", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "rollcall-server: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* received = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* reportPath = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        const auto* body = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
        const int bodyBytes = sqlite3_column_bytes(stmt, 4);
        std::printf("%lld\t%s\t%d\t%s\t%.*s\n", static_cast<long long>(sqlite3_column_int64(stmt, 0)),
                    received ? received : "", sqlite3_column_int(stmt, 2), reportPath ? reportPath : "",
                    bodyBytes, body ? body : "");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return 2;
    if (!o.list.empty()) return List(o.list);

    Store store;
    if (!store.Open(o.db)) return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    httplib::Server server;
    std::mutex mutex;
    long received = 0;
    std::mt19937 failDraw(static_cast<std::uint32_t>(o.seed));
    server.Post(kPath, [&](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++received;
            if (received <= o.failFirst) status = o.failStatus;
            if (o.failRate > 0 && std::uniform_int_distribution<long>(0, 99)(failDraw) < o.failRate)
                status = o.failStatus;
            const std::string when = UtcNow();
            const long long id = store.Add(when, req, o.stall ? 0 : status);
            std::printf("report %lld at %s: %s %s -> %s\n  Content-Type: %s\n  %s\n", id, when.c_str(),
                        req.method.c_str(), req.path.c_str(),
                        o.stall ? "stalled" : std::to_string(status).c_str(),
                        req.get_header_value("Content-Type").c_str(), req.body.c_str());
            std::fflush(stdout);
        }
        while (o.stall && !gStop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        res.status = status;
        res.set_content(status < 400 ? "{\"ok\":true}" : "{\"ok\":false}", "application/json");
    });

    // Only this machine: the reports carry device ids.
    const int port = o.port == 0 ? server.bind_to_any_port("127.0.0.1") : o.port;
    if (port <= 0 || (o.port != 0 && !server.bind_to_port("127.0.0.1", port))) {
        std::fprintf(stderr, "rollcall-server: cannot listen on 127.0.0.1:%d\n", o.port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);

    std::thread watcher([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!gStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
            if (o.maxSeconds > 0.0 && ran.count() >= o.maxSeconds) gStop = true;
        }
        server.stop();
    });
    server.listen_after_bind();
    gStop = true;
    watcher.join();
    return 0;
}

#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/prefs/PrefsCheckpointer.h"
#include "engine/prefs/SqliteMemory.h"

namespace engine {

namespace {

// Marks the file as ours, so that some other SQLite database put at our path reads as foreign.
constexpr int kApplicationId = 0x53414c54;  // "SALT"
constexpr int kSchemaVersion = 1;
// Another instance of the game may be mid-commit when we open; a commit takes well under this.
constexpr int kBusyTimeoutMs = 250;

// Runs one statement that returns nothing of interest.
int Exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) why = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
}

// Runs a statement whose first column of the first row is the answer (PRAGMAs, counts).
int QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = text ? text : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Called on the frame thread after every commit with the WAL's size in pages.
int OnWalCommit(void* checkpointer, sqlite3*, const char*, int walPages) {
    auto* c = static_cast<PrefsCheckpointer*>(checkpointer);
    if (walPages >= Prefs::kCheckpointPages)
        c->Request();
    else
        c->NoteCommit();
    return SQLITE_OK;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc) == 0) return "unknown";
    return text;
}

// Errors that say the store may not be written, as opposed to a file that is not a sound store.
bool CannotWriteCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// An SQLite URI for a file path: everything but unreserved characters and '/' is percent-encoded,
// so a '?' or '#' in a folder name stays part of the name.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            uri += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            uri += hex;
        }
    }
    return uri;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) || std::filesystem::exists(base + "-wal", ec) ||
           std::filesystem::exists(base + "-shm", ec);
}

}  // namespace

Prefs::Prefs() = default;
Prefs::~Prefs() {
    Close();
}

bool Prefs::Open(const std::string& path, Log& log) {
    Close();
    // Before SQLite's first use in the process: its blocks come from an arena of ours from now on.
    sqlite_memory::UseArena();
    log_ = &log;
    path_ = path;
    movedAside_.clear();
    failedWrites_ = 0;
    readOnly_ = false;
    lastOpenRc_ = SQLITE_OK;
    values_.clear();
    MakeSpareEntries();

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    std::string why;
    OpenResult result = OpenConnection(why);
    if (result == OpenResult::Busy) {
        CloseConnection();
        log.Error("prefs: the store " + path + " is held by another process (" + why +
                  "); values are kept in memory for this run");
        return false;
    }
    if (result == OpenResult::Ok && sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite fell back to reading a file it may not write: every save would fail one by one.
        CloseConnection();
        result = OpenResult::Damaged;
        why = "the file cannot be written";
        lastOpenRc_ = SQLITE_READONLY;
    }
    if (result == OpenResult::Damaged && CannotWriteCode(lastOpenRc_) && AnyExists(path)) {
        // A store we may not write (a read-only folder or file) is not damaged: it still holds the
        // player's progress. Read it as it is, and keep this run's changes in memory.
        const std::string writeWhy = why;
        CloseConnection();
        if (OpenReadOnly(why)) {
            readOnly_ = true;
            log.Error("prefs: the store " + path + " cannot be written (" + writeWhy + "); loaded " +
                      std::to_string(values_.size()) +
                      " keys read-only, and progress made in this run cannot be saved");
            return true;
        }
        CloseConnection();
        why = writeWhy + "; read-only: " + why;
    }
    if (result == OpenResult::Damaged) {
        CloseConnection();
        if (!AnyExists(path)) {
            log.Error("prefs: could not create the store " + path + " (" + why +
                      "); values are kept in memory for this run");
            return false;
        }
        const std::string damage = why;
        if (!MoveAside()) {
            log.Error("prefs: the store " + path + " is damaged (" + damage +
                      ") and could not be moved aside; values are kept in memory for this run");
            return false;
        }
        result = OpenConnection(why);
        if (result != OpenResult::Ok) {
            CloseConnection();
            log.Error("prefs: the store " + path + " was damaged (" + damage + "); moved it to " +
                      movedAside_ + " but could not make a fresh one (" + why +
                      "); values are kept in memory for this run");
            return false;
        }
        log.Error("prefs: the store " + path + " was damaged (" + damage + "); moved it to " + movedAside_ +
                  " and started a fresh store");
    }
    log.Info("prefs: opened " + path + " (" + std::to_string(values_.size()) + " keys)");
    return true;
}

Prefs::OpenResult Prefs::OpenConnection(std::string& why) {
    // NOMUTEX: the connection belongs to the frame thread; the checkpointer has its own.
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    lastOpenRc_ = rc;
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Damaged;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Until the file proves to be our store, nothing may change it: it is moved aside as it was
    // found. Closing would otherwise checkpoint and delete a write-ahead log found beside it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first statement reads the header: a file that is not a database fails here.
    std::string answer;
    rc = QueryText(db_, "SELECT count(*) FROM sqlite_master", answer, why);
    lastOpenRc_ = sqlite3_extended_errcode(db_);
    if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
    if (answer == "0") {
        rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer, why);
        lastOpenRc_ = sqlite3_extended_errcode(db_);
        if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
        const std::string create =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            ";"
            "PRAGMA user_version=" +
            std::to_string(kSchemaVersion) +
            ";"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "COMMIT;";
        rc = Exec(db_, create.c_str(), why);
        lastOpenRc_ = sqlite3_extended_errcode(db_);
        if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
    } else {
        const OpenResult ours = CheckOurs(why);
        if (ours != OpenResult::Ok) return ours;
        rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer, why);
        lastOpenRc_ = sqlite3_extended_errcode(db_);
        if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
    }
    if (answer != "wal" && log_)
        log_->Warning("prefs: the store runs without a write-ahead log (" + answer + ")");

    // Process-kill safety needs no sync at all in WAL mode: a commit is in the OS's file cache
    // before sqlite3_step returns. NORMAL syncs at checkpoints only; see the header for a power cut.
    if (Exec(db_, "PRAGMA synchronous=NORMAL", why) != SQLITE_OK) return OpenResult::Damaged;
    if (!PrepareStatements(why)) return OpenResult::Damaged;
    if (!LoadValues(why)) return OpenResult::Damaged;
    // Ours and healthy: closing may fold the log into the file again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // Checkpoints leave the frame thread. If the thread cannot start, automatic checkpoints stay on:
    // an occasional slow write beats a log that grows without bound.
    checkpointer_ = std::make_unique<PrefsCheckpointer>();
    std::string threadWhy;
    if (checkpointer_->Start(path_, threadWhy)) {
        sqlite3_wal_autocheckpoint(db_, 0);
        sqlite3_wal_hook(db_, &OnWalCommit, checkpointer_.get());
    } else {
        checkpointer_.reset();
        if (log_) log_->Warning("prefs: checkpoints stay on the frame thread (" + threadWhy + ")");
    }
    return OpenResult::Ok;
}

Prefs::OpenResult Prefs::CheckOurs(std::string& why) {
    std::string appId, version, columns, answer;
    if (QueryText(db_, "PRAGMA application_id", appId, why) != SQLITE_OK ||
        QueryText(db_, "PRAGMA user_version", version, why) != SQLITE_OK ||
        QueryText(db_, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", columns, why) !=
            SQLITE_OK)
        return OpenResult::Damaged;
    if (appId != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion) ||
        columns != "key,value") {
        why = "not a Saltline store (application id " + appId + ", version " + version + ", columns '" +
              columns + "')";
        return OpenResult::Damaged;
    }
    const int rc = QueryText(db_, "PRAGMA integrity_check(1)", answer, why);
    if (rc != SQLITE_OK) return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
    if (answer != "ok") {
        why = "integrity check: " + answer;
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

bool Prefs::OpenReadOnly(std::string& why) {
    // Reading a write-ahead-log store needs its index file (-shm), which a read-only folder cannot
    // get. "immutable" reads the main file without one; it is taken only when no log holds commits
    // the main file lacks, since it would not see them.
    std::error_code ec;
    const auto walBytes = std::filesystem::file_size(path_ + "-wal", ec);
    const bool logHoldsCommits = !ec && walBytes > 0;
    const std::string uri = FileUri(path_);
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (std::string_view(mode) == "?immutable=1" && logHoldsCommits) break;
        CloseConnection();
        const int rc = sqlite3_open_v2((uri + mode).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            continue;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::string tables;
        if (QueryText(db_, "SELECT count(*) FROM sqlite_master", tables, why) != SQLITE_OK) continue;
        if (tables == "0") {
            why = "the file holds no store";
            continue;
        }
        if (CheckOurs(why) == OpenResult::Ok && LoadValues(why)) return true;
    }
    CloseConnection();
    return false;
}

bool Prefs::PrepareStatements(std::string& why) {
    const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK)
            return true;
        why = sqlite3_errmsg(db_);
        return false;
    };
    return prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
                   &setStmt_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &deleteStmt_) &&
           prepare("DELETE FROM prefs", &deleteAllStmt_);
}

bool Prefs::LoadValues(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    Values loaded;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                // Only this class writes the table, and only 32-bit values; a wider one was put
                // there from outside. Read as the nearest 32-bit value, so that a huge "MONEY" is
                // the most money there can be, not none.
                constexpr sqlite3_int64 kLow = std::numeric_limits<int>::min();
                constexpr sqlite3_int64 kHigh = std::numeric_limits<int>::max();
                const sqlite3_int64 kept = v < kLow ? kLow : v > kHigh ? kHigh : v;
                if (kept != v && log_)
                    log_->Warning("prefs: key '" + key + "' holds " + std::to_string(v) +
                                  ", beyond 32 bits; read as " + std::to_string(kept));
                loaded.insert_or_assign(std::move(key), Value(static_cast<int>(kept)));
                break;
            }
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
                loaded.insert_or_assign(std::move(key), Value(std::string(text ? text : "", bytes)));
                break;
            }
            default:
                // Only this class writes the table, so another type means someone else did.
                if (log_) log_->Warning("prefs: skipped key '" + key + "': neither an integer nor a text");
                break;
        }
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    values_ = std::move(loaded);
    return true;
}

bool Prefs::MoveAside() {
    namespace fs = std::filesystem;
    const std::string stem = path_ + ".damaged-" + TimeStamp();
    std::string target;
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        const std::string candidate = n == 0 ? stem : stem + "-" + std::to_string(n);
        if (!AnyExists(candidate)) target = candidate;
    }
    if (target.empty()) return false;
    std::error_code ec;
    if (fs::exists(path_, ec)) {
        fs::rename(path_, target, ec);
        if (ec) return false;
    }
    // The log and its index belong to the damaged file: left behind, they would be replayed into
    // the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        if (fs::exists(from, ec)) {
            fs::rename(from, target + suffix, ec);
            if (ec) return false;
        }
    }
    movedAside_ = target;
    return true;
}

void Prefs::CloseConnection() {
    // The checkpointer goes first, so the frame connection is the last one and its close folds
    // the log into the database (a one-off cost at shutdown).
    if (checkpointer_) {
        checkpointer_->Stop();
        checkpointer_.reset();
    }
    // A group still open is rolled back by the close, as a kill would; its values stay in memory.
    groupOpen_ = false;
    for (sqlite3_stmt** stmt : {&setStmt_, &deleteStmt_, &deleteAllStmt_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Prefs::Close() {
    CloseConnection();
}

int Prefs::GetInt(std::string_view key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool Prefs::HasInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second);
}

void Prefs::MakeSpareEntries() {
    if (spare_.size() >= kSpareEntries) return;
    spare_.reserve(kSpareEntries);
    // A map hands out its entries only through an insertion: they are made in a scratch map under
    // made-up keys and taken out of it again.
    Values scratch;
    for (std::size_t i = spare_.size(); i < kSpareEntries; ++i) {
        std::string key = std::to_string(i);
        if (i < kLongSpareEntries) key.reserve(kLongKeyBytes);
        scratch.emplace(std::move(key), Value(0));
    }
    // The long ones first: a short key takes from the back, a long one looks from the front.
    std::vector<Values::node_type> longOnes;
    while (!scratch.empty()) {
        Values::node_type node = scratch.extract(scratch.begin());
        if (node.key().capacity() >= kLongKeyBytes)
            longOnes.push_back(std::move(node));
        else
            spare_.push_back(std::move(node));
    }
    spare_.insert(spare_.begin(), std::make_move_iterator(longOnes.begin()),
                  std::make_move_iterator(longOnes.end()));
}

Prefs::Value& Prefs::Entry(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) return it->second;
    if (spare_.empty()) return values_.emplace(std::string(key), Value(0)).first->second;
    // A key of the string's own inline room fits any entry; a longer one wants one with room made.
    std::size_t pick = spare_.size() - 1;
    if (key.size() > spare_[pick].key().capacity()) {
        for (std::size_t i = 0; i < spare_.size(); ++i)
            if (spare_[i].key().capacity() >= key.size()) {
                pick = i;
                break;
            }
        if (pick != spare_.size() - 1) std::swap(spare_[pick], spare_.back());
    }
    Values::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key().assign(key);
    node.mapped() = 0;
    return values_.insert(std::move(node)).position->second;
}

void Prefs::KeepSpare(Values::node_type node) {
    if (node.empty() || spare_.size() >= spare_.capacity()) return;
    node.mapped() = 0;  // a long text is not kept for nothing
    spare_.push_back(std::move(node));
}

void Prefs::SetInt(std::string_view key, int value) {
    if (Refuse(key, 0)) return;
    Entry(key) = value;
    if (!setStmt_) return;
    sqlite3_bind_text(setStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(setStmt_, 2, value);
    Commit(setStmt_, key, "save");
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (Refuse(key, value.size())) return;
    Value& entry = Entry(key);
    if (std::string* text = std::get_if<std::string>(&entry))
        text->assign(value);  // the text's room is reused when it fits
    else
        entry = std::string(value);
    if (!setStmt_) return;
    sqlite3_bind_text(setStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(setStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    Commit(setStmt_, key, "save");
}

void Prefs::DeleteKey(std::string_view key) {
    if (Refuse(key, 0)) return;
    const auto it = values_.find(key);
    if (it != values_.end()) KeepSpare(values_.extract(it));
    if (!deleteStmt_) return;
    sqlite3_bind_text(deleteStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Commit(deleteStmt_, key, "delete");
}

void Prefs::DeleteAll() {
    while (!values_.empty() && spare_.size() < spare_.capacity()) KeepSpare(values_.extract(values_.begin()));
    values_.clear();
    if (deleteAllStmt_) Commit(deleteAllStmt_, "(all keys)", "delete");
}

bool Prefs::Commit(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    const int rc = sqlite3_step(stmt);
    const std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    ++failedWrites_;
    if (log_)
        log_->Error(std::string("prefs: could not ") + what + " '" + std::string(key) + "' (" + why +
                    "); the change holds for this run only");
    return false;
}

void Prefs::BeginGroup() {
    if (groupDepth_++ > 0 || !setStmt_) return;
    std::string why;
    if (Exec(db_, "BEGIN IMMEDIATE", why) == SQLITE_OK) {
        groupOpen_ = true;
    } else if (log_) {
        // Each write then commits on its own, as outside a group.
        log_->Error("prefs: could not begin a group of writes (" + why + "); they are saved one by one");
    }
}

void Prefs::EndGroup() {
    if (groupDepth_ == 0 || --groupDepth_ > 0 || !groupOpen_) return;
    groupOpen_ = false;
    std::string why;
    if (Exec(db_, "COMMIT", why) == SQLITE_OK) return;
    ++failedWrites_;
    if (log_)
        log_->Error("prefs: could not save a group of writes (" + why +
                    "); the changes hold for this run only");
    // A failed COMMIT can leave the transaction open; close it so the next write commits again.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", why);
}

bool Prefs::Refuse(std::string_view key, std::size_t valueBytes) const {
    if (key.size() <= kMaxBytes && valueBytes <= kMaxBytes) return false;
    if (log_)
        log_->Error("prefs: refused to store '" + std::string(key.substr(0, 64)) + "': longer than " +
                    std::to_string(kMaxBytes) + " bytes");
    return true;
}

int Prefs::checkpoints() const {
    return checkpointer_ ? checkpointer_->checkpoints() : 0;
}

nlohmann::json Prefs::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value))
            out[key] = *i;
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace engine

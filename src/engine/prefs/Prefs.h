#pragma once
// The device key-value store: integers and texts under string keys, kept in an SQLite database in
// WAL mode. Reads are served from an in-memory copy loaded at Open, so the frame thread never waits
// on the disk to read; every write is committed at once in its own transaction, or, inside a
// Prefs::Transaction, with the others of its group in one.
//
// Durability: a committed write survives the process being killed at any moment. The store runs
// with synchronous=NORMAL: a commit reaches the OS before it returns, and storage at the next
// checkpoint, which the background thread runs once the log passes kCheckpointPages and at the
// latest two seconds after a commit. So a power cut or an OS crash can lose the last couple of seconds of
// writes (rolled back whole, never half), but never damages the file. FULL would sync on every commit and
// cost a frame now and then on phone storage.
//
// A store that cannot be opened or is damaged is moved aside (never deleted or overwritten) and a
// fresh one is made, so the game starts as a fresh installation. An intact store that may not be
// written (a read-only folder) is read as it is instead, and changes stay in memory for the run.
//
// A write in play takes nothing from the heap: a key new to the store takes one of the entries made
// at Open, and SQLite's own blocks come from an arena of ours (SqliteMemory.h).
//
// Frame thread only: none of the calls may be made from two threads at once.

#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;
class PrefsCheckpointer;

class Prefs {
public:
    /// WAL size (in 4 KiB pages) past which the background thread checkpoints it.
    static constexpr int kCheckpointPages = 256;
    /// Longest key or text accepted (bytes); longer ones are refused with an error line.
    static constexpr std::size_t kMaxBytes = 1u << 20;

    /// Not open: values live in memory until Open.
    Prefs();
    /// Closes the store (joining the checkpoint thread).
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// Opens (or creates) the store at `path`, creating missing parent folders, and loads every key.
    /// A damaged or foreign file is moved aside and replaced by a fresh store (one error line).
    /// Returns false only when no store could be made at all; the values then live in memory for
    /// this run. Values set before Open are replaced by the store's. Opening again closes first.
    bool Open(const std::string& path, Log& log);
    /// Closes the store; later writes are kept in memory only. Safe to call when not open.
    void Close();
    /// True while a store on disk backs the values.
    bool isOpen() const { return db_ != nullptr; }

    /// The integer under `key`, or `def` when the key is missing or holds a text.
    int GetInt(std::string_view key, int def = 0) const;
    /// The text under `key`, or `def` when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    /// True when `key` holds a value of either type.
    bool HasKey(std::string_view key) const;

    /// Stores an integer (replacing a text under the same key) and commits it before returning.
    void SetInt(std::string_view key, int value);
    /// Stores a text (replacing an integer under the same key) and commits it before returning.
    void SetString(std::string_view key, std::string_view value);
    /// Removes one key (a missing key is a no-op) and commits.
    void DeleteKey(std::string_view key);
    /// Removes every key and commits.
    void DeleteAll();

    /// Groups the writes made while it lives into one commit, made when it ends: after a kill the
    /// store holds all of them or none (a purchase's price and the item it bought). Reads see the
    /// new values at once, as always. A group inside a group joins the outer one. Without a store
    /// on disk (or a read-only one) it changes nothing.
    class Transaction {
    public:
        explicit Transaction(Prefs& prefs) : prefs_(prefs) { prefs_.BeginGroup(); }
        ~Transaction() { prefs_.EndGroup(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Prefs& prefs_;
    };

    /// Every key with its value, integers as numbers and texts as strings: {"KEY": 5, "NAME": "x"}.
    nlohmann::json ToJson() const;
    /// Number of keys held.
    std::size_t size() const { return values_.size(); }

    /// True when Open found an intact store it may not write (a read-only folder or file): its keys
    /// were loaded, and every change of this run stays in memory (said once, at Open).
    bool readOnly() const { return readOnly_; }
    /// True when `key` holds an integer.
    bool HasInt(std::string_view key) const;

    /// Where the last damaged store was moved to by Open (empty when none was).
    const std::string& movedAsidePath() const { return movedAside_; }
    /// Writes that failed to reach the disk since Open (each was logged; the value is kept in memory).
    int failedWrites() const { return failedWrites_; }
    /// Background checkpoints run since Open (0 when they run inside commits instead).
    int checkpoints() const;

    /// Entries made ready at Open for keys written for the first time, so that such a write (a
    /// fresh installation's first equip, a species first caught) takes nothing from the heap: as
    /// many as every key the game writes, a few of them with room for a long key.
    static constexpr std::size_t kSpareEntries = 320;
    static constexpr std::size_t kLongSpareEntries = 32;
    static constexpr std::size_t kLongKeyBytes = 63;
    /// Entries ready for new keys now (a deleted key's entry is kept for the next new one).
    std::size_t spareEntries() const { return spare_.size(); }

private:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    enum class OpenResult { Ok, Damaged, Busy };
    OpenResult OpenConnection(std::string& why);
    OpenResult CheckOurs(std::string& why);
    bool OpenReadOnly(std::string& why);
    bool PrepareStatements(std::string& why);
    bool LoadValues(std::string& why);
    bool MoveAside();
    void CloseConnection();
    bool Commit(sqlite3_stmt* stmt, std::string_view key, const char* what);
    bool Refuse(std::string_view key, std::size_t valueBytes) const;
    void BeginGroup();
    void EndGroup();
    void MakeSpareEntries();
    /// `values_`'s entry for `key`, made from a spare entry when the key is new.
    Value& Entry(std::string_view key);
    /// Keeps a removed entry for a later new key (its text let go), or drops it when enough are kept.
    void KeepSpare(Values::node_type node);

    Values values_;
    std::vector<Values::node_type> spare_;
    std::string path_;
    std::string movedAside_;
    Log* log_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    sqlite3_stmt* deleteAllStmt_ = nullptr;
    std::unique_ptr<PrefsCheckpointer> checkpointer_;
    int failedWrites_ = 0;
    int lastOpenRc_ = 0;  ///< SQLite's code for the last step of the read-write open
    bool readOnly_ = false;
    int groupDepth_ = 0;      ///< Transactions alive now
    bool groupOpen_ = false;  ///< an SQLite transaction is open for them
};

}  // namespace engine

#include "engine/prefs/PrefsCheckpointer.h"

#include <sqlite3.h>

namespace engine {

bool PrefsCheckpointer::Start(const std::string& path, std::string& why) {
    Stop();
    // NOMUTEX: this connection is only ever used by the checkpoint thread.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // It never commits, so this only makes plain that checkpoints here happen when asked and only then.
    sqlite3_wal_autocheckpoint(db_, 0);
    // A connection learns that the file is in WAL mode on its first read; until then a checkpoint
    // quietly does nothing.
    char* message = nullptr;
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message) != SQLITE_OK) {
        why = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        requested_ = false;
        stopping_ = false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void PrefsCheckpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void PrefsCheckpointer::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void PrefsCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool asked = wake_.wait_for(lock, kIdleDelay, [this] { return requested_ || stopping_; });
        if (stopping_) return;
        requested_ = false;
        // Woken by the clock: commits since the last checkpoint get one too, which syncs them.
        if (!unsynced_.exchange(false, std::memory_order_relaxed) && !asked) continue;
        lock.unlock();
        int walFrames = 0;
        int copiedFrames = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copiedFrames);
        checkpoints_.fetch_add(1, std::memory_order_relaxed);
        // Busy only means another checkpoint was under way; the next request retries. A log size
        // of -1 means this connection does not see the log at all.
        if ((rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) || walFrames < 0)
            failures_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
}

}  // namespace engine

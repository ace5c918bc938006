#pragma once
// Checkpoints the prefs store's write-ahead log on a background thread, over its own connection.
// The frame-thread connection has automatic checkpoints turned off: a checkpoint copies the WAL
// into the database and syncs both files, which can take tens of milliseconds on phone storage,
// far longer than a frame. Here it runs PASSIVE, so it never blocks the frame thread's commits.
// It runs when the log passes its bound, and within kIdleDelay of any other commit, so that a
// power cut loses at most the last couple of seconds of writes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class PrefsCheckpointer {
public:
    PrefsCheckpointer() = default;
    ~PrefsCheckpointer() { Stop(); }
    PrefsCheckpointer(const PrefsCheckpointer&) = delete;
    PrefsCheckpointer& operator=(const PrefsCheckpointer&) = delete;

    /// Opens a second connection to the (already created, WAL-mode) store at `path` and starts the
    /// thread. On failure returns false with the reason in `why`; nothing is left running.
    bool Start(const std::string& path, std::string& why);
    /// Longest wait between a commit and its checkpoint (which is what syncs it to storage).
    static constexpr std::chrono::seconds kIdleDelay{2};

    /// Asks for a checkpoint soon. Never blocks for longer than a mutex hand-over; any thread.
    void Request();
    /// Notes a commit, to be checkpointed within kIdleDelay without a request. Lock-free.
    void NoteCommit() { unsynced_.store(true, std::memory_order_relaxed); }
    /// Finishes a running checkpoint, stops the thread and closes its connection. Idempotent.
    void Stop();

    /// Checkpoints run so far (complete or not).
    int checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }
    /// Checkpoints that returned an error other than "busy".
    int failures() const { return failures_.load(std::memory_order_relaxed); }

private:
    void Run();

    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;  ///< guarded by mutex_
    bool stopping_ = false;   ///< guarded by mutex_
    std::atomic<bool> unsynced_{false};
    std::atomic<int> checkpoints_{0};
    std::atomic<int> failures_{0};
};

}  // namespace engine

#pragma once
// Asynchronous HTTP on libcurl's multi interface. Send hands a request to the module's worker thread,
// which alone drives curl (connecting, TLS, reading the answer); Poll (once a frame, step 8) takes
// the finished ones back and runs their callbacks. Callbacks run on the main thread, inside Poll and
// nowhere else, so a component's callback may touch the scene freely; the frame never waits on the
// network and never does curl's work (nor its allocations).
//
// TLS peers are always verified (certificate chain and host name); redirects are followed (at most
// 5) to https, or to plain http only from plain http on the same host and port; answers are capped
// at kMaxResponseBytes.
//
// Init makes what a request needs on the game's side: kSpareTransfers transfers and the kMaxRecords
// records, with room for their texts, so that sending and answering during play take nothing from
// the heap on the main thread (curl's own work, and its allocations, are the worker's). A text longer
// than its room grows it; nothing is cut.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine {

class Log;
struct Time;

class Web {
public:
    using Callback = std::function<void(const WebResponse&)>;
    /// Largest answer body accepted; a larger one fails as a network error.
    static constexpr std::size_t kMaxResponseBytes = 16u << 20;
    /// Requests remembered for the state dump (the last ones); older ones are dropped.
    static constexpr std::size_t kMaxRecords = 256;
    /// Bytes of a request body kept in its record.
    static constexpr std::size_t kMaxRecordedBodyBytes = 4096;
    /// Transfers made by Init for requests in flight at once; more are made when needed.
    static constexpr std::size_t kSpareTransfers = 4;
    /// Room reserved for each text of a transfer or record (an address, a header, an error).
    static constexpr std::size_t kTextRoom = 256;
    /// Room reserved for a body sent, received or recorded.
    static constexpr std::size_t kBodyRoom = 1024;

    /// Not initialised: requests fail until Init.
    Web();
    /// Shutdown.
    ~Web();
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    /// Makes the transfer machinery. Call once before Send (again after Shutdown).
    void Init(Log& log);
    /// Where the records take their send time from (the engine's Time, which must outlive this).
    void AttachTime(const Time& time) { time_ = &time; }
    /// Drops every unfinished request without calling its callback and frees the machinery.
    /// Idempotent; also done by the destructor. From inside a callback, the rest of the batch that
    /// finished in that Poll still gets its callbacks.
    void Shutdown();

    /// Starts a request; `done` runs exactly once, inside a later Poll, never inside Send. A request
    /// that cannot be sent (not initialised, bad method, address or header) completes with
    /// networkError and the reason in `error`.
    /// `request` is copied into the transfer's own room; the caller may change or drop it at once.
    void Send(const WebRequest& request, Callback done);
    /// Send of a GET.
    void Get(const std::string& url, Callback done, double timeoutSeconds = 30.0);
    /// Send of a POST with `body` and its Content-Type.
    void Post(const std::string& url, std::string body, const std::string& contentType, Callback done,
              double timeoutSeconds = 30.0);

    /// Moves transfers along without blocking and runs the callbacks of the finished ones, in the
    /// order they finished. Cheap when nothing is in flight. A call from inside a callback is ignored.
    void Poll();
    /// Requests whose callback has not yet started.
    std::size_t InFlight() const { return inFlight_; }

    /// Every request sent, refused ones too (the last kMaxRecords), oldest first (a copy).
    std::vector<WebRecord> Records() const;
    /// [{"method": "POST", "url": ..., "headers": {...}, "body": ..., "status": 200, ...}, ...] for
    /// the state dump.
    nlohmann::json RecordsJson() const;
    /// `url` with a password in it and the values of query parameters that look like credentials
    /// ("key", "token", "secret", "sig", "pass", "auth" in the name) blanked to "***".
    static std::string RedactedUrl(std::string_view url);
    /// RedactedUrl written into `out`, with `scratch` for the step between (both keep their room).
    static void RedactUrlInto(std::string_view url, std::string& out, std::string& scratch);
    /// True for header names that carry credentials (Authorization, Cookie, API keys, tokens).
    static bool IsSecretHeader(std::string_view name);

private:
    struct Transfer;
    /// libcurl's check before each request of a transfer (CURLOPT_PREREQFUNCTION): stops a redirect
    /// the module does not follow.
    static int CheckRedirect(void* transfer, char* primaryIp, char* localIp, int primaryPort, int localPort);
    /// A transfer from the spares (a new one when none is left).
    std::unique_ptr<Transfer> TakeTransfer();
    /// Back to the spares, emptied (its texts keep their room).
    void Recycle(std::unique_ptr<Transfer> transfer);
    void Fail(std::unique_ptr<Transfer> transfer, std::string why);
    // The worker's side: the loop, a transfer's start, a finished one's answer, and the hand-back.
    void Run();
    void StartTransfer(std::unique_ptr<Transfer> transfer);
    void FailOnWorker(std::unique_ptr<Transfer> transfer, std::string why);
    void Finish(Transfer* transfer, int result);
    void HandBack(std::unique_ptr<Transfer> transfer);
    std::uint64_t Record(const WebRequest& request);
    void RecordAnswer(std::uint64_t id, const WebResponse& response);

    Log* log_ = nullptr;
    void* multi_ = nullptr;  ///< CURLM*, kept out of this header so game code never sees curl
    // Between the threads, under mutex_: requests for the worker, and answers for Poll.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::vector<std::unique_ptr<Transfer>> submitted_;
    std::vector<std::unique_ptr<Transfer>> completed_;
    std::atomic<bool> hasCompleted_{false};            ///< completed_ is not empty: Poll need not lock
    std::vector<std::unique_ptr<Transfer>> active_;    ///< the worker's: inside curl
    std::vector<std::unique_ptr<Transfer>> incoming_;  ///< the worker's: taken from submitted_
    // The main thread's.
    std::size_t inFlight_ = 0;
    std::vector<std::unique_ptr<Transfer>> finished_;    ///< done, callback not yet run
    std::vector<std::unique_ptr<Transfer>> delivering_;  ///< the batch whose callbacks run now
    bool polling_ = false;
    const Time* time_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> spare_;  ///< made by Init, back after each callback
    /// A record in the ring; its headers grow and never shrink, the first headerCount are this one's.
    struct RecordSlot {
        WebRecord record;
        std::size_t headerCount = 0;
    };
    const WebRecord& RecordAt(std::size_t i, std::size_t& headerCount) const;
    std::vector<RecordSlot> records_;  ///< kMaxRecords slots (made by Init, or by the first Send)
    std::size_t recordFirst_ = 0;      ///< the oldest record's slot
    std::size_t recordCount_ = 0;
    std::uint64_t nextRecordId_ = 0;  ///< id of the next record; the oldest is nextRecordId_ - recordCount_
    std::string redactScratch_;
};

}  // namespace engine

#pragma once
// Asynchronous HTTP on libcurl's multi interface, driven from the frame loop: Send queues a request,
// Poll (once a frame, step 8) moves every transfer along without blocking and runs the callbacks of
// those that finished. No threads: callbacks run on the main thread, inside Poll and nowhere else,
// so a component's callback may touch the scene freely.
//
// TLS peers are always verified (certificate chain and host name); redirects are followed (at most
// 5, to http or https only); answers are capped at kMaxResponseBytes.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine {

class Log;

class Web {
public:
    using Callback = std::function<void(const WebResponse&)>;
    /// Largest answer body accepted; a larger one fails as a network error.
    static constexpr std::size_t kMaxResponseBytes = 16u << 20;

    /// Not initialised: requests fail until Init.
    Web();
    /// Shutdown.
    ~Web();
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    /// Makes the transfer machinery. Call once before Send (again after Shutdown).
    void Init(Log& log);
    /// Drops every unfinished request without calling its callback and frees the machinery.
    /// Idempotent; also done by the destructor. From inside a callback, the rest of the batch that
    /// finished in that Poll still gets its callbacks.
    void Shutdown();

    /// Starts a request; `done` runs exactly once, inside a later Poll, never inside Send. A request
    /// that cannot be sent (not initialised, bad method, address or header) completes with
    /// networkError and the reason in `error`.
    void Send(WebRequest request, Callback done);
    /// Send of a GET.
    void Get(const std::string& url, Callback done, double timeoutSeconds = 30.0);
    /// Send of a POST with `body` and its Content-Type.
    void Post(const std::string& url, std::string body, const std::string& contentType, Callback done,
              double timeoutSeconds = 30.0);

    /// Moves transfers along without blocking and runs the callbacks of the finished ones, in the
    /// order they finished. Cheap when nothing is in flight. A call from inside a callback is ignored.
    void Poll();
    /// Requests whose callback has not yet started.
    std::size_t InFlight() const { return active_.size() + finished_.size(); }

private:
    struct Transfer;
    void Fail(std::unique_ptr<Transfer> transfer, std::string why);
    void Finish(Transfer* transfer, int result);

    Log* log_ = nullptr;
    void* multi_ = nullptr;  ///< CURLM*, kept out of this header so game code never sees curl
    std::vector<std::unique_ptr<Transfer>> active_;      ///< inside curl
    std::vector<std::unique_ptr<Transfer>> finished_;    ///< done, callback not yet run
    std::vector<std::unique_ptr<Transfer>> delivering_;  ///< the batch whose callbacks run now
    bool polling_ = false;
};

}  // namespace engine

#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the tests of everything that downloads: canned answers
// by path, one connection at a time, on a thread of its own. "/hang" reads the request and never
// answers; a path with no answer gets the fallback (404 "no such page" unless set). `Hold` keeps
// answers back until `Release`, to catch a client in the middle of its wait.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LocalHttpServer {
public:
    struct Seen {
        std::string method, path, body;
        std::map<std::string, std::string> headers;  ///< names in lower case
        std::string raw;                             ///< the request as it arrived, head and body
    };

    LocalHttpServer();
    /// Every path answers `status` with `body`; `hold` keeps the answers back until Release.
    LocalHttpServer(int status, std::string body, bool hold = false);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// The answer for `path` (set before requests are sent).
    void Answer(const std::string& path, int status, std::string body);
    /// `path` answers `status` (a 3xx) with a Location header naming `location` (set before requests).
    void Redirect(const std::string& path, int status, std::string location);
    /// The Content-Type header of every answer (none when empty, the default).
    void SetContentType(std::string type) { contentType_ = std::move(type); }
    void Release() { released_ = true; }

    std::string Url(const std::string& path) const;
    int port() const { return port_; }
    /// Requests seen so far, oldest first.
    std::vector<Seen> Requests();

private:
    void Serve();
    void Handle(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{true};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<int> hanging_;  ///< only touched by the server thread until it is joined
    std::map<std::string, std::pair<int, std::string>> answers_;  ///< set before requests are sent
    std::map<std::string, std::string> locations_;  ///< Location headers by path, set before requests
    std::pair<int, std::string> fallback_{404, "no such page"};
    std::string contentType_;
};

/// A port nothing listens on: bound, then closed again.
int ClosedPort();

}  // namespace testing_support

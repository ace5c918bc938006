#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/web/Web.h"

namespace {

using engine::Log;
using engine::Web;
using engine::WebRequest;
using engine::WebResponse;
using namespace std::chrono_literals;

// A tiny HTTP/1.1 server on 127.0.0.1 with canned answers, one connection at a time. "/hang"
// reads the request and never answers; anything unknown gets 404.
class LocalHttpServer {
public:
    struct Seen {
        std::string method, path, body;
        std::map<std::string, std::string> headers;  ///< names in lower case
    };

    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : hanging_) ::close(fd);
        ::close(listener_);
    }

    void Answer(const std::string& path, int status, std::string body) {
        answers_[path] = {status, std::move(body)};
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<Seen> Requests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            Handle(fd);
        }
    }

    void Handle(int fd) {
        std::string data;
        std::size_t headerEnd = std::string::npos;
        std::size_t contentLength = 0;
        Seen seen;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                ParseHead(data.substr(0, headerEnd), seen);
                if (auto it = seen.headers.find("content-length"); it != seen.headers.end())
                    contentLength = std::stoul(it->second);
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        }
        if (headerEnd == std::string::npos) {
            ::close(fd);
            return;
        }
        seen.body = data.substr(headerEnd + 4, contentLength);
        const std::string path = seen.path;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(std::move(seen));
        }
        if (path == "/hang") {
            hanging_.push_back(fd);
            return;
        }
        const auto it = answers_.find(path);
        const auto [status, body] =
            it != answers_.end() ? it->second : std::pair<int, std::string>{404, "no such page"};
        const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                                  " Canned\r\nContent-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body;
        (void)!::write(fd, reply.data(), reply.size());
        ::close(fd);
    }

    static void ParseHead(const std::string& head, Seen& seen) {
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t space1 = requestLine.find(' ');
        const std::size_t space2 = requestLine.find(' ', space1 + 1);
        seen.method = requestLine.substr(0, space1);
        seen.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            seen.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<int> hanging_;  ///< only touched by the server thread until it is joined
    std::map<std::string, std::pair<int, std::string>> answers_;  ///< set before requests are sent
};

// A port nothing listens on: bound, then closed again.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.SetEcho(false);
        web_.Init(log_);
        server_.Answer("/hello", 200, "hello, sea");
        server_.Answer("/created", 201, "stored");
        server_.Answer("/broken", 500, "oops");
    }

    // Polls like the frame loop until `done` or five seconds.
    template <class Done>
    void PollUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            web_.Poll();
            std::this_thread::sleep_for(1ms);
        }
    }
    WebResponse Fetch(WebRequest request) {
        std::optional<WebResponse> answer;
        web_.Send(std::move(request), [&](const WebResponse& r) { answer = r; });
        PollUntil([&] { return answer.has_value(); });
        EXPECT_TRUE(answer.has_value()) << "no answer within 5 s";
        return answer.value_or(WebResponse{});
    }

    Log log_;
    LocalHttpServer server_;
    Web web_;
};

TEST_F(WebTest, GetDeliversStatusAndBody) {
    const WebResponse r = Fetch({.method = "GET", .url = server_.Url("/hello")});
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.networkError);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello, sea");
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(server_.Requests()[0].method, "GET");
    EXPECT_EQ(server_.Requests()[0].path, "/hello");
}

TEST_F(WebTest, PostSendsBodyAndHeaders) {
    const std::string body = R"({"fish":[1,2,3],"note":"a\u0000b"})";
    const WebResponse r = Fetch({.method = "POST",
                                 .url = server_.Url("/created"),
                                 .headers = {{"Content-Type", "application/json"}, {"X-Boat", "Marlin 2"}},
                                 .body = body});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "stored");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& seen = requests[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.headers.at("content-type"), "application/json");
    EXPECT_EQ(seen.headers.at("x-boat"), "Marlin 2");
}

TEST_F(WebTest, PostHelperSetsTheContentType) {
    std::optional<WebResponse> answer;
    web_.Post(server_.Url("/created"), "a=1", "application/x-www-form-urlencoded",
              [&](const WebResponse& r) { answer = r; });
    PollUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer && answer->ok());
    EXPECT_EQ(server_.Requests().at(0).headers.at("content-type"), "application/x-www-form-urlencoded");
}

struct FailureCase {
    const char* name;
    WebRequest (*request)(LocalHttpServer&);
    long status;        // expected status
    bool networkError;  // expected kind of failure
    bool reachesServer;
};

const FailureCase kFailures[] = {
    {"NotFound", [](LocalHttpServer& s) { return WebRequest{.url = s.Url("/missing")}; }, 404, false, true},
    {"ServerError", [](LocalHttpServer& s) { return WebRequest{.url = s.Url("/broken")}; }, 500, false, true},
    {"ConnectionRefused",
     [](LocalHttpServer&) {
         return WebRequest{.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"};
     },
     0, true, false},
    {"TimedOut", [](LocalHttpServer& s) { return WebRequest{.url = s.Url("/hang"), .timeoutSeconds = 0.3}; },
     0, true, true},
    {"FileAddress", [](LocalHttpServer&) { return WebRequest{.url = "file:///etc/passwd"}; }, 0, true, false},
    {"UnknownMethod",
     [](LocalHttpServer& s) { return WebRequest{.method = "DELETE", .url = s.Url("/hello")}; }, 0, true,
     false},
    {"HeaderInjection",
     [](LocalHttpServer& s) {
         return WebRequest{.url = s.Url("/hello"), .headers = {{"X-Note", "a\r\nX-Admin: yes"}}};
     },
     0, true, false},
    {"HeaderNameWithColon",
     [](LocalHttpServer& s) {
         return WebRequest{.url = s.Url("/hello"), .headers = {{"X-A: b", "c"}}};
     },
     0, true, false},
};

class WebFailureTest : public WebTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebFailureTest, FailureIsReportedNotOk) {
    const FailureCase& c = GetParam();
    const WebResponse r = Fetch(c.request(server_));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.networkError, c.networkError);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error.empty(), !c.networkError) << r.error;
    EXPECT_EQ(server_.Requests().size(), c.reachesServer ? 1u : 0u);
    EXPECT_EQ(web_.InFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Web, WebFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebTest, CallbacksRunOnlyInsidePoll) {
    int calls = 0;
    web_.Send({.url = server_.Url("/hello")}, [&](const WebResponse&) { ++calls; });
    web_.Send({.url = "ftp://example.invalid/"}, [&](const WebResponse&) { ++calls; });  // refused at once
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(web_.InFlight(), 2u);
    // Drive the GET until the server has it, then leave the answer waiting: without Poll it must
    // not complete, however long the frame takes.
    PollUntil([&] { return !server_.Requests().empty(); });
    ASSERT_EQ(server_.Requests().size(), 1u);
    const int beforeAnswer = calls;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls, beforeAnswer);
    PollUntil([&] { return calls == 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(web_.InFlight(), 0u);
}

TEST_F(WebTest, CallbackMaySendTheNextRequest) {
    std::vector<std::string> bodies;
    web_.Get(server_.Url("/hello"), [&](const WebResponse& first) {
        bodies.push_back(first.body);
        web_.Get(server_.Url("/created"), [&](const WebResponse& second) { bodies.push_back(second.body); });
    });
    PollUntil([&] { return bodies.size() == 2; });
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello, sea", "stored"}));
    EXPECT_EQ(web_.InFlight(), 0u);
}

TEST_F(WebTest, ShutdownDropsUnfinishedRequestsWithoutCallingThem) {
    bool called = false;
    web_.Send({.url = server_.Url("/hang")}, [&](const WebResponse&) { called = true; });
    PollUntil([&] { return !server_.Requests().empty(); });
    ASSERT_EQ(server_.Requests().size(), 1u);
    web_.Shutdown();
    web_.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(web_.InFlight(), 0u);
}

TEST(WebWithoutInit, SendFailsInsidePoll) {
    Log log;
    log.SetEcho(false);
    Web web;
    std::optional<WebResponse> answer;
    web.Get("http://127.0.0.1:1/", [&](const WebResponse& r) { answer = r; });
    EXPECT_FALSE(answer.has_value());
    web.Poll();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->networkError);
    EXPECT_NE(answer->error.find("Init"), std::string::npos);
}

}  // namespace

/*
 * Sends real HTTP requests from a Web object to a LocalHttpServer run by the test, and checks both
 * the answer the caller gets and the request the server recorded. The fixture registers the fixed
 * answers, and Fetch makes the asynchronous interface look synchronous by sending a request and
 * then polling until its callback has stored the response. Failure cases live in a table run by
 * one parameterised test, while redirects, callback timing and shutdown have tests of their own.
 * Progress depends on Poll being called, so a test that expects an answer has to poll first.
 */
#include <gtest/gtest.h>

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
#include "support/LocalHttpServer.h"

namespace {

using engine::Log;
using engine::Web;
using engine::WebRequest;
using engine::WebResponse;
using namespace std::chrono_literals;

using testing_support::ClosedPort;
using testing_support::LocalHttpServer;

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
        // steady_clock does not move when the system time is adjusted, so the five-second limit
        // holds. The loop ends silently at the deadline, which leaves it to the caller to check
        // whether the condition was met.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            web_.Poll();
            std::this_thread::sleep_for(1ms);
        }
    }
    // Without an answer this records a failure and returns a default WebResponse, so the calling
    // test goes on to its own checks instead of reading an empty optional.
    WebResponse Fetch(WebRequest request) {
        std::optional<WebResponse> answer;
        web_.Send(std::move(request), [&](const WebResponse& r) { answer = r; });
        PollUntil([&] { return answer.has_value(); });
        EXPECT_TRUE(answer.has_value()) << "no answer within 5 s";
        return answer.value_or(WebResponse{});
    }

    // Members are destroyed in reverse order: web_ goes first, while the server and the log it was
    // initialised with still exist. Keep web_ last.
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
    // The names were sent as "Content-Type" and "X-Boat" but are looked up in lower case, the form
    // in which the server records them. A missing name makes at() throw, which also fails the
    // test.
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

// One row of the failure table. A status of 0 goes with networkError, meaning that no HTTP answer
// was delivered; 404 and 500 are real answers, so they keep their status and are not network
// errors.
struct FailureCase {
    const char* name;
    // A function rather than a finished request, because the address depends on a server that
    // exists only once the test runs. Lambdas convert to this pointer type only if they capture
    // nothing.
    WebRequest (*request)(LocalHttpServer&);
    long status;        // expected status
    bool networkError;  // expected kind of failure
    // Whether the server must have recorded the request. A timeout counts as reached, while a
    // refused address, method or header must never leave the client.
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
         // A carriage return and line feed end a header line, so sent as it stands this value
         // would add a second header, X-Admin, to the request.
         return WebRequest{.url = s.Url("/hello"), .headers = {{"X-Note", "a\r\nX-Admin: yes"}}};
     },
     0, true, false},
    {"HeaderNameWithColon",
     [](LocalHttpServer& s) {
         // The first colon ends a header name, so this pair would be read as the header X-A with
         // the value "b: c".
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
    // The error text is filled exactly for network errors: a 404 leaves it empty, a refused
    // connection does not.
    EXPECT_EQ(r.error.empty(), !c.networkError) << r.error;
    EXPECT_EQ(server_.Requests().size(), c.reachesServer ? 1u : 0u);
    EXPECT_EQ(web_.InFlight(), 0u);
}

// The row's name becomes the test's suffix, as in
// Web/WebFailureTest.FailureIsReportedNotOk/TimedOut. GoogleTest needs these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Web, WebFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A request a caller allowed on plain http (a loopback server) must not be handed on unencrypted to
// another host: redirects go to https, or to plain http on the very same host and port.
TEST_F(WebTest, RedirectsLeadOnlyToHttpsOrTheSameHttpOrigin) {
    LocalHttpServer other;
    other.Answer("/hello", 200, "from elsewhere");
    const std::string port = std::to_string(server_.port());
    server_.Redirect("/same", 302, server_.Url("/hello"));
    server_.Redirect("/relative", 301, "/hello");
    server_.Redirect("/other-port", 302, other.Url("/hello"));
    // Same port, but under another host name, so it counts as a different origin even though
    // localhost is normally this same machine.
    server_.Redirect("/other-name", 307, "http://localhost:" + port + "/hello");
    server_.Redirect("/secure", 302, "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello");
    struct Case {
        const char* path;
        bool followed;  // false: stopped before the request went out
    };
    for (const Case& c : {Case{"/same", true}, Case{"/relative", true}, Case{"/other-port", false},
                          Case{"/other-name", false}}) {
        SCOPED_TRACE(c.path);
        const WebResponse r = Fetch({.method = "GET", .url = server_.Url(c.path)});
        EXPECT_EQ(r.ok(), c.followed) << r.error;
        if (c.followed) {
            EXPECT_EQ(r.body, "hello, sea");
        } else {
            EXPECT_NE(r.error.find("refused a redirect to http://"), std::string::npos) << r.error;
        }
    }
    // Checks that the refused request was never sent, which an error in the response alone would
    // not prove.
    EXPECT_TRUE(other.Requests().empty());
    // https is followed: nothing listens there, so it fails at the connection, not at the check.
    const WebResponse secure = Fetch({.method = "GET", .url = server_.Url("/secure")});
    EXPECT_TRUE(secure.networkError);
    EXPECT_EQ(secure.error.find("refused a redirect"), std::string::npos) << secure.error;
}

TEST_F(WebTest, CallbacksRunOnlyInsidePoll) {
    int calls = 0;
    web_.Send({.url = server_.Url("/hello")}, [&](const WebResponse&) { ++calls; });
    // Even a request refused at once counts as in flight and reports its failure through Poll, so
    // callers never see a callback run inside Send.
    web_.Send({.url = "ftp://example.invalid/"}, [&](const WebResponse&) { ++calls; });  // refused at once
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(web_.InFlight(), 2u);
    // Drive the GET until the server has it, then leave the answer waiting: without Poll it must
    // not complete, however long the frame takes.
    PollUntil([&] { return !server_.Requests().empty(); });
    ASSERT_EQ(server_.Requests().size(), 1u);
    // The refused request's callback may already have run while polling for the GET, so the count
    // is compared with this snapshot and not with zero.
    const int beforeAnswer = calls;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls, beforeAnswer);
    PollUntil([&] { return calls == 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(web_.InFlight(), 0u);
}

TEST_F(WebTest, CallbackMaySendTheNextRequest) {
    std::vector<std::string> bodies;
    // The second Get is issued while Poll is still running the first callback, so Web must accept
    // new requests at that point. Both callbacks write to the local bodies, which outlives the
    // polling.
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
    // Waiting until the server has the request makes sure that Shutdown meets one truly under way
    // and not one still unsent.
    PollUntil([&] { return !server_.Requests().empty(); });
    ASSERT_EQ(server_.Requests().size(), 1u);
    web_.Shutdown();
    web_.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(web_.InFlight(), 0u);
}

// Uses no fixture, because the fixture would call Init. The failure still waits for Poll, like any
// other, and its text names the missing call.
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

// The web module's record of what it sent (the state dump's "requests"): what went out, what came
// back, never a credential, and never more than a bounded amount.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/web/Web.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::Web;
using engine::WebRequest;
using namespace std::chrono_literals;
using testing_support::LocalHttpServer;

class WebRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.SetEcho(false);
        web_.Init(log_);
        web_.AttachTime(time_);
        server_.Answer("/stored", 201, "ok");
        server_.Answer("/missing", 404, "no");
    }
    void SendAndWait(WebRequest request) {
        bool done = false;
        web_.Send(std::move(request), [&](const engine::WebResponse&) { done = true; });
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            web_.Poll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(done) << "no answer within 5 s";
    }

    engine::Log log_;
    engine::Time time_;
    LocalHttpServer server_;
    Web web_;
};

TEST_F(WebRecordTest, KeepsWhatWasSentAndWhatCameBack) {
    time_.realtimeSinceStartup = 2.5;
    web_.Send({.method = "POST",
               .url = server_.Url("/stored"),
               .headers = {{"Content-Type", "application/json"}},
               .body = "{\"a\":1}"},
              nullptr);
    ASSERT_EQ(web_.Records().size(), 1u);
    EXPECT_TRUE(web_.Records()[0].pending) << "recorded when sent, before the answer";
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (web_.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        web_.Poll();
        std::this_thread::sleep_for(1ms);
    }
    SendAndWait({.url = server_.Url("/missing")});
    SendAndWait({.method = "DELETE", .url = server_.Url("/stored")});  // refused before sending

    const nlohmann::json records = web_.RecordsJson();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["method"], "POST");
    EXPECT_EQ(records[0]["url"], server_.Url("/stored"));
    EXPECT_EQ(records[0]["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(records[0]["body"], "{\"a\":1}");
    EXPECT_EQ(records[0]["status"], 201);
    EXPECT_EQ(records[0]["pending"], false);
    EXPECT_DOUBLE_EQ(records[0]["sentAt"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(records[0]["answeredAt"].get<double>(), 2.5) << "no frame ran in between";
    EXPECT_EQ(records[1]["status"], 404);
    EXPECT_EQ(records[1]["networkError"], false);
    EXPECT_EQ(records[2]["status"], 0);
    EXPECT_EQ(records[2]["networkError"], true);
    EXPECT_FALSE(records[2]["error"].get<std::string>().empty());
}

TEST_F(WebRecordTest, NeverKeepsACredential) {
    web_.Send({.url = "http://reader:hunter2@127.0.0.1:1/x?format=tsv&api_key=s3cret&token=abc#top",
               .headers = {{"Authorization", "Bearer s3cret"},
                           {"X-Api-Key", "s3cret"},
                           {"Cookie", "session=s3cret"},
                           {"Accept", "text/plain"}}},
              nullptr);
    const nlohmann::json record = web_.RecordsJson().at(0);
    EXPECT_EQ(record["url"], "http://reader:***@127.0.0.1:1/x?format=tsv&api_key=***&token=***#top");
    EXPECT_EQ(record["headers"]["Authorization"], "***");
    EXPECT_EQ(record["headers"]["X-Api-Key"], "***");
    EXPECT_EQ(record["headers"]["Cookie"], "***");
    EXPECT_EQ(record["headers"]["Accept"], "text/plain");
    EXPECT_EQ(record.dump().find("s3cret"), std::string::npos) << record.dump();
    EXPECT_EQ(record.dump().find("hunter2"), std::string::npos) << record.dump();
    web_.Poll();
}

TEST_F(WebRecordTest, KeepsOnlyTheLastRecordsAndCutsLongBodies) {
    // Refused at once (not http), so nothing reaches the network.
    for (std::size_t i = 0; i < Web::kMaxRecords + 10; ++i)
        web_.Send({.method = "POST", .url = "ftp://x/" + std::to_string(i), .body = std::string(10000, 'b')},
                  nullptr);
    web_.Poll();
    ASSERT_EQ(web_.Records().size(), Web::kMaxRecords);
    EXPECT_EQ(web_.Records().front().url, "ftp://x/10") << "the oldest are dropped";
    EXPECT_EQ(web_.Records().back().url, "ftp://x/" + std::to_string(Web::kMaxRecords + 9));
    EXPECT_EQ(web_.Records().back().body.size(), Web::kMaxRecordedBodyBytes);
    EXPECT_TRUE(web_.Records().back().bodyCut);
    EXPECT_FALSE(web_.Records().back().pending) << "a refused request is answered in its record too";
}

// Records are slots reused in a ring: a slot that held a longer address, more headers or an error
// shows only what its new request sent, and a long address is kept whole (redacted, never cut).
TEST_F(WebRecordTest, AReusedRecordShowsOnlyItsOwnRequest) {
    for (std::size_t i = 0; i < Web::kMaxRecords; ++i)
        web_.Send({.method = "POST",
                   .url = "ftp://x/" + std::string(2 * Web::kTextRoom, 'p') + "?token=s3cret",
                   .headers = {{"Accept", "a"}, {"X-Api-Key", "k"}, {"Via", "v"}},
                   .body = "old"},
                  nullptr);
    web_.Poll();
    const std::string longUrl = "ftp://y/" + std::string(3 * Web::kTextRoom, 'q') + "?key=hunter2&n=1";
    for (std::size_t i = 0; i < Web::kMaxRecords; ++i)
        web_.Send({.method = "GET", .url = i == 0 ? longUrl : "ftp://y", .headers = {{"Accept", "b"}}},
                  nullptr);
    const auto records = web_.Records();
    ASSERT_EQ(records.size(), Web::kMaxRecords);
    EXPECT_EQ(records[0].url, "ftp://y/" + std::string(3 * Web::kTextRoom, 'q') + "?key=***&n=1");
    EXPECT_EQ(records[1].url, "ftp://y");
    for (const engine::WebRecord& r : records) {
        EXPECT_EQ(r.method, "GET");
        ASSERT_EQ(r.headers.size(), 1u);
        EXPECT_EQ(r.headers[0].second, "b");
        EXPECT_EQ(r.body, "");
        EXPECT_FALSE(r.pending) << "refused at once, and answered in its record";
    }
    EXPECT_EQ(records[1].error, "refused address 'ftp://y' (only http and https)");
    const nlohmann::json dumped = web_.RecordsJson();
    EXPECT_EQ(dumped[1]["headers"], nlohmann::json({{"Accept", "b"}}));
    // The refusal names the address redacted, in the record and in the log (both reach the dump).
    EXPECT_EQ(dumped.dump().find("hunter2"), std::string::npos);
    EXPECT_EQ(dumped.dump().find("s3cret"), std::string::npos);
    EXPECT_FALSE(log_.Contains("hunter2"));
    EXPECT_FALSE(log_.Contains("s3cret"));
}

}  // namespace

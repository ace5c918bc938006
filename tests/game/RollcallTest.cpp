// The daily access package against a loopback server: what one start sends, what the saved date
// changes on the next start, how failures are retried, and that none of it costs a frame.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Md5.h"
#include "game/publisher/rollcall/Accessor.h"
#include "game/publisher/rollcall/Identifier.h"
#include "game/publisher/rollcall/Referrer.h"
#include "game/publisher/rollcall/Rollcall.h"
#include "support/LocalHttpServer.h"

namespace {

using Brinecove::Accessor;
using Brinecove::Rollcall;
using testing_support::LocalHttpServer;
using namespace std::chrono_literals;

constexpr std::int64_t kChristmasMidnight = 1766620800;  // 2025-12-25 00:00:00 UTC
// One clock shared by the whole package through FakeNow: SetUp puts it back to midnight, and tests
// move it between starts to reach another second or another day.
std::int64_t gNow = kChristmasMidnight;
std::int64_t FakeNow() {
    return gNow;
}

// Compares whole lines, so the text inside a longer line does not count. Each StartRun makes a new
// engine with its own log, so counts begin again at every start.
int CountLines(const engine::Log& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text == text ? 1 : 0;
    return n;
}

/// Answers every connection with bytes that are not HTTP, then closes it.
class GarbageServer {
public:
    // The port is left at 0, so the kernel picks a free one and getsockname reads it back. If a
    // call fails, the constructor returns with port_ at 0 and no thread. Listening begins before
    // the thread does, so a client that connects at once waits in the backlog.
    GarbageServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                // One read is enough: the reply is the same whatever was asked, so the bytes are
                // dropped.
                char buffer[4096];
                (void)!::recv(client, buffer, sizeof buffer, 0);
                // The length sent leaves out the literal's closing zero. MSG_NOSIGNAL matters
                // because a client that has already hung up would otherwise raise SIGPIPE and end
                // the whole test process.
                static const char kJunk[] = "\x16\x03\x01 not a status line\r\n\xff\xfe\r\n\r\n";
                (void)!::send(client, kJunk, sizeof kJunk - 1, MSG_NOSIGNAL);
                ::close(client);
                ++answered_;
            }
        });
    }
    ~GarbageServer() {
        // The flag is set before shutdown wakes the blocked accept, so the thread finds either a
        // negative result or a true stop_ and leaves its loop. The join is needed because
        // destroying a running std::thread terminates the process; joinable() is false when the
        // constructor gave up early.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/client/access"; }
    int answered() const { return answered_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

// Keeps one data folder per test while engines come and go in it. What a later StartRun knows of
// an earlier one comes from that folder's prefs.db, which is how a test plays several starts of
// the game.
class RollcallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // The remove_all below clears what an earlier process with the same id may have left.
        std::string name = "rollcall-test-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold a '/'
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        gNow = kChristmasMidnight;
        Rollcall::unixSeconds = &FakeNow;
    }
    void TearDown() override {
        // The engine goes first, because its prefs store was opened inside the folder deleted
        // below. The clock hook is static and outlives the test, so it has to be put back as well.
        EndRun();
        Rollcall::unixSeconds = &Rollcall::SystemUnixSeconds;
        std::filesystem::remove_all(dir_);
    }

    /// One start of the game on the data folder: the device services, then the package's hook.
    engine::Engine& StartRun(const std::string& platform, const std::string& url) {
        // The old engine is gone before the new one opens the same prefs.db. References taken from
        // the earlier run, including the one returned here, are dead from this point.
        EndRun();
        e_ = std::make_unique<engine::Engine>(true, 1);
        e_->log.SetEcho(false);
        e_->prefs.Open((dir_ / "prefs.db").string(), e_->log);
        e_->platform.Init(dir_.string(), true, e_->log);
        e_->web.Init(e_->log);
        e_->settings.Override("rollcall.platform", platform);
        // A device platform reads its address from the production key and the others from the
        // development key, so callers pass one url for either. The overrides are made before
        // AfterSceneLoad, which starts the package.
        e_->settings.Override(
            Accessor::IsDevicePlatform(platform) ? "rollcall.productionUrl" : "rollcall.developmentUrl", url);
        e_->settings.Override("rollcall.timeoutSeconds", "2");
        Rollcall::AfterSceneLoad(*e_);
        return *e_;
    }
    void EndRun() {
        // With no run open this does nothing, so StartRun and TearDown can both call it without
        // checking.
        if (!e_) return;
        Rollcall::Shutdown(*e_);
        e_.reset();
    }

    /// Runs 1/60 s frames until `done` (or `maxFrames`); waits a little wall time only while a
    /// request is out, so the loopback server can answer before the virtual clock runs on.
    void RunUntil(const std::function<bool()>& done, int maxFrames) {
        // Real time is limited too, so a request that never ends cannot hold the test for long.
        // The loop does not tell which limit stopped it; callers have to check their condition
        // afterwards.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (int i = 0; i < maxFrames && !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            if (e_->web.InFlight() > 0) std::this_thread::sleep_for(1ms);
            e_->RunFrame(1.0 / 60.0);
        }
    }
    void RunFrames(int frames) {
        RunUntil([] { return false; }, frames);
    }
    bool Logged(const std::string& text) const { return CountLines(e_->log, text) > 0; }
    // The default of 600 frames is 10 s of game time. A failed ASSERT leaves only this helper, and
    // the calling test carries on with its next line.
    void RunUntilLogged(const std::string& text, int maxFrames = 600) {
        RunUntil([&] { return Logged(text); }, maxFrames);
        ASSERT_TRUE(Logged(text)) << "never logged '" << text << "'";
    }

    /// The body the report must carry on this data folder.
    std::string ExpectedBody(const std::string& platform, const std::string& idfa, const std::string& type) {
        // Compared as one string, so the order of the fields counts as well as their values. The
        // cuid is read from the store, so call this only once the run has saved it.
        return "{\"cc\":\"" + e_->platform.RegionCode() + "\",\"platform\":\"" + platform +
               "\",\"packageName\":\"com.brinecove.saltline\",\"cuid\":\"" +
               e_->prefs.GetString("PREF_IDCU") + "\",\"idfv\":\"" + e_->platform.DeviceUniqueId() +
               "\",\"idfa\":\"" + idfa + "\",\"accessType\":\"" + type + "\"}";
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> e_;
};

struct PlatformCase {
    const char* name;
    const char* platform;  ///< the rollcall.platform setting
    const char* reported;  ///< AccessData.platform
    // Counts the retries after the first attempt: 10 means 11 requests in all, 3 means 4.
    int retryThreshold;
};

const PlatformCase kPlatforms[] = {
    {"Android", "Android", "android", 10},
    {"iOS", "iOS", "ios", 10},
    {"Desktop", "Linux", "unknown", 3},
};

class RollcallPlatformTest : public RollcallTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(RollcallPlatformTest, FirstStartPostsOneInstallReportWithTheExactBody) {
    LocalHttpServer server(200, "{\"anything\": [1, 2]}");
    StartRun(GetParam().platform, server.Url("/client/access"));
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/client/access");
    EXPECT_EQ(seen[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(seen[0].body, ExpectedBody(GetParam().reported, "", "install"));
    // The id is MD5(vendor id + Unix seconds at first use), saved once.
    EXPECT_EQ(e_->prefs.GetString("PREF_IDCU"),
              engine::Md5Hex(e_->platform.DeviceUniqueId() + std::to_string(kChristmasMidnight)));
    EXPECT_EQ(e_->prefs.GetString(Accessor::LAST_ACCESS), "2025-12-25");
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(e_->prefs.GetInt("PREF_TRACKING_ENABLED", -1), 0) << "desktop has no advertising id";
    EXPECT_EQ(Rollcall::accessor->RETRY_THRESHOLD, GetParam().retryThreshold);
    EXPECT_TRUE(Rollcall::accessor->bodyBuffer.empty()) << "dropped after success";
    // 600 frames are 10 s, longer than three retry pauses of 3 s, so a stray second report would
    // have time to show.
    RunFrames(600);
    EXPECT_EQ(server.Requests().size(), 1u) << "one report per start";
}

TEST_P(RollcallPlatformTest, NotFoundIsRetriedThreeSecondsApartUpToTheThreshold) {
    LocalHttpServer server(404, "no such page");
    StartRun(GetParam().platform, server.Url("/client/access"));
    const int attempts = 1 + GetParam().retryThreshold;
    // Waits for the client as well as the server: the server can have counted the last request
    // before its answer is back. The limit of 3600 frames is 60 s, against about 30 s of pauses
    // for ten retries.
    RunUntil(
        [&] { return static_cast<int>(server.Requests().size()) >= attempts && e_->web.InFlight() == 0; },
        60 * 60);
    RunFrames(60 * 10);  // well past another retry's time: nothing more goes out

    EXPECT_EQ(static_cast<int>(server.Requests().size()), attempts);
    // One line fewer than there are attempts: 11 requests on a phone give 10 of these lines, 4 on
    // desktop give 3.
    EXPECT_EQ(CountLines(e_->log, "[ROLLCALL] ERROR: 404"), GetParam().retryThreshold);
    // This refers into the current engine, so it must not be used after the StartRun further down.
    const auto& records = e_->web.Records();
    ASSERT_EQ(static_cast<int>(records.size()), attempts);
    for (std::size_t i = 1; i < records.size(); ++i) {
        // 3 s after the failed answer came in, give or take the frame the pause ends in.
        const double gap = records[i].sentAt - records[i - 1].answeredAt;
        EXPECT_GE(gap, 3.0 - 1e-9) << "attempt " << i;
        EXPECT_LE(gap, 3.0 + 2.0 / 60.0) << "attempt " << i;
        EXPECT_EQ(records[i].body, records[0].body) << "every retry sends the same body";
    }
    EXPECT_FALSE(e_->prefs.HasKey(Accessor::LAST_ACCESS)) << "a failure stores no date";

    // The next start tries again, still as an install.
    StartRun(GetParam().platform, server.Url("/client/access"));
    RunUntil([&] { return static_cast<int>(server.Requests().size()) > attempts; }, 600);
    ASSERT_GT(static_cast<int>(server.Requests().size()), attempts);
    // Indexes start at 0, so the entry at `attempts` is the first request of the second run: after
    // 4 desktop attempts, index 4 is the fifth request.
    EXPECT_NE(server.Requests()[static_cast<std::size_t>(attempts)].body.find("\"accessType\":\"install\""),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Platforms, RollcallPlatformTest, ::testing::ValuesIn(kPlatforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RollcallTest, SecondStartOnTheSameUtcDay) {
    LocalHttpServer server(200, "ok");
    // Device: the saved date says today's report went, so nothing is sent.
    StartRun("Android", server.Url("/client/access"));
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    // 86340 s, one minute short of the 86400 that would start a new day.
    gNow += 23 * 3600 + 59 * 60;  // 23:59, same UTC day
    StartRun("Android", server.Url("/client/access"));
    RunFrames(300);
    EXPECT_TRUE(Logged("[ROLLCALL] Did Access Today? True"));
    EXPECT_FALSE(Logged("[ROLLCALL] Posting V2 " + server.Url("/client/access")));
    EXPECT_EQ(server.Requests().size(), 1u);

    // Off-device the saved date is replaced by "TEST" at every start, so the same second start
    // is not "today" and reports again; not an install any more, since a report once succeeded.
    StartRun("Linux", server.Url("/client/access"));
    // Has to be read before the report succeeds, because success writes the real date over "TEST".
    // No frame has run yet, so the replacement is made during the start itself.
    EXPECT_EQ(e_->prefs.GetString(Accessor::LAST_ACCESS), "TEST");
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    EXPECT_TRUE(Logged("[ROLLCALL] Did Access Today? False"));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].body, ExpectedBody("unknown", "", "access"));
}

TEST_F(RollcallTest, TheDayChangesAtUtcMidnightWhateverTheLocalZone) {
    // Fourteen hours ahead of UTC: local midnight is far from UTC midnight.
    const char* oldTz = std::getenv("TZ");
    // Copied now because setenv may invalidate the string getenv returned; later oldTz only tells
    // whether TZ was set.
    const std::string savedTz = oldTz ? oldTz : "";
    ::setenv("TZ", "Etc/GMT-14", 1);
    ::tzset();

    struct DateCase {
        std::int64_t unixSeconds;
        const char* date;
    };
    // -1 must round down to the day before, where plain integer division gives day 0. 2000 is a
    // leap year although it is a century, and the 2100 value does not fit in 32 signed bits.
    for (const DateCase& c :
         {DateCase{0, "1970-01-01"}, DateCase{-1, "1969-12-31"}, DateCase{951782400, "2000-02-29"},
          DateCase{kChristmasMidnight - 1, "2025-12-24"}, DateCase{kChristmasMidnight, "2025-12-25"},
          DateCase{4102444800, "2100-01-01"}})
        EXPECT_EQ(Accessor::ShortDateUtc(c.unixSeconds), c.date) << c.unixSeconds;

    LocalHttpServer server(200, "ok");
    // In this zone the two starts fall at 13:59:59 and 14:00:00 on the same local day, December
    // 25. A date taken from local time would not change between them, and the second report would
    // not be sent.
    gNow = kChristmasMidnight - 1;  // 23:59:59 UTC
    StartRun("Android", server.Url("/client/access"));
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    gNow = kChristmasMidnight;  // one second later: a new UTC day
    StartRun("Android", server.Url("/client/access"));
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_NE(server.Requests()[1].body.find("\"accessType\":\"access\""), std::string::npos);

    // An empty TZ is not the same as none, so a variable that was missing is removed again instead
    // of being set to "".
    if (oldTz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(RollcallTest, CustomUserIdIsTheSameInEveryCallAndEveryRun) {
    StartRun("Linux", "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/client/access");
    const std::string first = Rollcall::CustomUserID();
    ASSERT_EQ(first.size(), 32u);
    for (char c : first) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << first;
    gNow += 1000;  // made once: a later clock changes nothing
    EXPECT_EQ(Rollcall::CustomUserID(), first);
    RunFrames(60);
    for (int run = 0; run < 3; ++run) {
        gNow += 86400;
        // Runs 0 and 2 are Linux and run 1 is Android, each a day later, so neither the platform
        // nor the date may lead to a new id.
        StartRun(run % 2 ? "Android" : "Linux", "https://127.0.0.1:1/client/access");
        EXPECT_EQ(Rollcall::CustomUserID(), first) << "run " << run;
    }
    // The clock is by now 260200 s past midnight (1000 + 3 * 86400), yet the id still matches the
    // very first second.
    EXPECT_EQ(first, engine::Md5Hex(e_->platform.DeviceUniqueId() + std::to_string(kChristmasMidnight)));
}

TEST_F(RollcallTest, TrackingDecidesWhetherTheAdvertisingIdIsSent) {
    LocalHttpServer server(200, "ok");
    StartRun("Android", server.Url("/client/access"));
    // A phone's answer, before the platform's own (desktop) answer arrives in the next frame.
    Rollcall::identifier->RequestAdvertisingIDCallback("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    RunFrames(120);
    ASSERT_EQ(server.Requests().size(), 1u) << "a second answer must not send a second report";
    EXPECT_EQ(server.Requests()[0].body,
              ExpectedBody("android", "38400000-8cf0-11bd-b23e-10b96e40000d", "install"));

    // Tracking refused: no advertising id, the other ids still go.
    e_->prefs.DeleteKey(Accessor::LAST_ACCESS);
    StartRun("Android", server.Url("/client/access"));
    Rollcall::identifier->RequestAdvertisingIDCallback("38400000-8cf0-11bd-b23e-10b96e40000d", false,
                                                       "refused");
    RunUntilLogged("[ROLLCALL] SUCCESSFUL: 200");
    ASSERT_EQ(server.Requests().size(), 2u);
    // The id was handed over in the refused answer too; the false flag alone keeps it out of the
    // body.
    EXPECT_EQ(server.Requests()[1].body, ExpectedBody("android", "", "install"));
    EXPECT_EQ(e_->prefs.GetInt("PREF_TRACKING_ENABLED", -1), 0);
}

TEST_F(RollcallTest, StalledOrGarbageServerCostsNoFrame) {
    LocalHttpServer stalled;
    GarbageServer garbage;
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"stalled", stalled.Url("/hang")},
        {"garbage", garbage.Url()},
        {"closed", "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any engine is dropped before its store is deleted, and each case then starts with no
        // saved date, so the HasKey check below speaks for this case alone.
        e_.reset();
        std::filesystem::remove_all(dir_ / "prefs.db");
        StartRun("Linux", c.url);
        constexpr int kFrames = 600;  // 10 s: covers the 2 s timeout and a retry
        // A plain loop instead of RunUntil, which sleeps while a request is out and may stop early
        // on wall time; here exactly 600 frames must run.
        for (int i = 0; i < kFrames; ++i) e_->RunFrame(1.0 / 60.0);
        // The frame loop never waited on the report: every frame ran, each of exactly 1/60 s.
        EXPECT_EQ(e_->time.frameCount, kFrames);
        EXPECT_NEAR(e_->time.realtimeSinceStartup, kFrames / 60.0, 1e-9);
        EXPECT_FALSE(e_->prefs.HasKey(Accessor::LAST_ACCESS)) << "no answer is no success";
        // Shows that a report really was tried, without which the frame checks would prove
        // nothing.
        EXPECT_GE(Rollcall::accessor->attempts, 1);
        EndRun();
    }
}

TEST_F(RollcallTest, ProductionEndpointMustBeHttps) {
    struct UrlCase {
        const char* url;
        bool safe;
    };
    for (const UrlCase& c :
         {UrlCase{"https://rollcall.brinecove.games/client/access", true}, UrlCase{"HTTPS://x/y", true},
          UrlCase{"http://127.0.0.1:8888/client/access", true},
          UrlCase{"http://localhost/client/access", true}, UrlCase{"http://[::1]:9/a", true},
          UrlCase{"http://rollcall.brinecove.games/client/access", false},
          UrlCase{"http://127.example.com/a", false}, UrlCase{"http://127.0.0.1.nip.io/a", false},
          UrlCase{"http://127.0.0.1@evil.example/a", false}, UrlCase{"ftp://x/a", false}, UrlCase{"", false}})
        EXPECT_EQ(Accessor::IsSafeProductionUrl(c.url), c.safe) << c.url;

    // Android is needed here, since StartRun puts only a device's address in the production key.
    // Empty Records mean that no request was made at all, not that one failed.
    StartRun("Android", "http://rollcall.brinecove.games/client/access");
    RunFrames(120);
    EXPECT_EQ(e_->web.Records().size(), 0u) << "a device never posts ids in clear text";
}

TEST_F(RollcallTest, ReferrerKeepsItsSavedNetwork) {
    StartRun("Linux", "http://127.0.0.1:1/client/access");
    Brinecove::Referrer& referrer = *Rollcall::referrer;
    EXPECT_TRUE(referrer.IsReferrerReady()) << "ready at once";
    EXPECT_FALSE(referrer.AlreadyHasReferrer());
    referrer.SetNetwork(std::nullopt);
    EXPECT_FALSE(e_->prefs.HasKey("PREF_REFERRER")) << "no value leaves the store alone";
    referrer.SetNetwork(Brinecove::Network::Other);
    // The enum's number is what lies on disk, so renumbering Network would change the meaning of
    // stores already saved.
    EXPECT_EQ(e_->prefs.GetInt("PREF_REFERRER", 0), 13);
    EXPECT_EQ(referrer.GetNetwork(), Brinecove::Network::Other);
    // 99 stands for no Network value, and reading it must give an empty optional instead of an
    // enum holding an unknown number.
    e_->prefs.SetInt("PREF_REFERRER", 99);
    EXPECT_FALSE(referrer.GetNetwork().has_value()) << "a damaged value reads as none";
}

}  // namespace

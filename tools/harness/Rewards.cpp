// Rewarded videos paying money, over the ad stand-in's fault modes: duplicated, dropped, reordered
// and late notifications, a close before the reward, two requests before one reward. Every show is a
// request whose pay is its own number, so the money says which request each reward went to.
//
//   saltline_rewards [--shows N] [--seed S] [--data-dir DIR] [--modes NAME,NAME...]
//
// Rules: a request is paid at most once; only the latest request of a shown video is ever paid, and
// never one closed before its end; with no drop mode every video watched to its end is paid; money
// equals the sum of the requests paid. One line per broken rule; exit 1 when any broke.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.h"
#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/publisher/ads/AdsManager.h"

namespace {

using harness::GameSession;
using Sets = std::vector<std::pair<std::string, std::string>>;

/// One session of the stand-in per fault mode (its faults are read when the SDK is made). A new
/// contract that pays through a rewarded video (free gold, the doubled purse) runs over the same
/// table with its own request in place of RequestVideo.
struct FaultMode {
    const char* name;
    Sets faults;
    bool drops;  ///< a watched video may go unpaid: the SDK never said it rewarded
};
const std::vector<FaultMode>& FaultModes() {
    static const std::vector<FaultMode> modes = {
        {"clean", {}, false},
        {"duplicated", {{"ads.faults.duplicate", "0.5"}}, false},
        {"dropped", {{"ads.faults.drop", "0.3"}}, true},
        {"reordered", {{"ads.faults.reorder", "true"}, {"ads.faults.duplicate", "0.2"}}, false},
        {"late", {{"ads.faults.lateSeconds", "1.5"}}, false},
        {"late-reward-twice",
         {{"ads.faults.lateSeconds", "2.5"},
          {"ads.faults.duplicate", "0.5"},
          {"ads.faults.events", "receivedReward"}},
         false},
        {"everything",
         {{"ads.faults.duplicate", "0.3"},
          {"ads.faults.drop", "0.1"},
          {"ads.faults.reorder", "true"},
          {"ads.faults.lateSeconds", "0.7"}},
         true},
    };
    return modes;
}

constexpr double kVideoSeconds = 1.0;

struct Tally {
    int shows = 0, watched = 0, closedEarly = 0, doubleRequests = 0, refused = 0;
    int paid = 0, droppedBySdk = 0;
    std::vector<std::string> failures;
};

class RewardRun {
public:
    RewardRun(GameSession& s, std::mt19937_64& rng, const FaultMode& mode, Tally& tally)
        : s_(s), e_(s.engine()), rng_(rng), mode_(mode), t_(tally) {}

    void Run(int shows) {
        Wait(1.0);  // the SDK starts and the first video loads
        for (int i = 0; i < shows; ++i) OneShow();
        Wait(5.0);  // whatever is late arrives
        Settle();
    }

private:
    struct Request {
        int id;
        bool accepted;  ///< a video was shown for it (the manager took the callback)
        bool owed;      ///< the latest accepted request of a video watched to its end
    };

    void Wait(double seconds) {
        const double until = e_.time.unscaledTime + seconds;
        while (e_.time.unscaledTime + 1e-6 < until) s_.Frame();
    }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    /// Asks for a video whose reward pays `id` coins, as AdsManager.ShowRewardedVideo N does, and
    /// remembers which request the pay came from.
    bool RequestVideo(int id) {
        AdsManager* ads = AdsManager::instance;
        const int before = ads->rewardedShows();
        ads->ShowRewardedVideo([this, id] {
            ++paidCount_[static_cast<std::size_t>(id)];
            if (GameManager::instance) GameManager::instance->GetMoney(id);
        });
        return ads->rewardedShows() > before;
    }

    void OneShow() {
        AdsManager* ads = AdsManager::instance;
        double waited = 0;
        while (!ads->IsRewardedReady() && waited < 30.0) {
            Wait(0.1);
            waited += 0.1;
        }
        const double roll = Uniform(0.0, 1.0);
        const bool twice = roll < 0.2;
        const bool early = roll >= 0.2 && roll < 0.45;
        ++t_.shows;
        std::vector<Request> asked;
        asked.push_back({Next(), RequestVideo(nextId_ - 1), false});
        if (twice) {
            ++t_.doubleRequests;
            Wait(Uniform(0.0, 0.3));
            asked.push_back({Next(), RequestVideo(nextId_ - 1), false});
        }
        bool anyShown = false;
        for (const Request& r : asked) anyShown = anyShown || r.accepted;
        if (!anyShown) {
            ++t_.refused;
            for (const Request& r : asked) requests_.push_back(r);
            return;
        }
        // Watched to the end, or closed before it.
        Wait(early ? Uniform(0.05, kVideoSeconds - 0.2) : kVideoSeconds + Uniform(0.05, 0.5));
        for (int i = 0; i < 20 && !s_.Tap("AdCloseButton"); ++i) Wait(0.05);
        (early ? t_.closedEarly : t_.watched) += 1;
        if (!early)
            for (auto it = asked.rbegin(); it != asked.rend(); ++it)
                if (it->accepted) {
                    it->owed = true;  // only the latest request that was taken
                    break;
                }
        for (const Request& r : asked) requests_.push_back(r);
        // A person may start the next video at once, before a late notification of this one arrives.
        Wait(Uniform(0.0, 3.0));
    }

    int Next() {
        paidCount_.push_back(0);
        return nextId_++;
    }

    void Settle() {
        long long expectedMoney = 0;
        for (const Request& r : requests_) {
            const int paid = paidCount_[static_cast<std::size_t>(r.id)];
            t_.paid += paid;
            expectedMoney += static_cast<long long>(paid) * r.id;
            auto fail = [&](const std::string& why) {
                t_.failures.push_back(std::string(mode_.name) + ": request " + std::to_string(r.id) + " " +
                                      why);
            };
            if (paid > 1) fail("paid " + std::to_string(paid) + " times");
            if (paid > 0 && !r.owed)
                fail(r.accepted ? "paid although closed early or superseded" : "paid but never shown");
            if (paid == 0 && r.owed) {
                if (mode_.drops)
                    ++t_.droppedBySdk;
                else
                    fail("watched to its end and never paid");
            }
        }
        const GameManager* gm = GameManager::instance;
        if (gm && gm->Money != expectedMoney + moneyBefore_)
            t_.failures.push_back(std::string(mode_.name) + ": money " + std::to_string(gm->Money) +
                                  " but the rewards paid make " +
                                  std::to_string(expectedMoney + moneyBefore_));
        if (gm && gm->ledgerPaidIn != expectedMoney)
            t_.failures.push_back(std::string(mode_.name) + ": the ledger took " +
                                  std::to_string(gm->ledgerPaidIn) + " in, the rewards paid " +
                                  std::to_string(expectedMoney));
    }

    GameSession& s_;
    engine::Engine& e_;
    std::mt19937_64& rng_;
    const FaultMode& mode_;
    Tally& t_;
    int nextId_ = 1;
    std::vector<int> paidCount_{0};  ///< by request id (0 unused)
    std::vector<Request> requests_;
    long long moneyBefore_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int shows = 10000;
    std::uint64_t seed = 1;
    std::string dataDir = (std::filesystem::temp_directory_path() / "saltline-rewards").string();
    std::string only;  // comma-separated mode names; empty: every mode
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shows" && i + 1 < argc)
            shows = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (arg == "--modes" && i + 1 < argc)
            only = "," + std::string(argv[++i]) + ",";
        else
            shows = -1;
    }
    if (shows <= 0 || shows > 10000000) {
        std::fprintf(
            stderr,
            "usage: saltline_rewards [--shows N (1..10000000)] [--seed S] [--data-dir DIR] [--modes A,B]\n");
        return 2;
    }
    std::mt19937_64 rng(seed);
    Tally total;
    std::vector<FaultMode> modes;
    for (const FaultMode& m : FaultModes())
        if (only.empty() || only.find("," + std::string(m.name) + ",") != std::string::npos)
            modes.push_back(m);
    if (modes.empty()) {
        std::fprintf(stderr, "saltline_rewards: no such mode in '%s'\n", only.c_str());
        return 2;
    }
    const int perMode = (shows + static_cast<int>(modes.size()) - 1) / static_cast<int>(modes.size());
    for (const FaultMode& mode : modes) {
        const std::string dir = dataDir + "/" + mode.name;
        std::filesystem::remove_all(dir);
        GameSession session;
        GameSession::Config config;
        config.seed = seed;
        config.dataDir = dir;
        config.sets = {{"ads.initDelaySeconds", "0.2"},
                       {"ads.rewarded.loadDelaySeconds", "0.2"},
                       {"ads.rewarded.fillRate", "1"},
                       {"ads.rewarded.lengthSeconds", "1"},
                       {"ads.rewarded.closeDelaySeconds", "0"},
                       {"ads.headlessClose", "never"},
                       {"rollcall.developmentUrl", "http://127.0.0.1:9/client/access"}};
        config.sets.insert(config.sets.end(), mode.faults.begin(), mode.faults.end());
        std::string error;
        if (!session.Start(config, error)) {
            std::fprintf(stderr, "saltline_rewards: %s\n", error.c_str());
            return 2;
        }
        Tally tally;
        RewardRun(session, rng, mode, tally).Run(perMode);
        std::printf(
            "rewards %-18s %5d shows: %5d watched, %5d closed early, %4d asked twice, %3d refused, %5d paid, "
            "%4d dropped by the network, %zu failures\n",
            mode.name, tally.shows, tally.watched, tally.closedEarly, tally.doubleRequests, tally.refused,
            tally.paid, tally.droppedBySdk, tally.failures.size());
        total.shows += tally.shows;
        total.paid += tally.paid;
        total.failures.insert(total.failures.end(), tally.failures.begin(), tally.failures.end());
    }
    std::printf("rewards: %d shows simulated, %d paid, %zu paid wrongly or not at all\n", total.shows,
                total.paid, total.failures.size());
    for (std::size_t i = 0; i < total.failures.size() && i < 40; ++i)
        std::printf("FAIL %s\n", total.failures[i].c_str());
    return total.failures.empty() ? 0 : 1;
}

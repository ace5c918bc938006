// Rewarded videos paying money, over the ad stand-in's fault modes: duplicated, dropped, reordered
// and late notifications, a close before the reward, two requests before one reward. Three
// contracts pay through a video, each run over every mode:
//   video      a request of our own whose pay is its number, so the money says which request a
//              reward went to (what AdsManager.ShowRewardedVideo N does);
//   free-gold  the store's gold page and its button (StoreManager.FreeGoldBtn), tapped as a player
//              taps it: 700 to 999 coins a watched video;
//   purse      the time attack's reward panel and its video button (GameManager.TAADBtn): twice the
//              purse. A time attack is started and ended by its countdown and clock fields, which
//              are what a minute of play would bring, so a show costs seconds instead of a minute.
// For the two game contracts the callback the game hands the ad manager is tagged, the moment the
// tap handed it over, with the request it came from, so every reward is traced to its request
// however late or reordered it arrives; the amount it paid is read from the money ledger.
//
//   saltline_rewards [--shows N] [--seed S] [--data-dir DIR] [--modes NAME,...] [--contracts NAME,...]
//
// Rules: a request is paid at most once; only the latest request of a shown video is ever paid, and
// never one closed before its end; with no drop mode every video watched to its end is paid; each
// reward pays its contract's amount; money equals the sum of what was paid. One line per broken
// rule; exit 1 when any broke.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.h"
#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/progress/StoreManager.h"
#include "game/publisher/ads/AdsManager.h"

namespace {

using harness::GameSession;
using Sets = std::vector<std::pair<std::string, std::string>>;

/// One session of the stand-in per fault mode and contract (its faults are read when the SDK is
/// made). A new contract that pays through a rewarded video joins kContracts with its request.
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

enum class Contract { Video, FreeGold, Purse };
struct ContractInfo {
    Contract kind;
    const char* name;
};
constexpr ContractInfo kContracts[] = {
    {Contract::Video, "video"},
    {Contract::FreeGold, "free-gold"},
    {Contract::Purse, "purse"},
};

constexpr double kVideoSeconds = 1.0;
/// The longest a notification is held back in any mode, and a margin.
constexpr double kLateSettleSeconds = 4.0;

struct Tally {
    int shows = 0, watched = 0, closedEarly = 0, doubleRequests = 0, refused = 0;
    int paid = 0, droppedBySdk = 0, plainPurses = 0;
    std::vector<std::string> failures;
};

/// What a game callback is wrapped in once the harness knows which request handed it over.
struct Tagged {
    int id;
    std::function<void()> inner;
    std::function<void(int, std::int64_t)> paid;  ///< the request and what its reward paid
    void operator()() const {
        const GameManager* gm = GameManager::instance;
        const std::int64_t before = gm ? gm->ledgerPaidIn : 0;
        inner();
        paid(id, gm ? gm->ledgerPaidIn - before : 0);
    }
};

class RewardRun {
public:
    RewardRun(GameSession& s, std::mt19937_64& rng, const FaultMode& mode, Contract contract, Tally& tally)
        : s_(s), e_(s.engine()), rng_(rng), mode_(mode), contract_(contract), t_(tally) {}

    void Run(int shows) {
        Wait(1.0);  // the SDK starts and the first video loads
        for (int i = 0; i < shows; ++i) OneShow();
        Wait(5.0);  // whatever is late arrives
        Settle();
    }

private:
    struct Request {
        int id;
        bool accepted;        ///< a video was shown for it (the manager took the callback)
        bool owed;            ///< the latest accepted request of a video watched to its end
        std::int64_t amount;  ///< what its reward must pay (0: any amount free gold pays)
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
            Paid(id, id);
            if (GameManager::instance) GameManager::instance->GetMoney(id);
        });
        return ads->rewardedShows() > before;
    }

    /// A tap on the game's own button for a rewarded video. When the tap handed the ad manager a
    /// new callback (a video was shown for it, or it took the place of the request of the video
    /// on screen), that callback is tagged with request `id`; true then. A second request while
    /// the video is up cannot be a tap (the video covers the button): it is the operation the
    /// button is bound to, as a second tap racing the video's opening reaches it.
    bool RequestByTap(const char* button, const char* operation, bool second, int id) {
        AdsManager* ads = AdsManager::instance;
        if (!(second ? s_.Call(operation) : s_.Tap(button))) return false;
        if (!ads->onRewarded || ads->onRewarded.target<Tagged>()) return false;
        ads->onRewarded =
            Tagged{id, std::move(ads->onRewarded), [this](int i, std::int64_t amount) { Paid(i, amount); }};
        return true;
    }

    bool Ask(int id, bool second) {
        switch (contract_) {
            case Contract::Video:
                return RequestVideo(id);
            case Contract::FreeGold:
                return RequestByTap("FreeGoldButton", "StoreManager.FreeGoldBtn", second, id);
            case Contract::Purse:
                return RequestByTap("TAADButton", "GameManager.TAADBtn", second, id);
        }
        return false;
    }

    void Paid(int id, std::int64_t amount) {
        ++paidCount_[static_cast<std::size_t>(id)];
        paidAmount_[static_cast<std::size_t>(id)] += amount;
        paidTotal_ += amount;
    }

    /// Brings up the screen the contract's button is on: the store's gold page (the money pop-up
    /// of an earlier reward closed), or a time attack's reward panel holding a purse of its own.
    void Prepare() {
        GameManager* gm = GameManager::instance;
        if (contract_ == Contract::FreeGold) {
            if (s_.Tap("GetMoneyOkButton")) Wait(0.2);
            if (!s_.IsActive("FreeGoldButton")) {
                if (!s_.IsActive("StoreCloseButton")) s_.Tap("StoreButton");
                Wait(0.5);
                s_.Tap("TabGOLD");
                Wait(0.2);
            }
        } else if (contract_ == Contract::Purse && gm && !gm->taRewardOpen()) {
            gm->nextTACount = 0.0f;  // the countdown has run out
            WaitFor(2.0, [&] { return gm->isTimeAttack; });
            WaitFor(3.0, [&] { return gm->TACount > 0.0f; });  // past the opening, the clock runs
            purse_ = static_cast<int>(requests_.size() % 5000) + 1;
            gm->AddTAFishImg(0, purse_);  // one fish struck, worth the purse
            gm->TACount = 0.0f;           // and the clock runs out
            WaitFor(2.0, [&] { return gm->taRewardOpen() && s_.IsActive("TAADButton"); });
        }
    }

    /// After a show of the purse: a reward that is owed has had time to arrive; a panel still open
    /// (a video closed early, or a reward the network dropped) is taken plainly, as a player would.
    /// With nothing owed there is nothing to wait for: a reward that came anyway would still be
    /// traced to its request and fail the run, whether or not it found the panel open.
    void SettlePurse(bool owed) {
        GameManager* gm = GameManager::instance;
        if (!gm) return;
        if (owed) WaitFor(kLateSettleSeconds, [&] { return !gm->taRewardOpen(); });
        if (!gm->taRewardOpen()) return;
        const std::int64_t before = gm->ledgerPaidIn;
        if (s_.Tap("TAGetMoneyButton")) {
            ++t_.plainPurses;
            const std::int64_t paid = gm->ledgerPaidIn - before;
            paidTotal_ += paid;
            if (paid != purse_)
                t_.failures.push_back(std::string(mode_.name) + ": the plain purse paid " +
                                      std::to_string(paid) + " for a purse of " + std::to_string(purse_));
        }
        Wait(0.3);
    }

    template <typename Ready>
    bool WaitFor(double seconds, Ready ready) {
        const double until = e_.time.unscaledTime + seconds;
        while (!ready()) {
            if (e_.time.unscaledTime >= until) return false;
            s_.Frame();
        }
        return true;
    }

    void OneShow() {
        AdsManager* ads = AdsManager::instance;
        double waited = 0;
        while (!ads->IsRewardedReady() && waited < 30.0) {
            Wait(0.1);
            waited += 0.1;
        }
        Prepare();
        const double roll = Uniform(0.0, 1.0);
        const bool twice = roll < 0.2;
        const bool early = roll >= 0.2 && roll < 0.45;
        ++t_.shows;
        const std::int64_t amount = contract_ == Contract::Purse ? 2LL * purse_ : 0;
        std::vector<Request> asked;
        asked.push_back(
            {Next(), Ask(nextId_ - 1, false), false, contract_ == Contract::Video ? nextId_ - 1 : amount});
        if (twice) {
            ++t_.doubleRequests;
            Wait(Uniform(0.0, 0.3));
            asked.push_back(
                {Next(), Ask(nextId_ - 1, true), false, contract_ == Contract::Video ? nextId_ - 1 : amount});
        }
        bool anyShown = false;
        for (const Request& r : asked) anyShown = anyShown || r.accepted;
        if (!anyShown) {
            ++t_.refused;
            for (const Request& r : asked) requests_.push_back(r);
            if (contract_ == Contract::Purse) SettlePurse(false);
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
        if (contract_ == Contract::Purse) {
            SettlePurse(!early);  // one panel, one purse: the next show opens the next panel
            return;
        }
        // A person may start the next video at once, before a late notification of this one arrives.
        Wait(Uniform(0.0, 3.0));
    }

    int Next() {
        paidCount_.push_back(0);
        paidAmount_.push_back(0);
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
            // What the reward paid: the contract's amount, once.
            const std::int64_t got = paidAmount_[static_cast<std::size_t>(r.id)];
            if (paid == 1 && contract_ == Contract::FreeGold &&
                (got < StoreManager::kFreeGoldMin || got > StoreManager::kFreeGoldMax))
                fail("paid " + std::to_string(got) + " of free gold");
            if (paid == 1 && contract_ != Contract::FreeGold && got != r.amount)
                fail("paid " + std::to_string(got) + " instead of " + std::to_string(r.amount));
        }
        if (contract_ != Contract::Video) expectedMoney = paidTotal_;
        const GameManager* gm = GameManager::instance;
        if (gm && gm->Money != expectedMoney + moneyBefore_)
            t_.failures.push_back(std::string(mode_.name) + ": money " + std::to_string(gm->Money) +
                                  " but the rewards paid make " +
                                  std::to_string(expectedMoney + moneyBefore_));
        if (gm && (gm->ledgerPaidIn != expectedMoney || gm->ledgerSpent != 0))
            t_.failures.push_back(std::string(mode_.name) + ": the ledger took " +
                                  std::to_string(gm->ledgerPaidIn) + " in and " +
                                  std::to_string(gm->ledgerSpent) + " out, the rewards paid " +
                                  std::to_string(expectedMoney));
    }

    GameSession& s_;
    engine::Engine& e_;
    std::mt19937_64& rng_;
    const FaultMode& mode_;
    Contract contract_;
    Tally& t_;
    int nextId_ = 1;
    int purse_ = 0;                            ///< the purse of the reward panel open now
    std::int64_t paidTotal_ = 0;               ///< every coin the contract paid: rewards and plain purses
    std::vector<int> paidCount_{0};            ///< by request id (0 unused)
    std::vector<std::int64_t> paidAmount_{0};  ///< what each request's rewards paid, by id
    std::vector<Request> requests_;
    long long moneyBefore_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int shows = 10000;
    std::uint64_t seed = 1;
    std::string dataDir = (std::filesystem::temp_directory_path() / "saltline-rewards").string();
    std::string only;       // comma-separated mode names; empty: every mode
    std::string contracts;  // comma-separated contract names; empty: every contract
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
        else if (arg == "--contracts" && i + 1 < argc)
            contracts = "," + std::string(argv[++i]) + ",";
        else
            shows = -1;
    }
    if (shows <= 0 || shows > 10000000) {
        std::fprintf(
            stderr,
            "usage: saltline_rewards [--shows N (1..10000000)] [--seed S] [--data-dir DIR] [--modes A,B] "
            "[--contracts video,free-gold,purse]\n");
        return 2;
    }
    std::mt19937_64 rng(seed);
    Tally total;
    std::vector<FaultMode> modes;
    for (const FaultMode& m : FaultModes())
        if (only.empty() || only.find("," + std::string(m.name) + ",") != std::string::npos)
            modes.push_back(m);
    std::vector<ContractInfo> chosen;
    for (const ContractInfo& c : kContracts)
        if (contracts.empty() || contracts.find("," + std::string(c.name) + ",") != std::string::npos)
            chosen.push_back(c);
    if (modes.empty() || chosen.empty()) {
        std::fprintf(stderr, "saltline_rewards: no such mode in '%s' or contract in '%s'\n", only.c_str(),
                     contracts.c_str());
        return 2;
    }
    const int runs = static_cast<int>(modes.size() * chosen.size());
    const int perRun = (shows + runs - 1) / runs;
    for (const ContractInfo& contract : chosen) {
        for (const FaultMode& mode : modes) {
            const std::string dir = dataDir + "/" + contract.name + "-" + mode.name;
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
            RewardRun(session, rng, mode, contract.kind, tally).Run(perRun);
            std::printf(
                "rewards %-9s %-18s %5d shows: %5d watched, %5d closed early, %4d asked twice, %3d refused, "
                "%5d "
                "paid, %4d dropped by the network, %4d purses taken plainly, %zu failures\n",
                contract.name, mode.name, tally.shows, tally.watched, tally.closedEarly, tally.doubleRequests,
                tally.refused, tally.paid, tally.droppedBySdk, tally.plainPurses, tally.failures.size());
            std::fflush(stdout);
            total.shows += tally.shows;
            total.paid += tally.paid;
            for (const std::string& f : tally.failures)
                total.failures.push_back(std::string(contract.name) + " " + f);
        }
    }
    std::printf("rewards: %d shows simulated, %d paid, %zu paid wrongly or not at all\n", total.shows,
                total.paid, total.failures.size());
    for (std::size_t i = 0; i < total.failures.size() && i < 40; ++i)
        std::printf("FAIL %s\n", total.failures[i].c_str());
    return total.failures.empty() ? 0 : 1;
}

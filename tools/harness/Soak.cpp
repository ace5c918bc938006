// The soak: a seeded player bot plays the headless game for a length of game time through the
// pointer and button paths a person uses, and every minute of game time checks from inside the
// game that the money, the pool, the live counters and the log are as they must be and that
// resident memory stays flat. One line per broken rule; exit 1 when any broke.
//
//   saltline_soak [--seed N] [--minutes M] [--data-dir DIR] [--verbose]
//
// The bot's choices come from its own generator seeded with N, never from the game's source, so the
// same seed plays the same session and a bot change never shifts the sea a seed makes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "GameSession.h"
#include "Invariants.h"
#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/publisher/ads/AdsManager.h"

namespace {

using harness::GameSession;

/// Warning and error lines a healthy session may log, by a part of their text. Everything else a
/// session logs at those levels is a failure of the soak.
constexpr std::string_view kExpectedLog[] = {
    // The daily access report has no server to reach during a soak.
    "/client/access failed",
    "[ROLLCALL] ERROR",
};

/// Resident memory may grow by this much after the warm-up minute before it counts as not flat.
constexpr std::int64_t kMemoryAllowanceBytes = 8 * 1024 * 1024;
constexpr double kCheckEverySeconds = 60.0;

// Under AddressSanitizer freed memory waits in a quarantine, so resident memory grows by design;
// the sanitizer build checks everything else and leaves memory to the release build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckMemory = false;
#else
constexpr bool kCheckMemory = true;
#endif
#else
constexpr bool kCheckMemory = true;
#endif

class Bot;
void TakePurse(Bot& bot);

class Bot {
public:
    Bot(GameSession& session, std::uint64_t seed, double seconds, bool verbose)
        : s_(session),
          e_(session.engine()),
          rng_(seed * 0x9E3779B97F4A7C15ULL + 0x50AC),
          end_(seconds),
          verbose_(verbose) {}

    bool Done() const { return e_.time.unscaledTime >= end_; }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int Int(int lo, int hiIncluded) { return std::uniform_int_distribution<int>(lo, hiIncluded)(rng_); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

    /// Runs frames for `seconds` of frame time, checking at every minute boundary on the way.
    void Wait(double seconds) {
        const double until = e_.time.unscaledTime + seconds;
        while (e_.time.unscaledTime + 1e-6 < until && !Done()) Frame();
    }
    /// Runs frames until `ready` holds or `seconds` pass; true when it held.
    template <typename Ready>
    bool WaitFor(double seconds, Ready ready) {
        const double until = e_.time.unscaledTime + seconds;
        while (!ready()) {
            if (e_.time.unscaledTime >= until || Done()) return false;
            Frame();
        }
        return true;
    }

    GameSession& session() { return s_; }
    engine::Engine& engine() { return e_; }

    /// Closes whatever stands between the player and the sea, as a person would: a full-screen ad
    /// once its close control shows, the money and target-clear panels, a fish card, the book and
    /// the store left open, and the time attack's reward panel (its purse taken).
    void ClearTheWay() {
        for (int guard = 0; guard < 8 && !Done(); ++guard) {
            if (s_.Tap("AdCloseButton") || s_.Tap("TargetClearOkButton") || s_.Tap("GetMoneyOkButton") ||
                s_.Tap("InformationOkButton") || s_.Tap("BookCloseButton") || s_.Tap("StoreCloseButton")) {
                Wait(0.3);
                continue;
            }
            if (!ShowingFullScreen() && s_.IsActive("TAGetMoneyButton")) {
                TakePurse(*this);
                continue;
            }
            if (ShowingFullScreen()) {
                Wait(0.5);  // the close control is not shown yet
                continue;
            }
            return;
        }
    }
    bool ShowingFullScreen() const { return s_.ObjectActive("AdOverlay"); }

    void Count(const char* action) { ++actions_[action]; }

    /// The report's figures.
    std::map<std::string, int> actions_;
    std::vector<std::string> failures;
    int checks = 0;
    int checksHeld = 0;  ///< checks at which every rule held
    std::int64_t frames = 0;
    std::int64_t rssBaseline = 0, rssFirst = 0, rssLast = 0, rssMax = 0;
    harness::Invariants invariants;

private:
    void Frame() {
        s_.Frame();
        ++frames;
        if (e_.time.unscaledTime + 1e-9 >= nextCheck_) {
            nextCheck_ += kCheckEverySeconds;
            CheckNow();
        }
    }

    void CheckNow() {
        ++checks;
        const int before = static_cast<int>(failures.size());
        std::vector<std::string> found;
        invariants.Check(e_, found);
        // Log lines at warning or error that no table entry expects.
        const auto& lines = e_.log.Lines();
        for (; logSeen_ < lines.size(); ++logSeen_) {
            const engine::LogLine& line = lines[logSeen_];
            if (line.level == engine::LogLevel::Info) continue;
            const bool expected =
                std::any_of(std::begin(kExpectedLog), std::end(kExpectedLog),
                            [&](std::string_view part) { return line.text.find(part) != std::string::npos; });
            if (!expected) found.push_back(std::string("unexpected log line: ") + line.text);
        }
        const std::int64_t rss = harness::ResidentBytes();
        if (checks == 1) rssFirst = rss;
        if (checks == 2) rssBaseline = rss;  // after a minute of warm-up: caches and pools are full
        rssLast = rss;
        rssMax = std::max(rssMax, rss);
        if (kCheckMemory && checks > 2 && rss - rssBaseline > kMemoryAllowanceBytes)
            found.push_back("resident memory grew from " + std::to_string(rssBaseline >> 10) + " KiB to " +
                            std::to_string(rss >> 10) + " KiB");
        const int minute = static_cast<int>(e_.time.unscaledTime / 60.0 + 0.5);
        for (const std::string& f : found) failures.push_back("minute " + std::to_string(minute) + ": " + f);
        if (static_cast<int>(failures.size()) == before) ++checksHeld;
        if (verbose_)
            std::fprintf(stderr, "minute %d: money %d, rss %lld KiB, %zu failures\n", minute,
                         GameManager::instance ? GameManager::instance->Money : -1,
                         static_cast<long long>(rss >> 10), failures.size());
    }

    GameSession& s_;
    engine::Engine& e_;
    std::mt19937_64 rng_;
    double end_;
    bool verbose_;
    double nextCheck_ = kCheckEverySeconds;
    std::size_t logSeen_ = 0;
};

// ---- What the bot does: one function a thing a person does ----

/// Aim, charge, fire; reel in; sell the catch or use it as bait; clear the target when it asks.
void Shoot(Bot& bot) {
    GameSession& s = bot.session();
    float x = 0, y = 0;
    if (!s.IsActive("AimHint") || !s.Centre("AimHint", x, y)) return bot.Wait(0.5);
    bot.Count("shoot");
    s.Down(x, y);
    // Up to about 30 degrees either way.
    s.Move(x + static_cast<float>(bot.Uniform(-140.0, 140.0)),
           y - static_cast<float>(bot.Uniform(10.0, 80.0)));
    bot.Wait(bot.Uniform(0.05, 1.3));
    s.Up(x, y - 40.0f);
    bot.Wait(bot.Uniform(0.4, 2.5));
    // Reel in, now or once the harpoon hangs on its rope.
    bot.WaitFor(3.0, [&] { return s.Tap("GetHarpoonBtn") || s.Tap("ReelButton"); });
    if (bot.WaitFor(5.0, [&] { return s.IsActive("SellButton") && s.IsActive("BaitButton"); })) {
        bot.Wait(bot.Uniform(0.2, 1.5));  // a person reads the catch first
        const bool bait = bot.Chance(0.3);
        bot.Count(bait ? "bait" : "sell");
        s.Tap(bait ? "BaitButton" : "SellButton");
        bot.Wait(0.6);
    }
    bot.ClearTheWay();
}

/// Touch the pad and drag far up: the aim is cancelled.
void CancelAim(Bot& bot) {
    GameSession& s = bot.session();
    float x = 0, y = 0;
    if (!s.IsActive("AimHint") || !s.Centre("AimHint", x, y)) return bot.Wait(0.5);
    bot.Count("cancel");
    s.Down(x, y);
    bot.Wait(bot.Uniform(0.1, 0.6));
    s.Move(x, y + 900.0f);
    bot.Wait(0.1);
    s.Up(x, y + 900.0f);
    bot.Wait(0.3);
}

/// Open the settings, flip the switches a few times, close them.
void Settings(Bot& bot) {
    GameSession& s = bot.session();
    if (!s.Tap("SettingButton")) return bot.Wait(0.5);
    bot.Count("settings");
    bot.Wait(0.3);
    for (int i = bot.Int(0, 4); i > 0; --i) {
        s.Tap(bot.Chance(0.5) ? "SoundSwitch" : "VibrationSwitch");
        bot.Wait(bot.Uniform(0.1, 0.5));
    }
    s.Tap("SettingCloseButton");
    bot.Wait(0.3);
}

/// A full-screen video on screen: watched to its end (the stand-in closes it after its length) or
/// closed early with its close control.
void WatchOrClose(Bot& bot, bool watch) {
    GameSession& s = bot.session();
    bot.Wait(watch ? 16.0 : bot.Uniform(0.5, 10.0));
    bot.WaitFor(6.0, [&] { return s.Tap("AdCloseButton") || !bot.ShowingFullScreen(); });
    bot.Wait(0.5);
}

/// Opens the store with its button; false when the button is not on screen.
bool OpenStore(Bot& bot) {
    GameSession& s = bot.session();
    if (!s.Tap("StoreButton")) return false;
    bot.Wait(bot.Uniform(0.3, 0.9));  // the panel's opening
    return s.IsActive("StoreCloseButton");
}
void CloseStore(Bot& bot) {
    bot.session().Tap("StoreCloseButton");
    bot.Wait(0.3);
}

/// Free gold: the store's gold page, its button, the rewarded video watched or closed early, and
/// the money pop-up that a watched one brings.
void FreeGold(Bot& bot, bool watch) {
    GameSession& s = bot.session();
    if (!OpenStore(bot)) return bot.Wait(0.5);
    s.Tap("TabGOLD");
    bot.Wait(0.3);
    const int shows = AdsManager::instance ? AdsManager::instance->rewardedShows() : 0;
    s.Tap("FreeGoldButton");
    bot.Wait(0.2);
    if (AdsManager::instance && AdsManager::instance->rewardedShows() > shows) {
        bot.Count(watch ? "free-gold-watched" : "free-gold-closed-early");
        WatchOrClose(bot, watch);
    } else {
        bot.Count("free-gold-no-video");  // none loaded yet: the tap shows nothing and pays nothing
    }
    bot.WaitFor(1.0, [&] { return s.Tap("GetMoneyOkButton"); });
    bot.Wait(0.3);
    CloseStore(bot);
}
void WatchVideo(Bot& bot) {
    FreeGold(bot, true);
}
void CloseVideoEarly(Bot& bot) {
    FreeGold(bot, false);
}

/// Shopping: the store opened with its button, a few pages, and on each a tap on one of its buttons
/// that is on screen (buy, equip, the distance upgrade, the guide line's switch). A button the
/// money does not cover is tapped too: the purchase must be refused and change nothing. The harpoon
/// list is dragged now and then, so the cards below the fold are reached as a person reaches them.
void Shop(Bot& bot) {
    static constexpr const char* kItems[] = {"BaitBuy2", "BaitBuy3", "BaitBuy4", "BaitBuy5",
                                             "GuideBuy", "GuideOn",  "GuideOff"};
    static constexpr const char* kHarpoons[] = {
        "DistanceUpgradeButton", "DistanceUpgradeButton", "HarpoonBuy02",   "HarpoonBuy03",
        "HarpoonBuy04",          "HarpoonBuy05",          "HarpoonEquip01", "HarpoonEquip02",
        "HarpoonEquip03",        "HarpoonEquip04",        "HarpoonEquip05"};
    static constexpr const char* kBoats[] = {"BoatBuy02",   "BoatBuy03",   "BoatBuy04",
                                             "BoatBuy05",   "BoatEquip01", "BoatEquip02",
                                             "BoatEquip03", "BoatEquip04", "BoatEquip05"};
    GameSession& s = bot.session();
    if (!OpenStore(bot)) return bot.Wait(0.5);
    bot.Count("store");
    for (int visits = bot.Int(1, 3); visits > 0 && !bot.Done(); --visits) {
        const int page = bot.Int(0, 2);
        s.Tap(page == 0 ? "TabITEMS" : page == 1 ? "TabHARPOONS" : "TabBOATS");
        bot.Wait(bot.Uniform(0.2, 0.6));
        if (page == 1 && bot.Chance(0.4)) {
            // Scroll the harpoon list: a drag on it, up or down.
            float x = 0, y = 0;
            if (s.Centre("HarpoonScrollRect", x, y)) {
                const float dy = static_cast<float>(bot.Uniform(-400.0, 400.0));
                s.Down(x, y);
                for (int i = 1; i <= 6; ++i) {
                    s.Move(x, y + dy * static_cast<float>(i) / 6.0f);
                    bot.Wait(1.0 / 60.0);
                }
                s.Up(x, y + dy);
                bot.Wait(0.5);
            }
        }
        const char* const* names = page == 0 ? kItems : page == 1 ? kHarpoons : kBoats;
        const int count = page == 0   ? static_cast<int>(std::size(kItems))
                          : page == 1 ? static_cast<int>(std::size(kHarpoons))
                                      : static_cast<int>(std::size(kBoats));
        if (s.Tap(names[bot.Int(0, count - 1)])) {
            bot.Count(page == 0 ? "store-items" : page == 1 ? "store-harpoons" : "store-boats");
            bot.Wait(bot.Uniform(0.3, 1.0));  // the coin counter counts down
        }
    }
    CloseStore(bot);
}

/// The fish book: opened with its button, an entry or two looked at (a caught one opens its card),
/// closed.
void Book(Bot& bot) {
    GameSession& s = bot.session();
    if (!s.Tap("BookButton")) return bot.Wait(0.5);
    bot.Count("book");
    bot.Wait(bot.Uniform(0.3, 1.0));
    for (int looks = bot.Int(0, 2); looks > 0; --looks) {
        const int entries = s.ActiveCount("BookFish");
        if (entries == 0) break;
        s.TapNth("BookFish", bot.Int(0, entries - 1));
        bot.Wait(bot.Uniform(0.3, 1.2));
        if (s.Tap("InformationOkButton")) bot.Wait(0.3);
    }
    s.Tap("BookCloseButton");
    bot.Wait(0.3);
}

/// The time attack's reward panel: the purse taken plainly, or doubled through a rewarded video
/// watched to its end; a video closed early pays nothing and leaves the panel to the plain button.
void TakePurse(Bot& bot) {
    GameSession& s = bot.session();
    const bool doubled = bot.Chance(0.6) && AdsManager::instance && AdsManager::instance->IsRewardedReady();
    if (doubled && s.IsActive("TAADButton")) {
        const bool watch = bot.Chance(0.7);
        bot.Count(watch ? "purse-doubled-watched" : "purse-doubled-closed-early");
        s.Tap("TAADButton");
        bot.Wait(0.2);
        WatchOrClose(bot, watch);
        if (!GameManager::instance || !GameManager::instance->taRewardOpen()) return;
    }
    if (s.Tap("TAGetMoneyButton")) {
        bot.Count("purse-plain");
        bot.Wait(0.5);
    }
}

/// A time attack runs: the bot shoots until it ends (its clock or 50 strikes); the purse is taken
/// by ClearTheWay, as every panel in the way.
void PlayTimeAttack(Bot& bot) {
    bot.Count("time-attack");
    while (!bot.Done() && GameManager::instance && GameManager::instance->isTimeAttack) Shoot(bot);
    bot.WaitFor(3.0, [&] { return bot.session().IsActive("TAGetMoneyButton"); });
}

void Idle(Bot& bot) {
    bot.Count("idle");
    bot.Wait(bot.Uniform(0.5, 8.0));
}

struct BotAction {
    const char* name;
    int weight;  ///< relative chance of being picked
    void (*run)(Bot&);
};

/// What the bot may do next. A new screen joins with one entry here, and ClearTheWay learns its close
/// button. Time attacks are not picked: their countdown starts them, and the main loop plays one
/// whenever it runs.
constexpr BotAction kActions[] = {
    {"shoot", 70, Shoot},
    {"cancel", 4, CancelAim},
    {"settings", 4, Settings},
    {"free-gold", 3, WatchVideo},
    {"close-early", 2, CloseVideoEarly},
    {"idle", 5, Idle},
    {"store", 6, Shop},
    {"book", 3, Book},
};

const BotAction& Pick(Bot& bot) {
    int total = 0;
    for (const BotAction& a : kActions) total += a.weight;
    int roll = bot.Int(0, total - 1);
    for (const BotAction& a : kActions) {
        if (roll < a.weight) return a;
        roll -= a.weight;
    }
    return kActions[0];
}

bool ParseArgs(int argc, char** argv, std::uint64_t& seed, double& minutes, std::string& dataDir,
               bool& verbose) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], &end, 10);
            if (*end) return false;
        } else if (arg == "--minutes" && hasValue) {
            minutes = std::strtod(argv[++i], &end);
            if (*end || !(minutes > 0.0 && minutes <= 24 * 60)) return false;
        } else if (arg == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    double minutes = 10.0;
    std::string dataDir;
    bool verbose = false;
    if (!ParseArgs(argc, argv, seed, minutes, dataDir, verbose)) {
        std::fprintf(
            stderr,
            "usage: saltline_soak [--seed N] [--minutes M (0 < M <= 1440)] [--data-dir DIR] [--verbose]\n");
        return 2;
    }
    if (dataDir.empty())
        dataDir =
            (std::filesystem::temp_directory_path() / ("saltline-soak-" + std::to_string(seed))).string();
    std::filesystem::remove_all(dataDir);  // a fresh installation: the ledger opens at 0

    const auto wallStart = std::chrono::steady_clock::now();
    GameSession session;
    GameSession::Config config;
    config.seed = seed;
    config.dataDir = dataDir;
    std::string error;
    if (!session.Start(config, error)) {
        std::fprintf(stderr, "saltline_soak: %s\n", error.c_str());
        return 2;
    }
    Bot bot(session, seed, minutes * 60.0, verbose);
    bot.invariants.Begin(session.engine(), 0);
    bot.Wait(4.5);  // the opening: the UI shows once the camera has moved in
    while (!bot.Done()) {
        bot.ClearTheWay();
        if (GameManager::instance && GameManager::instance->isTimeAttack)
            PlayTimeAttack(bot);
        else
            Pick(bot).run(bot);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const GameManager* gm = GameManager::instance;
    std::printf(
        "soak seed %llu: %.1f min of game time, %lld frames in %.1f s, %d of %d checks held, %zu failures\n",
        static_cast<unsigned long long>(seed), minutes, static_cast<long long>(bot.frames), wall,
        bot.checksHeld, bot.checks, bot.failures.size());
    std::printf("  money %d (paid in %lld, spent %lld); rewards paid %d\n", gm ? gm->Money : -1,
                gm ? static_cast<long long>(gm->ledgerPaidIn) : 0LL,
                gm ? static_cast<long long>(gm->ledgerSpent) : 0LL,
                AdsManager::instance ? AdsManager::instance->rewardsPaid() : -1);
    std::printf(
        "  resident memory: %lld KiB at minute 1, %lld KiB at minute 2, %lld KiB at the end, %lld KiB at "
        "most\n",
        static_cast<long long>(bot.rssFirst >> 10), static_cast<long long>(bot.rssBaseline >> 10),
        static_cast<long long>(bot.rssLast >> 10), static_cast<long long>(bot.rssMax >> 10));
    std::printf("  actions:");
    for (const auto& [name, n] : bot.actions_) std::printf(" %s %d", name.c_str(), n);
    std::printf("\n");
    constexpr std::size_t kShown = 40;
    for (std::size_t i = 0; i < bot.failures.size() && i < kShown; ++i)
        std::printf("FAIL %s\n", bot.failures[i].c_str());
    if (bot.failures.size() > kShown) std::printf("FAIL ... and %zu more\n", bot.failures.size() - kShown);
    return bot.failures.empty() ? 0 : 1;
}

#pragma once
// Our own ad mediation: it behaves like the vendor's kind without a network. Initialisation and
// loads complete after configured delays, loads fill at a configured rate (drawn from the engine's
// seeded Random, so a seeded run fills the same way every time), and a shown interstitial or
// rewarded video is a full-screen house ad for one of the publisher's other games, made of engine
// UI objects on a top canvas of the active scene. The banner is a strip at the bottom centre.
//
// Every value comes from the "ads" section of the settings, read when the SDK is made (see
// assets/settings.json). Times are real (unscaled) seconds: an SDK does not slow with the game.
//
// Notifications wait in a queue with the time they are due and are handed over after LateUpdate
// (a frame system), never inside a call. Test-only fault modes bend that queue (ads.faults):
// "duplicate" and "drop" are chances 0..1, "reorder" hands each frame's batch over back to front,
// "lateSeconds" holds notifications back, and "events" (a list, or one comma-separated text such
// as "receivedReward,hidden") limits them to some events; empty means every event.
//
// Closing: the close button is the UI object "AdCloseButton" (a scenario can `tap` it once it
// shows); the operations "AdMediation.CloseAd" and "AdMediation.ClickAd" do the same from a
// script's `call`. Headless, an ad closes itself after its length, or at once
// (ads.headlessClose = "atOnce", counted as fully watched), or never ("never").

#include <array>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/random/Random.h"
#include "engine/render/Picture.h"
#include "sdk/ads/AdMediation.h"

namespace engine {
class Engine;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace sdk::ads {

class AdOverlayAnchor;

class StandInAdMediation final : public AdMediation, public engine::FrameSystem {
public:
    /// One of the publisher's other games, advertised by the house ads.
    struct HouseGame {
        const char* title;
        const char* tagline;
        const char* storeUrl;
    };
    static constexpr int kHouseGameCount = 3;
    static const std::array<HouseGame, kHouseGameCount>& HouseGames();

    /// The longest an interstitial keeps its close control hidden, whatever the settings say.
    static constexpr double kMaxCloseDelaySeconds = 5.0;
    /// Touch targets in reference units; 48 dp is about 131 of them on a 5-inch phone.
    static constexpr float kCloseButtonSide = 168.0f;
    static constexpr float kBannerWidth = 960.0f;
    static constexpr float kBannerHeight = 150.0f;
    static constexpr int kOverlayOrder = 10000;  ///< above every canvas of the game
    static constexpr int kBannerOrder = 9000;

    /// Reads the "ads" settings, registers as a frame system and the two operations.
    explicit StandInAdMediation(engine::Engine& engine);
    ~StandInAdMediation() override;
    StandInAdMediation(const StandInAdMediation&) = delete;
    StandInAdMediation& operator=(const StandInAdMediation&) = delete;

    void SetSdkKey(std::string_view key) override;
    void SetUserId(std::string_view userId) override;
    void SetHasUserConsent(bool consent) override { consent_ = consent; }
    void SetIsAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }
    void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }

    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    int SubscribeInitialized(InitHandler handler) override;
    int Subscribe(AdFormat format, AdEvent event, Handler handler) override;
    void Unsubscribe(int id) override;

    void Load(AdFormat format, std::string_view adUnitId) override;
    bool IsReady(AdFormat format, std::string_view adUnitId) const override;
    std::string Show(AdFormat format, std::string_view adUnitId, std::string_view placement = "") override;

    void CreateBanner(std::string_view adUnitId) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;

    // Control of the stand-in itself (tests, scene operations).
    /// The next `count` loads of `format` fail with InternalError (on top of the settings' count).
    void ForceLoadFailures(AdFormat format, int count);
    /// The next `count` shows of `format` fail to display.
    void ForceDisplayFailures(AdFormat format, int count);
    /// The user presses the close control; ignored while it is not yet shown or nothing shows.
    void PressClose();
    /// The user taps the ad itself: a click, and the advertised game's store page opens.
    void PressAd();

    /// The full-screen ad on screen, if any.
    bool showingFullScreen() const { return showing_ != nullptr; }
    bool closeControlShown() const;
    bool bannerVisible() const;
    /// Notifications queued and not yet delivered, all formats.
    std::size_t pendingCount() const { return pending_.size(); }
    /// Notification slots and subscription slots made with the SDK; more are made only past these.
    static constexpr std::size_t kNoteRoom = 64;
    static constexpr std::size_t kSubscriptionRoom = 64;
    /// Bytes each text of a notification slot (ad unit id, network, placement, ...) has room for.
    static constexpr std::size_t kTextRoom = 64;
    /// State for the dump: initialisation, and per format loaded, shows and pending callbacks.
    nlohmann::json ToJson() const;

    void AfterLateUpdate() override;

private:
    struct FormatConfig {
        double loadDelay = 1.0;
        double fillRate = 1.0;
        double revenue = 0.0;
        double lengthSeconds = 0.0;    ///< full-screen formats: how long the ad runs
        double closeDelay = 0.0;       ///< full-screen formats: when the close control appears
        double refreshSeconds = 30.0;  ///< banner: a new impression this often while shown
        int forcedLoadFailures = 0;
        int forcedDisplayFailures = 0;
        std::string rewardLabel;
        int rewardAmount = 0;
    };
    struct FormatState {
        FormatConfig config;
        std::string adUnitId;
        bool loading = false;
        bool loaded = false;
        double loadDoneAt = 0.0;
        int loads = 0;
        int shows = 0;
        int failedLoads = 0;
        std::string network;  ///< of the loaded ad
        int game = 0;         ///< house game of the loaded ad
        // Full-screen showing state.
        std::string placement;
        std::string impression;  ///< the current (or last) showing's id
        double shownFor = 0.0;
        bool rewardSent = false;
        // Banner.
        bool created = false;
        bool visible = false;
        bool wantVisible = false;
        double sinceImpression = 0.0;
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        AdNotification note;
    };
    struct Subscription {
        int id = 0;
        AdFormat format = AdFormat::Interstitial;
        AdEvent event = AdEvent::Loaded;
        Handler handler;
        bool live = false;  ///< cleared by Unsubscribe; the handler goes only when no call runs
    };
    enum class HeadlessClose { AfterLength, AtOnce, Never };

    FormatState& state(AdFormat f) { return formats_[static_cast<std::size_t>(f)]; }
    const FormatState& state(AdFormat f) const { return formats_[static_cast<std::size_t>(f)]; }
    double Now() const;
    /// True with probability `rate`; certain outcomes draw nothing.
    bool Draw(double rate);
    void ReadSettings();
    /// Queues a notification due after `delay`, through the fault modes.
    void Queue(AdFormat format, AdEvent event, double delay = 0.0, AdErrorCode error = AdErrorCode::None);
    /// Writes what the notification says about the ad into `info`, reusing its texts' room.
    void InfoFor(AdFormat format, bool withRevenue, AdInfo& info) const;
    /// A free notification slot (a new one only when all kNoteRoom are queued).
    std::size_t TakeNoteSlot();
    /// Drops unsubscribed slots, keeping the order of the rest; never while a handler runs.
    void CompactSubscriptions();
    void StartLoad(AdFormat format);
    void FinishLoad(AdFormat format);
    void Close(bool watchedFully);
    void ImpressBanner();
    void ImpressBannerUi();  ///< the strip on screen with the loaded ad
    void Deliver(const AdNotification& note);

    // The UI over the game.
    void EnsureOverlay();
    void EnsureBanner();
    void ShowOverlay(AdFormat format);
    void UpdateOverlay();
    void PaintPictures();

    engine::Engine& engine_;
    /// The ad networks' own luck: fills and misses never take a number from the game's sequence,
    /// so the sea a seed makes does not depend on how the ads went.
    int impressions_ = 0;  ///< full-screen showings so far, for their ids
    engine::Random fillRandom_;
    std::array<FormatState, 3> formats_;
    FormatState* showing_ = nullptr;
    AdFormat showingFormat_ = AdFormat::Interstitial;

    std::string sdkKey_;
    std::string userId_;
    bool consent_ = false;
    bool ageRestricted_ = false;
    bool doNotSell_ = false;
    bool initStarted_ = false;
    bool initialized_ = false;
    double initDelay_ = 1.0;
    double initDoneAt_ = 0.0;
    HeadlessClose headlessClose_ = HeadlessClose::AfterLength;
    std::vector<std::string> networks_;

    // Fault modes.
    double duplicateRate_ = 0.0;
    double dropRate_ = 0.0;
    bool reorder_ = false;
    double lateSeconds_ = 0.0;
    std::vector<AdEvent> faultEvents_;  ///< empty: faults touch every event

    double clock_ = 0.0;  ///< real seconds seen by AfterLateUpdate
    std::uint64_t nextSeq_ = 0;
    // Notifications live in slots that keep their texts' room; the queues hold slot numbers. A
    // deque, so a slot never moves while a handler reads it (a handler may queue more).
    std::deque<Pending> notes_;
    std::vector<std::size_t> freeNotes_;
    std::vector<std::size_t> pending_;
    std::vector<std::size_t> delivering_;
    // The first subscriptionCount_ slots are subscribed, in order. A deque: a handler that subscribes
    // while it runs must not move itself, and slots past the count are kept for later subscriptions.
    std::deque<Subscription> subscriptions_;
    std::size_t subscriptionCount_ = 0;
    std::vector<std::pair<int, std::shared_ptr<InitHandler>>> initHandlers_;
    int nextId_ = 1;
    bool deliveringNow_ = false;  ///< unsubscribing then empties slots instead of erasing them

    // Pictures outlive the UI that shows them (the images keep plain pointers).
    std::array<engine::render::Picture, kHouseGameCount> artwork_;
    std::array<engine::render::Picture, kHouseGameCount> bannerArt_;
    engine::render::Picture closeIcon_;
    bool painted_ = false;

    friend class AdOverlayAnchor;
    AdOverlayAnchor* overlay_ = nullptr;
    AdOverlayAnchor* banner_ = nullptr;
};

}  // namespace sdk::ads

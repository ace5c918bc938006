#pragma once
// The game's one gateway to the ad-mediation SDK. On creation it configures and starts the SDK;
// once the SDK is up it brings the banner, interstitial and rewarded formats up one after another
// (a pause of `delayPerAdType` seconds of game time between steps), then keeps one interstitial and
// one rewarded video loaded: a reload after every close or display failure, and failed loads
// retried after 2, 4, 8 ... s, capped at kMaxRetryDelaySeconds. Every revenue notification goes on
// to the attribution SDK.
//
// The reward contract: a rewarded callback runs on the first received-reward notification of the
// show it was given to and is then cleared, so a duplicated notification pays nothing more, a video
// closed early (no reward notification) pays nothing, and a newer show replaces an older callback.
// The callback is not cleared on close: a reward delivered after the close (a reordered or late
// notification) still belongs to the video the player watched. Rewards are matched to their show by
// the impression id Show returns: a late reward pays the request its own video was shown for, never
// a newer one, and a second request while a video plays replaces that video's callback.

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/publisher/ads/AdUnitID.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/attribution/Attribution.h"

/// Three 2-bit step indices: step 1 in bits 0-1, step 2 in bits 2-3, step 3 in bits 4-5
/// (0 banner, 1 interstitial, 2 rewarded).
enum class AdLoadingOrder : std::uint8_t {
    Inter_Reward_Banner = 9,
    Inter_Banner_Reward = 33,
    Reward_Inter_Banner = 6,
    Reward_Banner_Inter = 18,
    Banner_Inter_Reward = 36,
    Banner_Reward_Inter = 24,
};
/// True for the six enumerators above.
bool IsAdLoadingOrder(int value);

class AdsManager : public engine::Cloneable<AdsManager> {
public:
    /// The doubling retry delay stops growing here. Unbounded, 2^n overflowed a 32-bit shift after
    /// 31 failures and, long before that, left a format without ads for days.
    static constexpr float kMaxRetryDelaySeconds = 64.0f;
    static constexpr float kMaxDelayPerAdType = 30.0f;

    static AdsManager* instance;

    // Settings (made on the scene object).
    bool showBannerOnLoad = false;
    AdLoadingOrder adLoadingOrder = AdLoadingOrder::Banner_Inter_Reward;
    float delayPerAdType = 3.0f;
    engine::GameObject* pannelLoading = nullptr;
    /// Where ValidateAdUnitID looks for catalogues (the asset folder).
    std::string assetDir;
    /// Set when a catalogue has been taken; unset (all ids empty) otherwise.
    bool hasAdUnitIDs = false;
    Brinecove::AdUnitID adUnitIDs;

    std::function<void()> onRewarded;
    bool isBannerCreated = false;
    int retryAttempt_IS = 0;
    int retryAttempt_RV = 0;

    AdsManager() = default;
    AdsManager(const AdsManager& other);
    ~AdsManager() override;
    const char* TypeName() const override { return "AdsManager"; }
    void Fields(engine::FieldVisitor& v) override;

    void ShowInterstitial(const std::string& placement = "IS");
    void ShowRewardedVideo(std::function<void()> callback, const std::string& placement = "RV");
    void ShowBanner();
    void HideBannder();
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    void LoadInterstitial();
    void LoadRewardedAd();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    [[deprecated("Interstitial is automatically loaded on initialization")]] void LoadInterstitialAtFirst() {
        LoadInterstitial();
    }
    [[deprecated("Rewarded is automatically loaded on initialization")]] void LoadRewardedAdAtFirst() {
        LoadRewardedAd();
    }
    [[deprecated("Banner is automatically loaded on initialization")]] void LoadBannerAtFirst() {
        InitializeBannerAds();
    }

    void ValidateAdUnitID();
    /// The delay before retry number `attempt` (1-based): 2^attempt s, at most kMaxRetryDelaySeconds.
    static float RetryDelaySeconds(int attempt);

    /// False for a second manager that stood down at creation.
    bool live() const { return live_; }
    /// The engine this manager talks through; nullptr for one that stood down.
    const engine::Engine* boundEngine() const { return bound_; }
    /// Seconds of game time since the SDK reported itself initialised at which each step ran
    /// (-1 before); for the dump and tests.
    double bannerStepAt() const { return stepAt_[0]; }
    double interstitialStepAt() const { return stepAt_[1]; }
    double rewardedStepAt() const { return stepAt_[2]; }
    int interstitialShows() const { return showsIS_; }
    int rewardedShows() const { return showsRV_; }
    int rewardsPaid() const { return rewardsPaid_; }
    /// The `ads` member of the state dump.
    nlohmann::json ToJson() const;

protected:
    void Awake() override;

private:
    sdk::ads::AdMediation* Sdk() const;
    bool SdkReady() const;
    void OnSdkInitialized();
    engine::Routine DelayedAdLoad();
    engine::Routine RetryLoad(bool rewarded, float seconds);
    void RunStep(int index);
    /// The handler is a template argument so that the callable handed to the SDK holds only `this`
    /// and fits in std::function's own storage: subscribing during play takes nothing from the heap.
    template <void (AdsManager::*Handler)(const sdk::ads::AdNotification&)>
    void Subscribe(sdk::ads::AdFormat format, sdk::ads::AdEvent event);
    void SetLoadingPanel(bool on);

    void OnInterstitialLoadedEvent(const sdk::ads::AdNotification& n);
    void OnInterstitialFailedEvent(const sdk::ads::AdNotification& n);
    void InterstitialFailedToDisplayEvent(const sdk::ads::AdNotification& n);
    void OnInterstitialDismissedEvent(const sdk::ads::AdNotification& n);
    void OnRewardedAdLoadedEvent(const sdk::ads::AdNotification& n);
    void OnRewardedAdFailedEvent(const sdk::ads::AdNotification& n);
    void OnRewardedAdFailedToDisplayEvent(const sdk::ads::AdNotification& n);
    void OnRewardedAdDismissedEvent(const sdk::ads::AdNotification& n);
    void OnRewardedAdReceivedRewardEvent(const sdk::ads::AdNotification& n);
    void OnRevenuePaid(const sdk::ads::AdNotification& n);

    // Not copied: a clone is a second manager and stands down.
    engine::Engine* bound_ = nullptr;
    bool live_ = false;
    engine::RoutineHandle delayedLoad_;
    engine::RoutineHandle retryIS_;
    engine::RoutineHandle retryRV_;
    static constexpr std::size_t kSubscriptionRoom =
        16;  ///< ids reserved at Awake; the three formats take 12
    std::vector<int> subscriptions_;
    sdk::AdRevenue revenue_;  ///< the record handed to the attribution SDK, reused for each impression
    int initSubscription_ = 0;
    double initializedAt_ = -1.0;
    double stepAt_[3] = {-1.0, -1.0, -1.0};
    int showsIS_ = 0;
    int showsRV_ = 0;
    int showsBN_ = 0;
    int rewardsPaid_ = 0;
    std::string rewardImpression_;  ///< the showing onRewarded was given to
    bool rewardShowing_ = false;    ///< that showing is on screen
    /// Callbacks of earlier showings whose reward has not come yet (a late notification); the
    /// oldest is dropped when a fifth would join.
    struct EarlierReward {
        std::string impression;
        std::function<void()> pay;
    };
    std::array<EarlierReward, 4> earlier_{};
    bool waitingInitForIS_ = false;
    bool waitingInitForRV_ = false;
};

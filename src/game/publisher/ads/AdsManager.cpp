/*
 * Drives three ad formats from SDK notifications. Awake claims the static instance, reads the id
 * catalogue, subscribes to the SDK's initialised event and starts the SDK; OnSdkInitialized then
 * launches the DelayedAdLoad routine, whose steps subscribe each format's handlers and request its
 * first ad. From there the handlers keep things going: a close or display failure loads again, and
 * a load failure starts a RetryLoad routine. SDK access goes through Sdk(), which gives null for a
 * manager that stood down, so the public calls on such a manager reach no SDK.
 */
#include "game/publisher/ads/AdsManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/publisher/rollcall/Rollcall.h"
#include "sdk/Services.h"

using sdk::ads::AdEvent;
using sdk::ads::AdFormat;
using sdk::ads::AdNotification;

// Set in Awake and cleared by the destructor of the manager it points to, so callers must test it
// for null at each use.
AdsManager* AdsManager::instance = nullptr;

namespace {

constexpr const char* kBuiltInCatalogue = "AdUnitIDs.asset";

// Checks only the form of the key: exactly 86 characters from the URL-safe Base64 alphabet,
// without '=' padding.
bool IsSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

}  // namespace

// Accepts just the values whose three 2-bit fields are a permutation of 0, 1 and 2. The value 0,
// for one, would decode to the banner step three times and leave the other formats without set-up,
// so it is refused.
bool IsAdLoadingOrder(int value) {
    switch (value) {
        case 9:
        case 33:
        case 6:
        case 18:
        case 36:
        case 24:
            return true;
        default:
            return false;
    }
}

// Copies settings and ids but no running state. Copied subscription ids would make the clone's
// destructor unsubscribe the original's handlers, and a copied callback could pay a reward twice.
// The panel pointer is copied as it is, so both managers name the same object. A new setting has
// to be added to this list by hand or clones will lose it.
AdsManager::AdsManager(const AdsManager& other)
    : engine::Cloneable<AdsManager>(other),
      showBannerOnLoad(other.showBannerOnLoad),
      adLoadingOrder(other.adLoadingOrder),
      delayPerAdType(other.delayPerAdType),
      pannelLoading(other.pannelLoading),
      assetDir(other.assetDir),
      hasAdUnitIDs(other.hasAdUnitIDs),
      adUnitIDs(other.adUnitIDs) {}

AdsManager::~AdsManager() {
    // A manager that stood down must not clear the pointer to the live one.
    if (instance == this) instance = nullptr;
    // An unbound manager never subscribed. For a bound one, the handlers capture `this`, so they
    // have to be withdrawn before the object goes.
    if (!bound_) return;
    // The SDK may already be gone (the app lets its services go before the scene).
    if (sdk::Services* services = sdk::Services::For(*bound_); services && services->ads) {
        for (int id : subscriptions_) services->ads->Unsubscribe(id);
        if (initSubscription_) services->ads->Unsubscribe(initSubscription_);
    }
}

void AdsManager::Fields(engine::FieldVisitor& v) {
    v.Field("showBannerOnLoad", showBannerOnLoad);
    // Shown as the packed number, for example 36 for Banner_Inter_Reward.
    v.Field("adLoadingOrder", static_cast<int>(adLoadingOrder));
    v.Field("delayPerAdType", delayPerAdType);
    v.Ref("pannelLoading", pannelLoading, engine::RefShow::NamedAndListed);
    v.Field("isBannerCreated", isBannerCreated);
    v.Field("retryAttempt_IS", retryAttempt_IS);
    v.Field("retryAttempt_RV", retryAttempt_RV);
    v.Computed("onRewarded", [&] { return static_cast<bool>(onRewarded); });
}

// Looked up afresh on each call instead of being stored, because the services can disappear before
// this component does. Callers must allow for null.
sdk::ads::AdMediation* AdsManager::Sdk() const {
    if (!bound_ || !live_) return nullptr;
    sdk::Services* services = sdk::Services::For(*bound_);
    return services ? services->ads.get() : nullptr;
}

bool AdsManager::SdkReady() const {
    const sdk::ads::AdMediation* ads = Sdk();
    return ads && ads->IsInitialized();
}

float AdsManager::RetryDelaySeconds(int attempt) {
    // Zero and negative attempts get the first delay, which also keeps the shift below from taking
    // a negative count.
    if (attempt < 1) return 2.0f;
    if (attempt >= 6) return kMaxRetryDelaySeconds;  // 2^6 = 64; never shifts past the cap
    // Attempts 1 to 5 give 2, 4, 8, 16 and 32 seconds; the sixth and later ones were answered by
    // the cap above.
    return static_cast<float>(1 << attempt);
}

void AdsManager::Awake() {
    // Only a live holder blocks this one.
    if (instance && instance != this && instance->live_) {
        // A second manager stands down: the engine has no component removal, so it disables
        // itself and never touches the SDK.
        log().Warning("<color=orange>AdsManager</color> already exists; this one stays inactive");
        // Returning before live_ and bound_ are set is what keeps this manager inert: Sdk() stays
        // null and the destructor has nothing to unsubscribe.
        SetEnabled(false);
        return;
    }
    instance = this;
    live_ = true;
    bound_ = &engine();
    subscriptions_.reserve(kSubscriptionRoom);
    // 64 characters cover the longest ad unit id the catalogue accepts.
    for (std::string* text : {&revenue_.adUnitId, &revenue_.network, &revenue_.placement}) text->reserve(64);
    // Settings come from the scene and may hold anything, so both are brought into range before
    // DelayedAdLoad uses them. A delay of 45 becomes 30, and a negative one becomes 0.
    delayPerAdType = std::clamp(delayPerAdType, 0.0f, kMaxDelayPerAdType);
    if (!IsAdLoadingOrder(static_cast<int>(adLoadingOrder))) {
        log().Warning("<color=orange>AdsManager</color>: unknown ad loading order " +
                      std::to_string(static_cast<int>(adLoadingOrder)) + ", using Banner_Inter_Reward");
        adLoadingOrder = AdLoadingOrder::Banner_Inter_Reward;
    }
    // The ids are needed before the SDK starts, since the set-up steps turn back on an empty id. A
    // failure here does not stop the start-up.
    ValidateAdUnitID();
    sdk::Services* services = sdk::Services::For(*bound_);
    sdk::ads::AdMediation* ads = Sdk();
    if (!ads) {
        log().Warning("<color=orange>AdsManager</color>: no ad SDK in this run; ads stay off");
        return;
    }
    // Subscribed before InitializeSdk, so the notification cannot be missed however soon it comes.
    // `services` is known to be non-null from here on, because Sdk() found the ads through it.
    initSubscription_ = ads->SubscribeInitialized([this] { OnSdkInitialized(); });
    const std::string userId = Brinecove::Rollcall::CustomUserID();
    if (services->attribution) services->attribution->SetCustomUserId(userId);
    const std::string key = bound_->settings.GetString("ads.sdkKey");
    // The key is a secret of the publisher's account: it is never written to the log.
    if (!IsSdkKey(key)) log().Warning("The ad SDK key (ads.sdkKey) is not 86 URL-safe Base64 characters");
    // A key of the wrong form earns only the warning above; start-up goes on with it. Key and user
    // id are handed over before InitializeSdk.
    ads->SetSdkKey(key);
    ads->SetUserId(Brinecove::Rollcall::CustomUserID());
    ads->SetHasUserConsent(true);
    ads->InitializeSdk();
}

// Finds the one catalogue by content, not by file name. Does nothing once a catalogue has been
// taken; on failure the ids stay as they were and hasAdUnitIDs stays false.
void AdsManager::ValidateAdUnitID() {
    if (hasAdUnitIDs) return;
    std::vector<std::string> found;
    std::error_code ec;
    if (!assetDir.empty()) {
        // With the error_code overload, a folder that cannot be opened gives an empty listing
        // instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(assetDir, ec)) {
            if (entry.path().extension() != ".asset") continue;
            if (Brinecove::AdUnitID::IsAdUnitIdFile(entry.path().string()))
                found.push_back(entry.path().string());
        }
    }
    // Two catalogues are refused outright, because directory order is unspecified and picking the
    // first could give different ids on different devices.
    if (found.size() > 1) {
        log().Error("There should only be 1 Ad unit ID object");
        return;
    }
    // With none found, the built-in name is tried all the same, so that LoadFile logs an error
    // naming the expected path.
    const std::string path = found.size() == 1 ? found.front() : assetDir + "/" + kBuiltInCatalogue;
    Brinecove::AdUnitID ids;
    if (Brinecove::AdUnitID::LoadFile(path, ids, log())) {
        adUnitIDs = std::move(ids);
        hasAdUnitIDs = true;
    }
}

// Wraps the member function in a callable for the SDK and keeps the returned id, which the
// destructor needs to unsubscribe. Without an SDK it does nothing.
template <void (AdsManager::*Handler)(const AdNotification&)>
void AdsManager::Subscribe(AdFormat format, AdEvent event) {
    if (sdk::ads::AdMediation* ads = Sdk())
        subscriptions_.push_back(
            ads->Subscribe(format, event, [this](const AdNotification& n) { (this->*Handler)(n); }));
}

void AdsManager::OnSdkInitialized() {
    sdk::ads::AdMediation* ads = Sdk();
    if (!ads) return;
    // The social network's ad adapter has no stand-in of its own in this build, so its
    // data-processing options have nothing to be given to.
    ads->SetHasUserConsent(true);
    // The zero point for the step times recorded in RunStep.
    initializedAt_ = bound_->time.time;
    if (waitingInitForIS_) {
        waitingInitForIS_ = false;
        InitializeInterstitialAds();
        LoadInterstitial();
    }
    if (waitingInitForRV_) {
        waitingInitForRV_ = false;
        InitializeRewardedAds();
        LoadRewardedAd();
    }
    // A repeated notification restarts the step sequence instead of running two side by side.
    StopRoutine(delayedLoad_);
    delayedLoad_ = StartRoutine(DelayedAdLoad());
}

void AdsManager::RunStep(int index) {
    // The time is noted before the step runs, so it is recorded even when the step turns back on
    // an empty id.
    if (index >= 0 && index < 3) stepAt_[index] = bound_->time.time - initializedAt_;
    switch (index) {
        case 0:
            InitializeBannerAds();
            break;
        case 1:
            InitializeInterstitialAds();
            break;
        case 2:
            InitializeRewardedAds();
            break;
        default:
            break;  // index 3 names no step
    }
}

// Unpacks the order two bits at a time, lowest first. For 36 (binary 10 01 00) the steps are 0, 1,
// 2: banner at once, interstitial after one delay, rewarded after two, which is 0, 3 and 6 seconds
// with the default delay.
engine::Routine AdsManager::DelayedAdLoad() {
    const int v = static_cast<int>(adLoadingOrder);
    RunStep(v & 3);
    co_await engine::WaitSeconds{delayPerAdType};
    RunStep((v >> 2) & 3);
    co_await engine::WaitSeconds{delayPerAdType};
    RunStep((v >> 4) & 3);
    // The sequence is over, so the handle is emptied and a later StopRoutine has no finished
    // routine to act on.
    delayedLoad_ = {};
}

// One routine serves both formats; `rewarded` picks the handle to clear and the load to repeat.
engine::Routine AdsManager::RetryLoad(bool rewarded, float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (rewarded) {
        // Cleared before the load, because the failure handler ignores failures while this handle
        // is valid. Left set, it would block the next retry and end the chain after one attempt.
        retryRV_ = {};
        LoadRewardedAd();
    } else {
        retryIS_ = {};
        LoadInterstitial();
    }
}

void AdsManager::SetLoadingPanel(bool on) {
    // The panel is optional; without one the ads run the same.
    if (pannelLoading) pannelLoading->SetActive(on);
}

// ---- interstitial ----

void AdsManager::InitializeInterstitialAds() {
    if (!SdkReady()) {
        log().Warning(
            "Please initialize the <color=blue>ad SDK</color> before initializing interstitial ads");
        return;
    }
    if (adUnitIDs.interstitialAdUnitId().empty()) {
        log().Warning("Trying to initialize <color=blue>Interstitial</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    // Handlers are subscribed before the first load, so its result, good or bad, reaches them.
    Subscribe<&AdsManager::OnInterstitialLoadedEvent>(AdFormat::Interstitial, AdEvent::Loaded);
    Subscribe<&AdsManager::OnInterstitialFailedEvent>(AdFormat::Interstitial, AdEvent::LoadFailed);
    Subscribe<&AdsManager::InterstitialFailedToDisplayEvent>(AdFormat::Interstitial, AdEvent::DisplayFailed);
    Subscribe<&AdsManager::OnInterstitialDismissedEvent>(AdFormat::Interstitial, AdEvent::Hidden);
    Subscribe<&AdsManager::OnRevenuePaid>(AdFormat::Interstitial, AdEvent::RevenuePaid);
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    if (adUnitIDs.interstitialAdUnitId().empty()) {
        log().Warning("Trying to initialize <color=blue>Interstitial</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    sdk::ads::AdMediation* ads = Sdk();
    // With no SDK there is no initialisation to wait for, so no request is remembered.
    if (!ads) return;
    if (ads->IsInitialized())
        ads->Load(AdFormat::Interstitial, adUnitIDs.interstitialAdUnitId());
    else
        waitingInitForIS_ = true;  // once, however often it is asked before the SDK is up
}

bool AdsManager::IsInterstitialReady() const {
    const sdk::ads::AdMediation* ads = Sdk();
    return !adUnitIDs.interstitialAdUnitId().empty() && ads && ads->IsInitialized() &&
           ads->IsReady(AdFormat::Interstitial, adUnitIDs.interstitialAdUnitId());
}

void AdsManager::ShowInterstitial(const std::string& placement) {
    if (!SdkReady()) {
        log().Warning("Please initialize the <color=blue>ad SDK</color> before showing an interstitial ad");
        return;
    }
    if (adUnitIDs.interstitialAdUnitId().empty()) {
        log().Warning("Trying to show <color=blue>Interstitial</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    // A show with nothing loaded is not queued: it only asks for a load, and the caller has to try
    // again later.
    if (!IsInterstitialReady()) {
        LoadInterstitial();
        return;
    }
    // Raised before Show, so that a notification arriving during the call finds the panel already
    // up. The display-failure and dismissed handlers take it down.
    SetLoadingPanel(true);
    // The analytics reporter's placement field comes with the analytics events; until then the
    // placement reaches the impression records through the SDK's own notifications.
    ++showsIS_;
    Sdk()->Show(AdFormat::Interstitial, adUnitIDs.interstitialAdUnitId(), placement);
}

void AdsManager::OnInterstitialLoadedEvent(const AdNotification&) {
    // A success ends the series of failures, so the next failure waits 2 seconds again.
    retryAttempt_IS = 0;
}

void AdsManager::OnInterstitialFailedEvent(const AdNotification&) {
    // A duplicated failure must not double the wait nor schedule a second load.
    if (retryIS_.valid()) return;
    // The count stops at 1000 and so cannot overflow; the delay has been at its cap since attempt
    // 6.
    if (retryAttempt_IS < 1000) ++retryAttempt_IS;
    retryIS_ = StartRoutine(RetryLoad(false, RetryDelaySeconds(retryAttempt_IS)));
}

void AdsManager::InterstitialFailedToDisplayEvent(const AdNotification&) {
    SetLoadingPanel(false);
    // This failure reloads at once and leaves the retry count alone, since the count is for failed
    // loads.
    LoadInterstitial();
}

void AdsManager::OnInterstitialDismissedEvent(const AdNotification&) {
    SetLoadingPanel(false);
    LoadInterstitial();
}

// ---- rewarded ----

void AdsManager::InitializeRewardedAds() {
    if (!SdkReady()) {
        log().Warning("Please initialize the <color=blue>ad SDK</color> before initializing rewarded ads");
        return;
    }
    if (adUnitIDs.rewardedAdUnitId().empty()) {
        log().Warning("Trying to initialize <color=blue>Rewarded</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    Subscribe<&AdsManager::OnRewardedAdLoadedEvent>(AdFormat::Rewarded, AdEvent::Loaded);
    Subscribe<&AdsManager::OnRewardedAdFailedEvent>(AdFormat::Rewarded, AdEvent::LoadFailed);
    Subscribe<&AdsManager::OnRewardedAdFailedToDisplayEvent>(AdFormat::Rewarded, AdEvent::DisplayFailed);
    Subscribe<&AdsManager::OnRewardedAdDismissedEvent>(AdFormat::Rewarded, AdEvent::Hidden);
    Subscribe<&AdsManager::OnRewardedAdReceivedRewardEvent>(AdFormat::Rewarded, AdEvent::ReceivedReward);
    Subscribe<&AdsManager::OnRevenuePaid>(AdFormat::Rewarded, AdEvent::RevenuePaid);
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    if (adUnitIDs.rewardedAdUnitId().empty()) {
        log().Warning("Trying to initialize <color=blue>Rewarded</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    sdk::ads::AdMediation* ads = Sdk();
    if (!ads) return;
    if (ads->IsInitialized())
        ads->Load(AdFormat::Rewarded, adUnitIDs.rewardedAdUnitId());
    else
        waitingInitForRV_ = true;
}

bool AdsManager::IsRewardedReady() const {
    const sdk::ads::AdMediation* ads = Sdk();
    return !adUnitIDs.rewardedAdUnitId().empty() && ads && ads->IsInitialized() &&
           ads->IsReady(AdFormat::Rewarded, adUnitIDs.rewardedAdUnitId());
}

// Shows a loaded video and files `callback` under the impression id that Show returns. The
// callback may be null, in which case the video plays and its reward pays nothing.
void AdsManager::ShowRewardedVideo(std::function<void()> callback, const std::string& placement) {
    if (!SdkReady()) {
        log().Warning("Please initialize the <color=blue>ad SDK</color> before showing a rewarded ad");
        return;
    }
    if (adUnitIDs.rewardedAdUnitId().empty()) {
        log().Warning("Trying to show <color=blue>Rewarded</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    if (!IsRewardedReady()) {
        LoadRewardedAd();  // `callback` is dropped: nothing was shown, so nothing is owed
        return;
    }
    ++showsRV_;
    std::string impression = Sdk()->Show(AdFormat::Rewarded, adUnitIDs.rewardedAdUnitId(), placement);
    if (impression.empty()) {
        // Refused. Asked again while a video plays (a second tap), the request is the latest one for
        // the video on screen and takes its place; otherwise nothing was shown and nothing is owed.
        if (rewardShowing_) onRewarded = std::move(callback);
        return;
    }
    // A watched video whose reward is still on its way keeps its own callback: a late reward pays
    // the request it was shown for, never the newer one.
    if (onRewarded) {
        // Rotating right by one turns [A, B, C, D] into [D, A, B, C]; the next line then
        // overwrites D, leaving the new entry first and the rest in order of age.
        std::rotate(earlier_.rbegin(), earlier_.rbegin() + 1, earlier_.rend());  // the oldest drops out
        earlier_[0] = {std::move(rewardImpression_), std::move(onRewarded)};
    }
    // Callback and impression id must change together, since the reward handler trusts the id to
    // find the callback. The older pair was moved out above for this reason.
    onRewarded = std::move(callback);
    rewardImpression_ = std::move(impression);
    rewardShowing_ = true;
}

void AdsManager::OnRewardedAdLoadedEvent(const AdNotification&) {
    retryAttempt_RV = 0;
}

void AdsManager::OnRewardedAdFailedEvent(const AdNotification&) {
    // A retry is already waiting, so this failure adds neither a second routine nor a longer
    // delay.
    if (retryRV_.valid()) return;
    if (retryAttempt_RV < 1000) ++retryAttempt_RV;
    retryRV_ = StartRoutine(RetryLoad(true, RetryDelaySeconds(retryAttempt_RV)));
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const AdNotification&) {
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDismissedEvent(const AdNotification& n) {
    // A late close of an earlier video does not match the current id and leaves the mark for the
    // video on screen alone.
    if (n.info.impressionId == rewardImpression_) rewardShowing_ = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const AdNotification& n) {
    // Each callback runs once, for the showing it was given to (matched by the impression id), and
    // is cleared before the call: a callback that shows another video may store a new one.
    std::function<void()> pay;
    // The current showing is tried first, then the kept ones; an id that matches neither pays
    // nothing.
    if (n.info.impressionId == rewardImpression_) {
        pay = std::move(onRewarded);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly. A
        // duplicated notification then finds no callback.
        onRewarded = nullptr;
    } else {
        for (EarlierReward& e : earlier_)
            if (e.pay && e.impression == n.info.impressionId) {
                pay = std::move(e.pay);
                // Frees the slot, so the same impression cannot be paid from it again.
                e = EarlierReward{};
                break;
            }
    }
    // Reached with nothing to pay for a null callback, a duplicate or an unknown impression; none
    // of these counts in rewardsPaid_.
    if (!pay) return;
    ++rewardsPaid_;
    // Called last, after all bookkeeping, because the callback may come back into this manager.
    pay();
}

// ---- banner ----

void AdsManager::InitializeBannerAds() {
    if (adUnitIDs.bannerAdUnitId().empty()) {
        log().Warning("Trying to initialize <color=blue>Banner</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    if (!SdkReady()) {
        log().Warning("Please initialize the <color=blue>ad SDK</color> before initializing the banner ad");
        return;
    }
    Subscribe<&AdsManager::OnRevenuePaid>(AdFormat::Banner, AdEvent::RevenuePaid);
    Sdk()->CreateBanner(adUnitIDs.bannerAdUnitId());
    // Set before ShowBanner is called, which would otherwise only store the wish again and show
    // nothing.
    isBannerCreated = true;
    if (showBannerOnLoad) ShowBanner();
}

// A request made before the SDK is up is dropped with a warning. One made after that but before
// the banner step is remembered: with Inter_Reward_Banner and a 3-second delay, the banner is
// created about 6 seconds in and shown then.
void AdsManager::ShowBanner() {
    if (!SdkReady()) {
        log().Warning("Please initialize the <color=blue>ad SDK</color> before showing the banner ad");
        return;
    }
    if (adUnitIDs.bannerAdUnitId().empty()) {
        log().Warning("Trying to show <color=blue>Banner</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    if (isBannerCreated) {
        ++showsBN_;
        Sdk()->ShowBanner(adUnitIDs.bannerAdUnitId());
    } else
        showBannerOnLoad = true;
}

void AdsManager::HideBannder() {
    if (adUnitIDs.bannerAdUnitId().empty()) {
        log().Warning("Trying to hide <color=blue>Banner</color> Ad with EMPTY Ad Unit ID!");
        return;
    }
    // isBannerCreated stays set, so a later ShowBanner reuses the same banner without creating
    // another.
    if (sdk::ads::AdMediation* ads = Sdk()) ads->HideBanner(adUnitIDs.bannerAdUnitId());
}

// ---- revenue ----

void AdsManager::OnRevenuePaid(const AdNotification& n) {
    // Attribution is a separate service and may be absent while ads run, so it is checked on its
    // own; the impression then goes unreported.
    sdk::Services* services = bound_ ? sdk::Services::For(*bound_) : nullptr;
    if (!services || !services->attribution) return;
    // One record reused, its texts in the room Awake made: a paid impression takes nothing from the heap.
    sdk::AdRevenue& record = revenue_;
    record.adPlatform.assign("AppLovin");
    record.currency.assign("USD");
    record.revenue = n.info.revenue;
    record.adUnitId.assign(n.info.adUnitId);
    record.network.assign(n.info.networkName);
    record.placement.assign(n.info.placement);
    services->attribution->ReportAdRevenue(record);
}

// Only reads state, so a dump can be taken at any point, also without an SDK or from a manager
// that stood down.
nlohmann::json AdsManager::ToJson() const {
    const sdk::ads::AdMediation* ads = Sdk();
    // Step times start at -1, which is written as null so that a step that has not run cannot be
    // taken for one that ran at 0 seconds.
    auto step = [](double at) { return at < 0 ? nlohmann::json(nullptr) : nlohmann::json(at); };
    return {
        {"sdkInitialized", ads && ads->IsInitialized()},
        {"adUnitIDs", hasAdUnitIDs},
        {"adLoadingOrder", static_cast<int>(adLoadingOrder)},
        {"delayPerAdType", delayPerAdType},
        {"interstitial",
         {{"loaded", IsInterstitialReady()},
          {"shows", showsIS_},
          {"retryAttempt", retryAttempt_IS},
          {"retryPending", retryIS_.valid()},
          {"pendingCallback", false},
          {"setUpAt", step(stepAt_[1])}}},
        {"rewarded",
         {{"loaded", IsRewardedReady()},
          {"shows", showsRV_},
          {"retryAttempt", retryAttempt_RV},
          {"retryPending", retryRV_.valid()},
          {"pendingCallback", static_cast<bool>(onRewarded)},
          {"rewardsPaid", rewardsPaid_},
          {"setUpAt", step(stepAt_[2])}}},
        {"banner",
         {{"loaded", isBannerCreated},
          {"showOnLoad", showBannerOnLoad},
          {"shows", showsBN_},
          {"setUpAt", step(stepAt_[0])}}},
    };
}

#include "game/publisher/ads/TimeInterstitialShower.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/core/NumberFormat.h"
#include "game/publisher/ads/AdsManager.h"
#include "sdk/Services.h"

TimeInterstitialShower* TimeInterstitialShower::instance = nullptr;

TimeInterstitialShower::TimeInterstitialShower(const TimeInterstitialShower& other)
    : engine::Cloneable<TimeInterstitialShower>(other),
      interval(other.interval),
      lastShown(other.lastShown) {}

TimeInterstitialShower::~TimeInterstitialShower() {
    if (instance == this) instance = nullptr;
    if (!bound_) return;
    if (sdk::Services* services = sdk::Services::For(*bound_); services && services->ads)
        for (int id : subscriptions_) services->ads->Unsubscribe(id);
}

void TimeInterstitialShower::Fields(engine::FieldVisitor& v) {
    v.Field("interval", interval);
    v.Field("lastShown", lastShown);
}

float TimeInterstitialShower::Now() const {
    return static_cast<float>(engine().time.realtimeSinceStartup);
}

void TimeInterstitialShower::Awake() {
    if (instance && instance != this && instance->live_) {
        // The engine removes no components; a second shower disables itself and never asks.
        SetEnabled(false);
        return;
    }
    instance = this;
    live_ = true;
    bound_ = &engine();
    subscriptions_.reserve(2);  // before play: Start subscribes twice
}

void TimeInterstitialShower::Start() {
    if (!live_) return;
    lastShown = Now();
    sdk::Services* services = sdk::Services::For(*bound_);
    if (!services || !services->ads) return;  // no ad SDK in this run: the interval never restarts
    using sdk::ads::AdEvent;
    using sdk::ads::AdFormat;
    subscriptions_.push_back(services->ads->Subscribe(
        AdFormat::Interstitial, AdEvent::Hidden,
        [this](const sdk::ads::AdNotification& n) { ResetTime(n.info.adUnitId, n.info); }));
    subscriptions_.push_back(services->ads->Subscribe(
        AdFormat::Rewarded, AdEvent::ReceivedReward,
        [this](const sdk::ads::AdNotification& n) { ResetTime(n.info.adUnitId, n.rewardAmount, n.info); }));
}

void TimeInterstitialShower::CheckTimeAndShowInterstitial(const std::string& placement) {
    if (!live_) return;
    const float elapsed = Now() - lastShown;
    if (!(interval < elapsed)) return;
    ++asked_;
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial(placement);
    log().Info("====Interval  " + game::FormatDecimal(Now() - lastShown));
}

void TimeInterstitialShower::ResetTime() {
    lastShown = Now();
}

nlohmann::json TimeInterstitialShower::ToJson() const {
    const float elapsed = Now() - lastShown;
    return {{"interval", interval},
            {"lastShown", lastShown},
            {"elapsed", elapsed},
            {"due", interval < elapsed},
            {"asked", asked_}};
}

void TimeInterstitialShower::ResetTime(const std::string& /*adUnitID*/, const sdk::ads::AdInfo& /*adInfo*/) {
    ResetTime();
}

void TimeInterstitialShower::ResetTime(const std::string& /*adUnitId*/, int /*reward*/,
                                       const sdk::ads::AdInfo& /*adInfo*/) {
    ResetTime();
}

/*
 * Gates interstitial requests on elapsed real time. Awake claims the shared instance and remembers
 * the engine; Start then stamps lastShown and subscribes two ad callbacks that stamp it again. A
 * check compares the time since that stamp with the interval and, when it is exceeded, passes the
 * placement to AdsManager without touching the stamp. The subscription ids are kept because the
 * callbacks hold a raw `this` and the destructor has to withdraw them.
 */
#include "game/publisher/ads/TimeInterstitialShower.h"

#include <cstdio>
#include <string_view>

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
    // A shower that stood down in Awake has no engine here and never subscribed, so nothing is
    // left to undo.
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
    // Overwrites a lastShown loaded from the scene, so the first interstitial also waits a full
    // interval from Start.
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
    // With interval 30 and lastShown 100, a check at 130 returns and one at 130.5 goes on.
    // Negating the comparison makes a NaN on either side return too.
    if (!(interval < elapsed)) return;
    // Counts checks that got past the interval, even when no AdsManager exists to take the
    // request.
    ++asked_;
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial(placement);
    // Written into a buffer: a break in play (a sale, a cleared target) asks this, so it runs in play.
    const std::string number = game::FormatDecimal(Now() - lastShown);  // short: within its own room
    char line[96];
    // snprintf returns the length the whole text needs, so a result below 96 proves nothing was
    // cut. The prefix takes 14 characters, leaving room for 81 of number.
    const int length = std::snprintf(line, sizeof line, "====Interval  %s", number.c_str());
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof line)
        log().Info(std::string_view(line, static_cast<std::size_t>(length)));
    else
        log().Info("====Interval  " + number);  // never cut, however long the number's text
}

void TimeInterstitialShower::ResetTime() {
    lastShown = Now();
}

nlohmann::json TimeInterstitialShower::ToJson() const {
    // One reading serves both `elapsed` and `due`, so the two entries cannot disagree.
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

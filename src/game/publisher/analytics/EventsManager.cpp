/*
 * Reports game progress and paid ad impressions to the analytics SDK, and app activation to the
 * social SDK. Awake claims the single instance and runs Initialize, which builds the retention
 * tracker and starts the two SDKs independently, their answers arriving through callbacks. A
 * passed dependency check leads to OnInitialized, which opens the isReady gate, sends the user id
 * and app-open event, and subscribes the revenue handlers. Progress, custom and impression events
 * go through that gate. The callbacks reach the reporter through a weak pointer to alive_, so an
 * answer after its destruction does nothing.
 */
#include "game/publisher/analytics/EventsManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/publisher/rollcall/Rollcall.h"
#include "sdk/Services.h"
#include "sdk/ads/AdMediation.h"

namespace Brinecove {

EventsManager* EventsManager::instance = nullptr;

// The mediation pointer is carried over but not owned, so a copy listens to the same source as its
// original. alive_ stays empty, since sharing it would let the original's callbacks and the copy's
// destructor affect each other.
EventsManager::EventsManager(const EventsManager& other)
    : engine::Cloneable<EventsManager>(other),
      rewardedPlacement(other.rewardedPlacement),
      interstitialPlacement(other.interstitialPlacement),
      adMediation(other.adMediation) {}

EventsManager::~EventsManager() {
    // Nulled as well as released: a callback that has already locked its weak pointer keeps the
    // shared cell alive, and then the null is what tells it the reporter is gone. A duplicate
    // never ran Initialize and has no cell.
    if (alive_) *alive_ = nullptr;
    if (instance == this) instance = nullptr;
}

void EventsManager::Awake() {
    if (instance && instance != this) {
        log().Warning(kDuplicateWarning);
        // The engine keeps objects for the scene's life; a switched-off object is the nearest to
        // destroying it: none of its components runs again.
        gameObject()->SetActive(false);
        return;
    }
    instance = this;
    Initialize();
}

sdk::Analytics* EventsManager::Analytics() const {
    sdk::Services* services = sdk::Services::For(engine());
    return services ? services->analytics.get() : nullptr;
}

void EventsManager::Initialize() {
    // Building the tracker stamps day zero when no stamp is stored, so the retention count starts
    // at the first launch even if the analytics check fails.
    retentionTracker = std::make_unique<Retention>(engine().prefs, log());
    // Cleared before the check is started: if the answer came within that call, clearing
    // afterwards would shut the gate it had just opened.
    isReady = false;
    // Has to exist before MakeRevenueHandlers and the SDK callbacks take weak copies; one taken
    // from an empty pointer never locks, and its callback would do nothing.
    alive_ = std::make_shared<EventsManager*>(this);
    // The package made the id when the scene woke (its starter comes first); read now, not when the
    // check answers during play.
    customUserId_ = Rollcall::CustomUserID();
    MakeRevenueHandlers();
    for (sdk::Parameter& p : impression_) {
        p.name.reserve(32);
        p.value = std::string();
        std::get<std::string>(p.value).reserve(64);  // a network's name, a placement
    }
    sdk::Services* services = sdk::Services::For(engine());
    if (!services || !services->analytics) {
        // A bare engine (a test of something else) has no SDKs; no fault of the device.
        log().Info("analytics SDK: none in this run; no analytics event will be sent");
    } else {
        std::weak_ptr<EventsManager*> weak = alive_;
        services->analytics->CheckDependencies([weak](sdk::DependencyStatus status) {
            const auto alive = weak.lock();
            if (!alive || !*alive) return;
            EventsManager& self = **alive;
            if (status == sdk::DependencyStatus::Available) {
                self.analyticsApp = true;
                self.OnInitialized();
            } else {
                self.log().Error(std::string("analytics SDK: could not resolve all dependencies: ") +
                                 std::string(sdk::DependencyStatusName(status)));
            }
        });
    }
    // Runs whatever the analytics outcome, so a failed dependency check does not stop the
    // activation report.
    if (!services || !services->social) return;
    if (services->social->IsInitialized()) {
        services->social->ActivateApp();
    } else {
        std::weak_ptr<EventsManager*> weak = alive_;
        services->social->Init([weak] {
            const auto alive = weak.lock();
            if (alive && *alive) (*alive)->InitCallback();
        });
    }
}

void EventsManager::InitCallback() {
    sdk::Services* services = sdk::Services::For(engine());
    // The callback carries no result, so success is asked of the SDK again.
    if (services && services->social && services->social->IsInitialized())
        services->social->ActivateApp();
    else
        log().Info("social SDK: failed to initialise; the app activation is not reported");
}

void EventsManager::OnInitialized() {
    isReady = true;
    sdk::Analytics* analytics = Analytics();
    if (!analytics) return;
    // Set before the first event, so that app-open is already logged under this id.
    analytics->SetUserId(customUserId_);
    analytics->LogEvent(sdk::Analytics::kEventAppOpen);
    SubscribeAdRevenue();
}

void EventsManager::SubscribeAdRevenue() {
    // The device's ad SDK, unless a test handed one in.
    if (!adMediation)
        if (sdk::Services* services = sdk::Services::For(engine())) adMediation = services->ads.get();
    if (!adMediation) return;
    using sdk::ads::AdEvent;
    using sdk::ads::AdFormat;
    // Handed over, not copied; a second subscription (never in a run) makes its handlers anew.
    if (!revenueHandlers_[0] || !revenueHandlers_[1] || !revenueHandlers_[2]) MakeRevenueHandlers();
    // The subscription ids are not kept. After the reporter is destroyed these handlers find the
    // null cell and return.
    adMediation->Subscribe(AdFormat::Interstitial, AdEvent::RevenuePaid, std::move(revenueHandlers_[0]));
    adMediation->Subscribe(AdFormat::Rewarded, AdEvent::RevenuePaid, std::move(revenueHandlers_[1]));
    adMediation->Subscribe(AdFormat::Banner, AdEvent::RevenuePaid, std::move(revenueHandlers_[2]));
    // A moved-from std::function is left in an unspecified state; setting it to null makes the
    // emptiness test above reliable on a later call.
    for (auto& h : revenueHandlers_) h = nullptr;
}

void EventsManager::MakeRevenueHandlers() {
    std::weak_ptr<EventsManager*> weak = alive_;
    // Builds one handler per tracking method: the outer lambda takes the member pointer, and the
    // inner one stores it with the weak pointer and calls it on the reporter if that still exists.
    auto handler = [weak](void (EventsManager::*track)(const std::string&, const sdk::ads::AdInfo&)) {
        return [weak, track](const sdk::ads::AdNotification& n) {
            const auto alive = weak.lock();
            if (alive && *alive) ((*alive)->*track)(n.info.adUnitId, n.info);
        };
    };
    revenueHandlers_[0] = handler(&EventsManager::TrackInterstitialAdRevenue);
    revenueHandlers_[1] = handler(&EventsManager::TrackRewardedAdRevenue);
    revenueHandlers_[2] = handler(&EventsManager::TrackBannerAdRevenue);
}

std::string EventsManager::StageText(int stageNum) {
    // Widened first: the magnitude of the lowest int does not fit an int.
    const long long n = stageNum;
    char digits[32];
    // The sign is written separately because the width of three would count it: -7 formatted
    // directly gives "-07", while this gives "Stage -007".
    std::snprintf(digits, sizeof digits, "%03lld", std::llabs(n));
    return std::string(n < 0 ? "Stage -" : "Stage ") + digits;
}

std::string EventsManager::DayText(int day) {
    return "Day " + std::to_string(day);
}

int EventsManager::retention() {
    // The tracker recomputes its day only while it is negative, so a session running past midnight
    // normally keeps reporting the day found at launch.
    return retentionTracker ? retentionTracker->Day() : 0;
}

// Sends two events sharing one stage text. CatchFishCount(7) on day 3 logs "Catch" with Fish
// "Stage 007" and Retention "Day 3", then the level-start event with level name "Stage 007".
void EventsManager::ProgressEvent(const char* eventName, const char* stageParameter, const char* levelEvent,
                                  int stageNum) {
    if (!isReady) return;
    sdk::Analytics* analytics = Analytics();
    if (!analytics) return;
    const std::string stage = StageText(stageNum);
    const std::string dayText = DayText(retention());
    analytics->LogEvent(eventName,
                        {sdk::Parameter{stageParameter, stage}, sdk::Parameter{"Retention", dayText}});
    analytics->LogEvent(levelEvent, sdk::Analytics::kParameterLevelName, stage);
}

void EventsManager::CatchFishCount(int stageNum) {
    ProgressEvent("Catch", "Fish", sdk::Analytics::kEventLevelStart, stageNum);
}

void EventsManager::TargetClear(int stageNum) {
    ProgressEvent("Clear", "Target", sdk::Analytics::kEventLevelEnd, stageNum);
}

void EventsManager::LogCustomEvent(const std::string& eventName,
                                   const std::vector<std::pair<std::string, std::string>>& parameters) {
    if (!isReady) return;
    sdk::Analytics* analytics = Analytics();
    if (!analytics) return;
    std::vector<sdk::Parameter> list;
    list.reserve(parameters.size());
    // Repeated names are passed on as they come; nothing is merged here.
    for (const auto& [name, value] : parameters) list.push_back(sdk::Parameter{name, value});
    analytics->LogEvent(eventName, std::span<const sdk::Parameter>(list));
}

// Fills the kept slots from the front: six with a placement, five without. Six is the size of
// impression_, so a further parameter needs a larger array.
void EventsManager::AdImpression(const sdk::ads::AdInfo& adInfo, const char* format,
                                 const std::string* placement) {
    if (!isReady) return;
    sdk::Analytics* analytics = Analytics();
    if (!analytics) return;
    // The parameters are written into kept ones, reusing their texts' room.
    std::size_t count = 0;
    auto text = [&](const char* name, std::string_view value) {
        sdk::Parameter& p = impression_[count++];
        p.name.assign(name);
        // A slot's type can change between calls. A banner leaves its revenue number in slot 4
        // (counting from 0), where the next interstitial writes the currency text, so the string
        // has to be put back first.
        if (auto* kept = std::get_if<std::string>(&p.value))
            kept->assign(value);
        else
            p.value = std::string(value);
    };
    text("ad_platform", "MAX");
    text("ad_source", adInfo.networkName);
    text("ad_format", format);
    if (placement) text("ad_placement", *placement);
    text("currency", "USD");
    sdk::Parameter& value = impression_[count++];
    value.name.assign("value");
    // Stored as a number rather than text, which replaces the string kept in this slot.
    value.value = adInfo.revenue;
    // Passing the count keeps a sixth slot left by an earlier impression out of a banner's event.
    analytics->LogEvent("ad_impression", std::span<const sdk::Parameter>(impression_.data(), count));
}

void EventsManager::TrackInterstitialAdRevenue(const std::string& /*adUnitID*/,
                                               const sdk::ads::AdInfo& adInfo) {
    // The placement is read when the revenue notice arrives, so it is whatever was last written to
    // the field.
    AdImpression(adInfo, "Interstitial", &interstitialPlacement);
}

void EventsManager::TrackRewardedAdRevenue(const std::string& /*adUnitID*/, const sdk::ads::AdInfo& adInfo) {
    AdImpression(adInfo, "Rewarded Video", &rewardedPlacement);
}

void EventsManager::TrackBannerAdRevenue(const std::string& /*adUnitID*/, const sdk::ads::AdInfo& adInfo) {
    AdImpression(adInfo, "Banner", nullptr);
}

void EventsManager::Fields(engine::FieldVisitor& v) {
    v.Field("rewardedPlacement", rewardedPlacement);
    v.Field("interstitialPlacement", interstitialPlacement);
    v.Field("isReady", isReady);
    v.Field("analyticsApp", analyticsApp);
    // Reads the stored day directly, because Day() may recompute it and even rewrite the saved
    // stamp. -1 marks a missing tracker, where retention() would give 0.
    v.Computed("retentionDay", [&] { return retentionTracker ? retentionTracker->day : -1; });
}

}  // namespace Brinecove

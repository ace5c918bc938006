#pragma once
// The analytics reporter: checks at launch that the analytics SDK can run, then identifies the
// device by the custom user id, logs an app-open event and reports every paid ad impression as
// "ad_impression". The game reports a fish caught and a target cleared, each with the player's
// retention day; the social SDK hears of each launch.
//
// Events before the dependency check has passed are dropped, not queued: the ready flag is clear
// from Initialize until then, and for the whole run when the check fails.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "game/publisher/analytics/Retention.h"
#include "sdk/analytics/Analytics.h"

namespace sdk {
struct Services;
namespace ads {
class AdMediation;
struct AdInfo;
struct AdNotification;
}  // namespace ads
}  // namespace sdk

namespace Brinecove {

class EventsManager : public engine::Cloneable<EventsManager> {
public:
    EventsManager() = default;
    /// A copy starts unregistered, with no tracker: it initialises on its own Awake.
    EventsManager(const EventsManager& other);
    ~EventsManager() override;

    /// The live reporter; nullptr when none is.
    static EventsManager* instance;

    std::string rewardedPlacement = "RV";         ///< written by the ad manager before each rewarded show
    std::string interstitialPlacement = "IS";     ///< written by the ad manager before each interstitial
    std::unique_ptr<Retention> retentionTracker;  ///< made by Initialize
    /// Where paid-impression notifications come from; subscribed once the check has passed. A test
    /// may hand one in; left null, the device's ad SDK (sdk::Services) is used.
    sdk::ads::AdMediation* adMediation = nullptr;

    /// "Catch" ("Fish" = stage text, "Retention" = day text), then the level-start event.
    void CatchFishCount(int stageNum);
    /// "Clear" ("Target" = stage text, "Retention" = day text), then the level-end event.
    void TargetClear(int stageNum);
    /// `eventName` with one text parameter per entry, in the order given.
    void LogCustomEvent(const std::string& eventName,
                        const std::vector<std::pair<std::string, std::string>>& parameters);
    void TrackInterstitialAdRevenue(const std::string& adUnitID, const sdk::ads::AdInfo& adInfo);
    void TrackRewardedAdRevenue(const std::string& adUnitID, const sdk::ads::AdInfo& adInfo);
    void TrackBannerAdRevenue(const std::string& adUnitID, const sdk::ads::AdInfo& adInfo);

    /// The retention day (`Day` of the tracker); 0 before Initialize.
    int retention();
    /// Analytics may be used: true on creation, cleared by Initialize, set once the check passes.
    bool IsReady() const { return isReady; }

    /// "Stage 007", "Stage 123", "Stage 1234", "Stage -007": at least three digits.
    static std::string StageText(int stageNum);
    /// "Day 0", "Day 12", "Day -1".
    static std::string DayText(int day);

    static constexpr const char* kDuplicateWarning =
        "Duplicate EventsManager! Please make sure to keep only one object in the game";

    const char* TypeName() const override { return "EventsManager"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void Initialize();
    void OnInitialized();
    void InitCallback();
    void ProgressEvent(const char* eventName, const char* stageParameter, const char* levelEvent,
                       int stageNum);
    void AdImpression(const sdk::ads::AdInfo& adInfo, const char* format, const std::string* placement);
    void SubscribeAdRevenue();
    /// The revenue handlers, made by Initialize (before play) and handed to the ad SDK once the
    /// check has passed, so that subscribing takes nothing from the heap then.
    void MakeRevenueHandlers();
    sdk::Analytics* Analytics() const;

    bool isReady = true;
    bool analyticsApp = false;  ///< the SDK's default app is held (the check passed)
    /// Lives as long as this reporter: SDK answers that arrive after it is gone find it empty.
    std::shared_ptr<EventsManager*> alive_;
    std::array<sdk::Parameter, 6> impression_;  ///< an ad impression's parameters, reused
    std::string customUserId_;                  ///< read by Initialize: the id the events are reported under
    std::function<void(const sdk::ads::AdNotification&)> revenueHandlers_[3];  ///< IS, RV, banner
};

}  // namespace Brinecove

#pragma once
// Spaces interstitials out in real time. The screens ask at natural breaks in play (a target
// cleared, a catch sold, bait chosen); the shower forwards the ask to the ad manager only once more
// than `interval` real seconds have passed since an interstitial last closed or a rewarded video
// last paid, so a watched reward also buys the player a full interval without interstitials.
//
// Asking does not restart the interval: when no interstitial is loaded the ask only starts a load,
// and the next break shows the ad as soon as one is there.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Engine;
}
namespace sdk::ads {
struct AdInfo;
}

class TimeInterstitialShower : public engine::Cloneable<TimeInterstitialShower> {
public:
    static TimeInterstitialShower* instance;

    /// Minimum real seconds between interstitials (scene setting).
    float interval = 0.0f;
    /// Real time since application start at which the interval last began.
    float lastShown = 0.0f;

    TimeInterstitialShower() = default;
    TimeInterstitialShower(const TimeInterstitialShower& other);
    ~TimeInterstitialShower() override;
    const char* TypeName() const override { return "TimeInterstitialShower"; }
    void Fields(engine::FieldVisitor& v) override;

    /// Shows an interstitial at `placement` when more than `interval` real seconds have passed
    /// (an elapsed time of exactly `interval` is still too soon), and logs the elapsed time.
    void CheckTimeAndShowInterstitial(const std::string& placement);
    void SetInterval(float newInterval) { interval = newInterval; }
    /// Restarts the interval now.
    void ResetTime();
    /// The SDK's interstitial-closed notification: restarts the interval.
    void ResetTime(const std::string& adUnitID, const sdk::ads::AdInfo& adInfo);
    /// The SDK's rewarded-video reward notification: restarts the interval.
    void ResetTime(const std::string& adUnitId, int reward, const sdk::ads::AdInfo& adInfo);

    /// False for a second shower that stood down at creation.
    bool live() const { return live_; }
    /// How many checks asked the ad manager for an interstitial; for the dump and tests.
    int asked() const { return asked_; }
    /// The engine this shower runs in; nullptr for one that stood down.
    const engine::Engine* boundEngine() const { return bound_; }
    /// The `interstitialTimer` entry of the dump's `ads` member.
    nlohmann::json ToJson() const;

protected:
    void Awake() override;
    void Start() override;

private:
    float Now() const;

    // Not copied: a clone is a second shower and stands down.
    engine::Engine* bound_ = nullptr;
    bool live_ = false;
    std::vector<int> subscriptions_;
    int asked_ = 0;
};

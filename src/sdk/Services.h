#pragma once
// The publisher's SDKs of one running game, in one owner. The app makes it once the device services
// are open (app::StartDeviceServices) and keeps it for the run; it must go before the engine it was
// made for. Game code reaches it through the engine it already has:
//     if (sdk::Services* sdk = sdk::Services::For(engine())) sdk->analytics->LogEvent(...);
// Rejected: a pointer member on the engine (the engine would name a layer above it) and a field in
// the scene options (only what the scene builder passes on would see it, and tests that build a
// scene without the app would need to thread it through).

#include <memory>
#include <string>

#include "sdk/ads/AdMediation.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/core/Deliveries.h"
#include "sdk/social/Social.h"

namespace engine {
class Engine;
}

namespace sdk {

struct Services {
    /// The stand-ins, configured from the engine's settings, writing their files into `dataDir`.
    /// Registers itself as the engine's services (replacing any earlier one).
    Services(engine::Engine& engine, const std::string& dataDir);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    /// The services made for `engine`, or nullptr.
    static Services* For(const engine::Engine& engine);

    engine::Engine& engine;
    Deliveries deliveries;  ///< first: the SDKs below queue their answers here
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<Social> social;
    std::unique_ptr<ads::AdMediation> ads;  ///< the stand-in; it delivers through its own queue
};

}  // namespace sdk

/*
 * Creates one engine's set of SDK services and keeps a list from engine to services, so that code
 * holding only the engine can find them. The constructor adds or replaces the engine's entry, For
 * searches the list, and the destructor takes the entry out.
 */
#include "sdk/Services.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/ads/StandInAdMediation.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/social/LocalSocial.h"

namespace sdk {

namespace {

// Engine -> its services. A list, not one pointer: tests run several engines side by side. Only the
// main thread touches it, as everything else in the game.
std::vector<std::pair<const engine::Engine*, Services*>>& Registry() {
    static std::vector<std::pair<const engine::Engine*, Services*>> registry;
    return registry;
}

}  // namespace

// The queue is built before the analytics and social objects that keep using it, and is destroyed
// after them.
Services::Services(engine::Engine& e, const std::string& dataDir) : engine(e), deliveries(e) {
    analytics = std::make_unique<LocalAnalytics>(
        e, deliveries, LocalAnalytics::Config::FromSettings(e.settings, dataDir, e.log));
    attribution =
        std::make_unique<LocalAttribution>(e, LocalAttribution::Config::FromSettings(e.settings, dataDir));
    social = std::make_unique<LocalSocial>(e, deliveries, LocalSocial::Config::FromSettings(e.settings));
    ads = std::make_unique<ads::StandInAdMediation>(e);
    auto& registry = Registry();
    for (auto& entry : registry) {
        if (entry.first == &e) {
            // A second Services for the same engine takes over the entry, so For has one answer
            // per engine.
            entry.second = this;
            return;
        }
    }
    registry.emplace_back(&e, this);
}

Services::~Services() {
    auto& registry = Registry();
    // Matches on the services, not the engine: a replaced Services that dies late must not remove
    // its successor's entry.
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [this](const auto& entry) { return entry.second == this; }),
                   registry.end());
}

Services* Services::For(const engine::Engine& e) {
    for (const auto& [owner, services] : Registry())
        if (owner == &e) return services;
    return nullptr;
}

}  // namespace sdk

/*
 * Plays the launch handshake of a social SDK: Init queues its answer with Deliveries, that answer
 * sets the initialised flag when the config lets it succeed, and ActivateApp is counted or ignored
 * by that flag. ToJson reports the flag and the counters.
 */
#include "sdk/social/LocalSocial.h"

#include <utility>

#include "engine/core/Engine.h"
#include "sdk/core/Deliveries.h"

namespace sdk {

LocalSocial::Config LocalSocial::Config::FromSettings(const engine::Settings& settings) {
    Config c;
    c.initDelay = settings.GetNumber("social.initDelay", c.initDelay);
    c.initSucceeds = settings.GetBool("social.initSucceeds", c.initSucceeds);
    return c;
}

LocalSocial::LocalSocial(engine::Engine& engine, Deliveries& deliveries, Config config)
    : engine_(engine), deliveries_(deliveries), config_(config) {}

void LocalSocial::Init(std::function<void()> done) {
    ++initCalls_;
    // Initialising again after success answers at once (next delivery); a failed one tries anew.
    const double delay = initialized_ ? 0.0 : config_.initDelay;
    // The weak pointer is tested before any member is touched, since the queue can outlive this
    // object. The flag is set before done runs, so done may call ActivateApp at once.
    deliveries_.After(delay, [this, alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
        if (alive.expired()) return;
        if (config_.initSucceeds) initialized_ = true;
        if (done) done();
    });
}

void LocalSocial::ActivateApp() {
    if (!initialized_) {
        if (ignoredActivations_++ == 0)
            engine_.log.Warning("social: app activation before the SDK is initialised; ignored");
        return;
    }
    ++activations_;
}

nlohmann::json LocalSocial::ToJson() const {
    return {{"initialized", initialized_},
            {"initCalls", initCalls_},
            {"activations", activations_},
            {"ignoredActivations", ignoredActivations_}};
}

}  // namespace sdk

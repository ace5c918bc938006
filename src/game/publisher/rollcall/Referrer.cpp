/*
 * Keeps the install network as one saved int and announces the end of the referrer step through a
 * callback. The two are independent: the step completes whether or not a network is saved.
 */
#include "game/publisher/rollcall/Referrer.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"

namespace Brinecove {

Referrer::Referrer(engine::Engine& engine, std::function<void()> onReady)
    : onReferrerReady(std::move(onReady)), engine_(&engine) {}

std::optional<Network> Referrer::GetNetwork() const {
    if (!engine_->prefs.HasKey(referrer)) return std::nullopt;
    const int stored = engine_->prefs.GetInt(referrer, 0);
    // Checked before the cast, so 0 or 14 gives no value while 1 and 13 pass.
    if (stored < static_cast<int>(Network::Unattributed) || stored > static_cast<int>(Network::Other)) {
        engine_->log.Warning("[ROLLCALL] saved referrer " + std::to_string(stored) + " is no known network");
        return std::nullopt;
    }
    return static_cast<Network>(stored);
}

void Referrer::SetNetwork(std::optional<Network> network) {
    if (network) engine_->prefs.SetInt(referrer, static_cast<int>(*network));
}

void Referrer::CompleteFind() {
    // Set before the callback, because Rollcall reads this flag from inside it.
    isReferrerReady = true;
    if (onReferrerReady) onReferrerReady();
}

}  // namespace Brinecove

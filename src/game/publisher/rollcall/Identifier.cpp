#include "game/publisher/rollcall/Identifier.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Md5.h"
#include "game/publisher/rollcall/Rollcall.h"

namespace Brinecove {

namespace {

/// The platform answers all zeros when it has no advertising id; the report sends "" for that.
bool IsAllZeros(const std::string& id) {
    for (char c : id)
        if (c != '0' && c != '-') return false;
    return true;
}

}  // namespace

Identifier::Identifier(engine::Engine& engine, std::function<void()> onReady)
    : onIdentifierReady(std::move(onReady)), engine_(&engine) {}

std::string Identifier::ForVendor() const {
    return engine_->platform.DeviceUniqueId();
}

std::string Identifier::CustomUser() const {
    engine::Prefs& prefs = engine_->prefs;
    if (!prefs.HasKey(Idcu)) {
        const std::string made = HashMd5(ForVendor() + std::to_string(Rollcall::unixSeconds()));
        if (made.empty()) {
            // Saving nothing lets the next call try again rather than fixing an empty id for good.
            engine_->log.Error("[ROLLCALL] MD5 is not available: no custom user id");
            return {};
        }
        prefs.SetString(Idcu, made);
        return made;
    }
    return prefs.GetString(Idcu);
}

bool Identifier::TrackingEnabled() const {
    return engine_->prefs.GetInt(trackingEnabled, 1) == 1;
}

void Identifier::SetTrackingEnabled(bool on) {
    engine_->prefs.SetInt(trackingEnabled, on ? 1 : 0);
}

void Identifier::initialize() {
    const std::uint64_t generation = Rollcall::generation();
    // A platform with advertising ids answers later, inside Poll (all zeros with tracking refused
    // when the player said no); one without them refuses at once, and the report goes on without.
    const bool asked =
        engine_->platform.RequestAdvertisingId([generation](const engine::AdvertisingId& answer) {
            if (generation != Rollcall::generation() || !Rollcall::identifier) return;  // package dropped
            const std::string id = IsAllZeros(answer.id) ? std::string() : answer.id;
            Rollcall::identifier->RequestAdvertisingIDCallback(id, !answer.limitTracking, {});
        });
    if (!asked) RequestAdvertisingIDCallback({}, false, "no advertising identifiers on this platform");
}

void Identifier::RequestAdvertisingIDCallback(const std::string& advertisingId, bool trackingAllowed,
                                              const std::string& /*errorMsg*/) {
    forAdvertising = advertisingId;
    SetTrackingEnabled(trackingAllowed);
    isIdentifierReady = true;
    if (onIdentifierReady) onIdentifierReady();
}

std::string Identifier::HashMd5(std::string_view strToEncrypt) {
    return engine::Md5Hex(strToEncrypt);
}

}  // namespace Brinecove

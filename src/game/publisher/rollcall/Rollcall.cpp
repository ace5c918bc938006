/*
 * Gates the start-up access on two readiness steps. initialize builds the three objects and starts
 * both steps; each step calls back into TryToSetAccessReady, and the one that finishes last
 * reaches Accessor::Access. All state is static, so one package exists at a time, bound to one
 * engine.
 */
#include "game/publisher/rollcall/Rollcall.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "game/publisher/rollcall/Accessor.h"
#include "game/publisher/rollcall/Identifier.h"
#include "game/publisher/rollcall/Referrer.h"

namespace Brinecove {

std::unique_ptr<Identifier> Rollcall::identifier;
std::unique_ptr<Referrer> Rollcall::referrer;
std::unique_ptr<Accessor> Rollcall::accessor;
engine::Engine* Rollcall::engine_ = nullptr;
std::uint64_t Rollcall::generation_ = 0;
bool Rollcall::accessRun_ = false;
std::int64_t (*Rollcall::unixSeconds)() = &Rollcall::SystemUnixSeconds;

std::int64_t Rollcall::SystemUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Rollcall::AfterSceneLoad(engine::Engine& engine) {
    if (engine_ == &engine && identifier) return;
    if (engine_) Shutdown(*engine_);
    engine_ = &engine;
    initialize();
}

void Rollcall::initialize() {
    if (!engine_) return;
    // Raised before the identifier captures it, so an answer requested by an earlier package no
    // longer matches.
    ++generation_;
    accessRun_ = false;
    engine_->log.Info("[ROLLCALL] INIT");
    identifier = std::make_unique<Identifier>(*engine_, &Rollcall::OnIdentifierReady);
    referrer = std::make_unique<Referrer>(*engine_, &Rollcall::OnReferrerReady);
    accessor = std::make_unique<Accessor>(*engine_);
    // Both steps start only after all three objects exist: a refused id request calls back within
    // this call and reads referrer, and the referrer step then runs Access before it returns.
    identifier->initialize();
    referrer->initialize();
}

std::string Rollcall::CustomUserID() {
    if (!identifier) initialize();
    // Checked again because initialize builds nothing when no engine is bound.
    return identifier ? identifier->CustomUser() : std::string();
}

void Rollcall::OnIdentifierReady() {
    TryToSetAccessReady();
}

void Rollcall::OnReferrerReady() {
    TryToSetAccessReady();
}

void Rollcall::TryToSetAccessReady() {
    if (IsReadyToAccess()) OnAccessReady();
}

bool Rollcall::IsReadyToAccess() {
    return identifier && referrer && identifier->IsIdentifierReady() && referrer->IsReferrerReady();
}

void Rollcall::OnAccessReady() {
    if (accessRun_ || !accessor) return;
    accessRun_ = true;
    accessor->Access();
}

void Rollcall::Shutdown(engine::Engine& engine) {
    if (engine_ != &engine) return;
    accessor.reset();
    referrer.reset();
    identifier.reset();
    engine_ = nullptr;
    accessRun_ = false;
    ++generation_;
}

}  // namespace Brinecove

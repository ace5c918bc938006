#pragma once
// The daily access package: tells the publisher's web service, at most once per UTC day, that this
// device opened the game, and owns the device's custom user id. It needs no scene object of its
// own; RollcallStarter only ties its start and end to the engine it talks through, so a test that
// makes a fresh engine gets a fresh package and nothing outlives the engine it points into.
//
// Readiness: the referrer is ready at once, the identifier when the platform's advertising-id
// answer arrives (inside Platform::Poll); whichever is last runs the one Access of the start-up.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace Brinecove {

class Accessor;
class Identifier;
class Referrer;

class Rollcall {
public:
    Rollcall() = delete;

    static std::unique_ptr<Identifier> identifier;  ///< empty until initialize
    static std::unique_ptr<Referrer> referrer;      ///< empty until initialize
    static std::unique_ptr<Accessor> accessor;      ///< empty until initialize

    /// The start-up hook, before the scene's other components wake: binds `engine` and runs
    /// initialize. Runs once per engine; a call with another engine first drops the old package.
    static void AfterSceneLoad(engine::Engine& engine);
    /// Builds the three objects and starts the readiness steps. Without a bound engine: nothing.
    static void initialize();
    /// 32 lower-case hex digits, the same for the whole life of the installation ("PREF_IDCU").
    /// Runs initialize first when it has not run. Empty only with no engine bound (or no MD5).
    static std::string CustomUserID();

    static void OnIdentifierReady();
    static void OnReferrerReady();
    static void TryToSetAccessReady();
    /// `identifier` and `referrer` both exist and both are ready.
    static bool IsReadyToAccess();
    /// accessor->Access(), at most once per initialize: a second ready call (an answer delivered
    /// twice) must not send a second report.
    static void OnAccessReady();

    /// Drops the package when it is bound to `engine` (its routine and pending answers go with it).
    static void Shutdown(engine::Engine& engine);
    /// The engine the package talks through; nullptr before AfterSceneLoad and after Shutdown.
    static engine::Engine* boundEngine() { return engine_; }
    /// Changes at every initialize and Shutdown: late answers compare it to know they are stale.
    static std::uint64_t generation() { return generation_; }

    /// Unix time in whole seconds (UTC). Tests point it at a clock of their own.
    static std::int64_t (*unixSeconds)();
    static std::int64_t SystemUnixSeconds();

private:
    static engine::Engine* engine_;
    static std::uint64_t generation_;
    static bool accessRun_;
};

}  // namespace Brinecove

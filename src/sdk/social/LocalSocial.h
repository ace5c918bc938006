#pragma once
// The stand-in social SDK: initialisation completes after a set delay, succeeding or not as set.
// An activation before initialisation is ignored with a warning, as the real kind does.

#include <cstdint>
#include <memory>

#include "sdk/social/Social.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace sdk {

class Deliveries;

class LocalSocial final : public Social {
public:
    struct Config {
        double initDelay = 0.3;
        bool initSucceeds = true;
        /// From "social.initDelay" (seconds) and "social.initSucceeds".
        static Config FromSettings(const engine::Settings& settings);
    };

    LocalSocial(engine::Engine& engine, Deliveries& deliveries, Config config);

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    nlohmann::json ToJson() const override;

    std::uint64_t Activations() const { return activations_; }

private:
    engine::Engine& engine_;
    Deliveries& deliveries_;
    Config config_;
    bool initialized_ = false;
    std::uint64_t initCalls_ = 0;
    std::uint64_t activations_ = 0;
    std::uint64_t ignoredActivations_ = 0;
    /// Answers still queued when this goes hold only a weak view of it, and are then skipped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk

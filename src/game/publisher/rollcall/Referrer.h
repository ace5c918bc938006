#pragma once
// Holder of the ad network an install came from. Nothing in the game sets it yet; the key is part
// of the saved format, so its reads and writes are kept exact.

#include <functional>
#include <optional>

namespace engine {
class Engine;
}

namespace Brinecove {

/// The install source, saved as its int (1 to 13).
enum class Network : int {
    Unattributed = 1,
    Search = 2,
    Social = 3,
    Video = 4,
    Rewarded = 5,
    Playable = 6,
    Display = 7,
    Native = 8,
    Offerwall = 9,
    Influencer = 10,
    CrossPromotion = 11,
    Referral = 12,
    Other = 13,
};

class Referrer {
public:
    static constexpr const char* referrer = "PREF_REFERRER";  ///< saved key: the network's int

    Referrer(engine::Engine& engine, std::function<void()> onReferrerReady);

    bool isReferrerReady = false;           ///< the referrer step has completed
    std::function<void()> onReferrerReady;  ///< called when it completes

    bool IsReferrerReady() const { return isReferrerReady; }
    /// The saved network; no value when the key is absent (or holds a number outside 1 to 13, which
    /// is logged and otherwise left alone).
    std::optional<Network> GetNetwork() const;
    /// Saves a value as its int; no value leaves the store unchanged.
    void SetNetwork(std::optional<Network> network);
    bool AlreadyHasReferrer() const { return GetNetwork().has_value(); }
    /// Marks the referrer ready and calls onReferrerReady.
    void CompleteFind();
    /// There is no referrer lookup on this build: ready at once.
    void initialize() { CompleteFind(); }

private:
    engine::Engine* engine_;
};

}  // namespace Brinecove

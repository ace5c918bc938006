#pragma once
// Haptic feedback: the three impact strengths the game asks for, and the interface a device's
// vibration motor sits behind. Desktop has no motor: there only the recording backend plays.

namespace engine {

/// How strong a tap the player feels.
enum class HapticImpact { Light, Medium, Heavy };

/// "Light", "Medium" or "Heavy".
const char* HapticImpactName(HapticImpact impact);

/// A device's vibration motor (an SDK or OS call). Called on the main thread.
class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    /// Plays one impact now; must return at once (the motor runs on its own).
    virtual void Play(HapticImpact impact) = 0;
};

}  // namespace engine

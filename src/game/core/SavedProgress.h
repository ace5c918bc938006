#pragma once
// The game's saved progress: every key of the device store, its default and its rules, in one place.
// All values are 32-bit integers; every read supplies the default, which is the value on a fresh
// installation. The publisher services keep their own keys ("retentionStamp", "PREF_...").

#include <string>

#include "engine/prefs/Prefs.h"

namespace game::save {

// Fixed keys and the value a fresh installation reads.
inline constexpr const char* kMoney = "MONEY";          ///< GameManager.Money, >= 0
inline constexpr const char* kClear = "CLEAR";          ///< 0 before the first start completes, then 1
inline constexpr const char* kSound = "SOUND";          ///< 1 on, anything else off
inline constexpr const char* kVibration = "VIBRATION";  ///< 1 on, anything else off
inline constexpr const char* kPower = "POWER";          ///< distance upgrades bought: power - 10
inline constexpr const char* kTarget = "TARGET";        ///< species number of the target, 0..44
inline constexpr const char* kCurrentHarpoon = "CURRENTHARPOON";  ///< equipped harpoon 0..4
inline constexpr const char* kCurrentBoat = "CURRENTBOAT";        ///< equipped boat 0..4
inline constexpr const char* kMaxGuide = "MAXGUIDE";              ///< full-length guide uses owned

inline constexpr int kMoneyDefault = 0;
inline constexpr int kClearDefault = 0;
inline constexpr int kSoundDefault = 1;
inline constexpr int kVibrationDefault = 1;
inline constexpr int kPowerDefault = 0;
inline constexpr int kTargetDefault = 0;
inline constexpr int kCurrentHarpoonDefault = 0;
inline constexpr int kCurrentBoatDefault = 0;
inline constexpr int kMaxGuideDefault = 0;

/// Harpoon power = saved "POWER" + 10; the key stores the distance level, not the power.
inline constexpr int kPowerBase = 10;

/// "HARPOON" + n: 1 when harpoon n was bought (harpoon 0 is always owned, its key never written).
inline std::string HarpoonKey(int n) {
    return "HARPOON" + std::to_string(n);
}
/// "BOAT" + n: as HarpoonKey, for boats.
inline std::string BoatKey(int n) {
    return "BOAT" + std::to_string(n);
}
/// "LV" + level + "_" + species number: 1 once the species was caught (LV1_0, LV2_14, LV6_44).
inline std::string FishBookKey(int level, int fishNum) {
    return "LV" + std::to_string(level) + "_" + std::to_string(fishNum);
}

/// A switch counts as on only when it holds exactly 1.
inline bool ReadSwitch(const engine::Prefs& prefs, const char* key, int fallback) {
    return prefs.GetInt(key, fallback) == 1;
}
inline void WriteSwitch(engine::Prefs& prefs, const char* key, bool on) {
    prefs.SetInt(key, on ? 1 : 0);
}

inline int LoadHarpoonPower(const engine::Prefs& prefs) {
    const long long power = static_cast<long long>(prefs.GetInt(kPower, kPowerDefault)) + kPowerBase;
    return power > 2147483647LL ? 2147483647 : static_cast<int>(power);  // a damaged key must not overflow
}
inline void SaveHarpoonPower(engine::Prefs& prefs, int harpoonPower) {
    prefs.SetInt(kPower, harpoonPower - kPowerBase);
}

}  // namespace game::save

#pragma once
// The player's fishing state: the catch bag (the fish hanging on the harpoon during one trip and
// their running sale value), the equipped harpoon with its rope and bag capacity, the shot distance
// and its upgrade, the boat speed the store chose, and the current target species. It also shows
// the upgrade prompt that invites the player into the store when the next distance level is
// affordable.
//
// The bag only ever holds as many fish as the equipped harpoon has holding points; the harpoon
// lays them out, the pool owns the objects, and emptying the bag gives them back.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

class Player : public engine::Cloneable<Player> {
public:
    /// Shot distance range, world units; the shown level is HarpoonPower - 9 (1..50).
    static constexpr int kMinHarpoonPower = 10;
    static constexpr int kMaxHarpoonPower = 59;
    /// The next distance level costs this many coins per current level.
    static constexpr int kDistancePriceStep = 15;
    /// From this target on the upgrade prompt is no longer offered: the player knows the store.
    static constexpr int kPromptTargetLimit = 20;
    /// Real seconds after start-up before the saved harpoon is equipped.
    static constexpr float kEquipDelaySeconds = 2.0f;
    /// The camera shake of every catch: gain and real seconds.
    static constexpr float kCatchShakePower = 5.0f;
    static constexpr float kCatchShakeSeconds = 0.2f;
    /// Fish the bag's lists make room for at start: more than the largest harpoon holds, with room
    /// for the species record of a few trips between target checks.
    static constexpr std::size_t kBagReserve = 32;
    /// Seconds the upgrade bubble takes to grow in.
    static constexpr float kPromptGrowSeconds = 0.5f;

    // The catch bag.
    std::vector<engine::GameObject*> FishList;  ///< fish caught on this trip, oldest first (pool-owned)
    std::vector<int> GetFishNumList;            ///< species caught since the last target check
    int CurrentTargetFishNum = 0;               ///< species number of the target, 0..44; saved "TARGET"
    int CurrentTargetFishLv = 0;                ///< level of the target fish when it was caught
    int FishLimitCount = 0;                     ///< bag capacity: holding points of the equipped harpoon
    int GetFishMoney = 0;                       ///< coins the catch is worth, summed since the last sale
    int LastFishMaxLevel = 0;                   ///< highest level in the bag when last emptied; 0 if empty
    int currentFishCount = 0;                   ///< catches on this trip, 0..FishLimitCount
    int HarpoonPower = 0;                       ///< shot distance, world units, 10..59
    float MoveSpeed = 0.0f;                     ///< boat speed, world units per scaled second

    engine::GameObject* upgradeTextBox = nullptr;  ///< the upgrade prompt's bubble (scene-set)
    engine::GameObject* goUpgradeBtn = nullptr;    ///< the upgrade prompt's button (scene-set)
    std::vector<engine::GameObject*> RopeList;     ///< one rope object per harpoon, same order (scene-set)
    int CurrentHarpoonNum = 0;                     ///< equipped harpoon 0..4; saved "CURRENTHARPOON"
    std::vector<engine::GameObject*> HarpoonList;  ///< the five harpoon objects (scene-set)
    std::vector<engine::GameObject*> ShipList;     ///< empty: the store handles the boats

    /// Developer shortcuts (keys A S D F G equip a harpoon, PowerUpgradeTEST2) work only when the
    /// scene sets this, which it does only for a game started with --dev.
    bool devShortcuts = false;

    /// Start-up (called by the hub after the controller): restores power, target and harpoon
    /// number, switches the first rope off and equips the saved harpoon two real seconds later.
    /// Saved values outside their range are logged and brought into it.
    void Initialized();
    /// Applies a shot distance to the hunt-ready camera (HuntCameraSizeSetting(power - 10)).
    void HarpoonSetting(float power);
    /// Waits `count` real seconds, then equips CurrentHarpoonNum.
    engine::Routine RopeActiveInterval(float count);
    /// Equips harpoon `num` (0..4): its harpoon and rope objects on, every other one off, the bag
    /// capacity, the controller's rope, guide line, firing effect and body, the shot camera's target,
    /// and a bait that is out moves along. An index outside either list is refused with an error line.
    void EquipHarpoon(int num);
    bool IsCurrentHarpoon(int value) const { return value == CurrentHarpoonNum; }
    /// Puts a caught fish into the bag and has the harpoon lay the bag out; ends the harpoon's
    /// catching when the bag has just become full. A null fish is ignored.
    void GetFish(engine::GameObject* fish, int fishNum);
    /// Adds a caught fish's price to the catch value (stops at the 32-bit limits).
    void AddGetFishMoney(int money);
    /// Counts one catch of this trip (GetFish calls it).
    void CurrentFishCount();
    /// True while the bag has room.
    bool IsLimitFish() const;
    /// Highest level of the fish in the bag; 0 when it is empty.
    int FishMaxLv() const;
    /// Empties the bag into the pool, lowering each level's live count; remembers the highest level.
    void FishListClear();
    /// Whether the target species was caught since the last check; empties that record every call.
    bool IsGetTargetFish();
    /// One distance level more (the store has taken the price); nothing at the top level.
    void DistanceUpgrade();
    /// Shows the upgrade prompt when the next level is affordable, the bag is empty, no bait is out,
    /// the target is below 20 and the top level is not yet reached; otherwise nothing.
    void GoUpgradeBtnOn();
    void GoUpgradeBtnOff();
    /// Developer shortcut (only with devShortcuts): nearly all distance levels at once and 50,000
    /// coins that are not saved. Refused with a warning otherwise.
    void PowerUpgradeTEST2();

    /// Price of the next distance level at the current power: 15 x the shown level.
    int NextDistancePrice() const;

    const char* TypeName() const override { return "Player"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void DevShortcuts();
};

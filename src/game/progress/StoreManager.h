#pragma once
// The store. Money buys and equips harpoons and boats, buys single baits that go straight onto the
// harpoon, buys uses of the full-length aiming guide, raises the shot distance one level at a time,
// and a watched rewarded video pays free gold. The store owns the equipped boat (which sets the
// boat's speed and the bonus a sale earns) and the guide-line uses.
//
// Ownership lives in the saved keys "HARPOON<i>" and "BOAT<i>"; the two bool lists are a cache
// that SaveItem refreshes. A saved key that holds anything but 0 or 1 was not written by the store:
// it reads as not owned, with one warning per key and run, so a damaged save never unlocks an item.

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class PriceTag;

class StoreManager : public engine::Cloneable<StoreManager> {
public:
    /// Boat models and harpoons the store offers, index 0 (always owned) to 4.
    static constexpr int kBoatCount = 5;
    static constexpr int kHarpoonCount = 5;
    /// Baits on sale: levels 2 to 5, index = level - 2.
    static constexpr int kBaitCount = 4;
    static constexpr int kFirstBaitLevel = 2;
    /// The store's pages, in tab order.
    static constexpr int kPageItems = 0;
    static constexpr int kPageHarpoons = 1;
    static constexpr int kPageBoats = 2;
    static constexpr int kPageGold = 3;
    static constexpr int kPageCount = 4;
    /// BaitBtnSetting's value for "no bait out: every bait on sale".
    static constexpr int kAllBaitsOnSale = 999;

    /// Price of harpoon i and of boat i (index 0 is never sold).
    static constexpr std::array<int, kHarpoonCount> kItemPrices{0, 700, 8900, 35000, 99000};
    /// Price of a bait of level kFirstBaitLevel + i.
    static constexpr std::array<int, kBaitCount> kBaitPrices{70, 150, 500, 1000};
    /// One use of the full-length guide line.
    static constexpr int kGuidePrice = 100;
    /// Free gold: a whole amount in this range, both ends included.
    static constexpr int kFreeGoldMin = 700;
    static constexpr int kFreeGoldMax = 999;
    /// Real seconds the store's coin counter takes to count down to the new balance after a purchase.
    static constexpr float kCountDownSeconds = 0.6f;

    // Scene-set, in the order the store screen lists them.
    engine::GameObject* storePanel = nullptr;                ///< the store screen
    std::vector<engine::GameObject*> StoreCategoryList;      ///< one page per category, kPage* order
    std::vector<engine::GameObject*> categorySelectImgList;  ///< highlight of each tab, same order
    /// The five boat models in the game scene, index 0 to 4; exactly the equipped one is shown.
    std::vector<engine::GameObject*> BoatList;
    bool IsMaxGuideLine = false;                     ///< the full-length guide line is switched on
    int MaxGuideLineCount = 0;                       ///< uses of the full-length guide left; saved "MAXGUIDE"
    engine::ui::Text* guideCountText = nullptr;      ///< MaxGuideLineCount, thousands grouped
    engine::GameObject* guide_EquipBtn = nullptr;    ///< switches the guide line on
    engine::GameObject* guide_UnequipBtn = nullptr;  ///< switches it off
    /// Per bait, index = level - 2: buy button, equipped badge, unavailable state.
    std::vector<engine::GameObject*> bait_BuyBtnList;
    std::vector<engine::GameObject*> bait_EquippedBtnList;
    std::vector<engine::GameObject*> bait_DeActivateBtnList;
    engine::ui::Text* harpoonDistanceUpgradeText = nullptr;  ///< "Distance Lv " + level
    engine::ui::Text* harpoonDistancePriceText = nullptr;    ///< the next level's price, or "MAX"
    /// Per harpoon, index 0 to 4: buy button, equip button, equipped badge.
    std::vector<engine::GameObject*> harpoon_BuyBtnList;
    std::vector<engine::GameObject*> harpoon_EquipBtnList;
    std::vector<engine::GameObject*> harpoon_EquippedBtnList;
    std::vector<bool> isHarpoonList;                      ///< ownership, filled by SaveItem
    engine::ui::RectTransform* harpoonContent = nullptr;  ///< scroll content of the harpoon page
    int currentBoatNum = 0;                               ///< the equipped boat 0..4; saved "CURRENTBOAT"
    /// Per boat, index 0 to 4: buy button, equip button, equipped badge.
    std::vector<engine::GameObject*> boat_BuyBtnList;
    std::vector<engine::GameObject*> boat_EquipBtnList;
    std::vector<engine::GameObject*> boat_EquippedBtnList;
    std::vector<bool> isBoatList;  ///< ownership, filled by SaveItem

    // The purchase feedback (scene-set; each may be left unset).
    /// The upgrade button's price tag: its price follows the next distance level.
    PriceTag* harpoonDistancePriceTag = nullptr;

    /// Start-up (after the player and the screens): the guide line off, its saved uses, the
    /// equipped boat (model and speed) and one ownership slot per equip button. A saved boat
    /// outside 0..kBoatCount-1 falls back to boat 0, a negative "MAXGUIDE" to 0 (a warning each).
    void Initialized();

    /// Opens the store on the harpoon page with every button and text brought up to date.
    void OpenStore();
    /// The upgrade prompt's button: the same as OpenStore, whose harpoon page has the upgrade.
    void OpenUpgradeStore();
    /// The store's close button: hides the store screen, nothing else.
    void CloseStore();
    /// Whether the store screen is open (the hub holds the time attack back while it is).
    bool IsStorePanel() const;

    // Category tabs.
    void ActiveItemList() { ActiveStoreCategory(kPageItems); }
    void ActiveHarpoonList() { ActiveStoreCategory(kPageHarpoons); }
    void ActiveShipList() { ActiveStoreCategory(kPageBoats); }
    void ActiveGoldList() { ActiveStoreCategory(kPageGold); }
    /// Every page and tab highlight off, then page `value` and its highlight on (a page the scene
    /// lacks stays off).
    void ActiveStoreCategory(int value);

    /// Loads ownership from the saved keys (index 0 always owned); a light vibration.
    void SaveItem();
    void HarpoonBtnSetting();
    void BoatBtnSetting();
    /// `lv` below the number of baits: that bait equipped, the others unavailable; otherwise (999)
    /// every bait on sale.
    void BaitBtnSetting(int lv);
    void MaxGuideEquipBtnSetting();

    // Purchases (scene buttons). A refused purchase changes nothing.
    void BuyBaitLv2() { BuyBait(2); }
    void BuyBaitLv3() { BuyBait(3); }
    void BuyBaitLv4() { BuyBait(4); }
    void BuyBaitLv5() { BuyBait(5); }
    void BuyMaxGuideLine();
    void BuyHarpoon02() { BuyHarpoon(1); }
    void BuyHarpoon03() { BuyHarpoon(2); }
    void BuyHarpoon04() { BuyHarpoon(3); }
    void BuyHarpoon05() { BuyHarpoon(4); }
    void BuyBoat02() { BuyBoat(1); }
    void BuyBoat03() { BuyBoat(2); }
    void BuyBoat04() { BuyBoat(3); }
    void BuyBoat05() { BuyBoat(4); }
    /// The next distance level for 15 x the current level; nothing at level 50.
    void HarpoonDistanceUpgrade();

    /// Equips harpoon `index` (0..4) when it is owned and not already equipped.
    void EquipHarpoon(int index);
    /// Equips boat `index` (0..4) when it is owned; equipping the equipped boat saves it again.
    void EquipBoat(int index);
    void EquipHarpoon01() { EquipHarpoon(0); }
    void EquipHarpoon02() { EquipHarpoon(1); }
    void EquipHarpoon03() { EquipHarpoon(2); }
    void EquipHarpoon04() { EquipHarpoon(3); }
    void EquipHarpoon05() { EquipHarpoon(4); }
    void EquipBoat01() { EquipBoat(0); }
    void EquipBoat02() { EquipBoat(1); }
    void EquipBoat03() { EquipBoat(2); }
    void EquipBoat04() { EquipBoat(3); }
    void EquipBoat05() { EquipBoat(4); }
    /// The guide line's switch: toggles it while uses are left, otherwise switches it off.
    void ActiveMaxGuideLine();

    /// Shows boat `num` alone and sets the player's boat speed to 3 x num + 5. A number outside
    /// 0..kBoatCount-1 changes nothing (warning); a boat without a model in BoatList still sets
    /// the speed.
    void ActiveBoat(int num);
    /// Makes `num` the equipped boat and saves it. A number outside 0..kBoatCount-1 changes nothing.
    void CurrentBoatSave(int num);
    /// One use of the full-length guide is spent when a haul-in starts while it is switched on;
    /// the switch goes off with the last use.
    void SpendMaxGuideLine();

    /// The free-gold button: a rewarded video whose reward is FreeGoldReward.
    void FreeGoldBtn();
    /// The reward: kFreeGoldMin..kFreeGoldMax money, shown in the money-received pop-up.
    void FreeGoldReward();

    /// Boat speed of boat `num` in world units per second: 3 x num + 5 (5, 8, 11, 14, 17).
    static float BoatSpeed(int num) { return 3.0f * static_cast<float>(num) + 5.0f; }
    /// The share of a sale's value that boat `num` adds: none, 5, 10, 15 or 20 %; 0 for any other
    /// number.
    static float SaleBonusRate(int num);
    /// The distance price text for a harpoon power: 15 x level, or "MAX" at the top.
    static std::string DistancePriceText(int harpoonPower);

    bool IsHarpoonOwned(int index) const { return Owned(isHarpoonList, index); }
    bool IsBoatOwned(int index) const { return Owned(isBoatList, index); }
    /// The page shown, or -1 when none is.
    int currentPage() const { return page_; }

    /// The `store` member of the state dump: owned and equipped items, the distance level, the
    /// guide line and the page open.
    nlohmann::json ToJson() const;

    const char* TypeName() const override { return "StoreManager"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    static bool IsBoat(int num) { return num >= 0 && num < kBoatCount; }
    static bool Owned(const std::vector<bool>& list, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size() &&
               list[static_cast<std::size_t>(index)];
    }
    /// The saved truth: index 0, or "<prefix><index>" holding exactly 1.
    bool SavedOwned(const char* prefix, int index) const;
    void BuyBait(int level);
    void BuyHarpoon(int index);
    void BuyBoat(int index);
    /// Reads "<prefix><i>" for every slot of `list`; a value other than 0 and 1 is not owned.
    void LoadOwnership(std::vector<bool>& list, const char* prefix, std::uint32_t& warned);
    void RefreshDistanceTexts();
    /// Pays `price`; on success the feedback: the counter counts down, a sound and (with `haptic`)
    /// a light vibration.
    bool Pay(int price, bool haptic = true);
    engine::Routine CountDown(std::int32_t from, std::int32_t to);

    int page_ = -1;
    std::uint32_t warnedHarpoonKeys_ = 0;  ///< one bit per harpoon key already reported as damaged
    std::uint32_t warnedBoatKeys_ = 0;
    engine::RoutineHandle countDown_;
};

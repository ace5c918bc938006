/*
 * Runs the store screen: a purchase takes its coins through Pay, then records what was bought and
 * brings the buttons and texts up to date. For harpoons and boats the saved keys decide what may
 * be bought or equipped, while the two bool lists feed the button states and are reloaded from
 * those keys by SaveItem. Initialized has to run first, because it gives the lists their slots and
 * loading never resizes them. The hub and the player are looked up at each use and may be absent,
 * in which case the steps that need them are skipped.
 */
#include "game/progress/StoreManager.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/scene/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/NumberFormat.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/PriceTag.h"
#include "game/progress/UiManager.h"
#include "game/publisher/ads/AdsManager.h"

namespace {

/// Sale bonus by boat index. The rates are written as floats on purpose: the bonus is computed in
/// single precision, so 99 with boat 1 gives 4.95 and pays 4.
constexpr std::array<float, StoreManager::kBoatCount> kSaleBonusRates{0.0f, 0.05f, 0.10f, 0.15f, 0.20f};

// Ownership is read with these prefixes but written through game::save::HarpoonKey and BoatKey, so
// both must build the same strings or a bought item would read as not owned.
constexpr const char* kHarpoonPrefix = "HARPOON";
constexpr const char* kBoatPrefix = "BOAT";
// ToJson indexes this with page_, so the order must match the kPage* constants.
constexpr const char* kPageNames[StoreManager::kPageCount] = {"items", "harpoons", "boats", "gold"};

/// The object at `index` of `list`, or nullptr when the list has none there.
engine::GameObject* At(const std::vector<engine::GameObject*>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

void Show(engine::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Counts levels from 1: a power of kMinHarpoonPower is level 1, and two steps above it is level 3.
// DistancePriceText and ToJson use the same offset.
std::string LevelText(int harpoonPower) {
    return "Distance Lv " + std::to_string(harpoonPower - (Player::kMinHarpoonPower - 1));
}

GameManager* Hub() {
    return GameManager::instance;
}
Player* ThePlayer() {
    return Hub() ? Hub()->playerClass : nullptr;
}

}  // namespace

// The range is checked before the table is indexed, so an unknown boat simply earns no bonus.
float StoreManager::SaleBonusRate(int num) {
    if (num < 0 || num >= kBoatCount) return 0.0f;
    return kSaleBonusRates[static_cast<std::size_t>(num)];
}

std::string StoreManager::DistancePriceText(int harpoonPower) {
    if (harpoonPower >= Player::kMaxHarpoonPower) return "MAX";
    const int level = harpoonPower - (Player::kMinHarpoonPower - 1);
    return std::to_string(engine::SaturatingMul(Player::kDistancePriceStep, level));
}

// ---- Start-up ----

void StoreManager::Initialized() {
    IsMaxGuideLine = false;
    MaxGuideLineCount = engine().prefs.GetInt(game::save::kMaxGuide, game::save::kMaxGuideDefault);
    if (MaxGuideLineCount < 0) {
        log().Warning("StoreManager: saved \"MAXGUIDE\" " + std::to_string(MaxGuideLineCount) +
                      " is below 0; no guide-line uses are left");
        // Like the boat fallback below, this corrects only the value in memory; the saved key
        // stays as it is until the next write.
        MaxGuideLineCount = game::save::kMaxGuideDefault;
    }
    currentBoatNum = engine().prefs.GetInt(game::save::kCurrentBoat, game::save::kCurrentBoatDefault);
    if (!IsBoat(currentBoatNum)) {
        log().Warning("StoreManager: saved boat " + std::to_string(currentBoatNum) +
                      " is not one of the boats; boat 0 is equipped");
        currentBoatNum = 0;
    }
    // ActiveBoat rather than EquipBoat: it shows the model and sets the speed without saving or
    // touching the buttons.
    ActiveBoat(currentBoatNum);
    // One slot per item the store offers; the scene's button lists may be shorter (a test scene has
    // none), and an item without buttons can still be owned.
    isHarpoonList.assign(static_cast<std::size_t>(kHarpoonCount), false);
    // Every slot starts as not owned, even index 0, until SaveItem loads the keys.
    isBoatList.assign(static_cast<std::size_t>(kBoatCount), false);
}

// ---- Opening, pages and buttons ----

void StoreManager::OpenStore() {
    Show(storePanel, true);
    // Must come before the button settings below, which read the ownership lists it fills.
    SaveItem();
    MaxGuideEquipBtnSetting();
    HarpoonBtnSetting();
    BoatBtnSetting();
    ActiveStoreCategory(kPageHarpoons);
    SetText(guideCountText, game::FormatThousands(MaxGuideLineCount));
    RefreshDistanceTexts();
    const GameManager* gm = Hub();
    // With a bait already out the bait buttons keep the state BuyBait gave them; only an empty
    // harpoon puts all baits back on sale.
    if (!gm || !gm->IsBait) BaitBtnSetting(kAllBaitsOnSale);
    if (harpoonContent) harpoonContent->anchoredPosition = glm::vec2(0.0f);
    if (Player* player = ThePlayer()) player->GoUpgradeBtnOff();
}

void StoreManager::OpenUpgradeStore() {
    OpenStore();
}

void StoreManager::CloseStore() {
    Show(storePanel, false);
}

bool StoreManager::IsStorePanel() const {
    return storePanel && storePanel->activeSelf();
}

void StoreManager::ActiveStoreCategory(int value) {
    for (engine::GameObject* page : StoreCategoryList) Show(page, false);
    for (engine::GameObject* tab : categorySelectImgList) Show(tab, false);
    engine::GameObject* page = At(StoreCategoryList, value);
    Show(page, true);
    Show(At(categorySelectImgList, value), true);
    // A value the scene has no page for is recorded as -1. Closing the store does not reset this,
    // so readers that care must also ask IsStorePanel.
    page_ = page ? value : -1;
}

// Despite its name this writes nothing: it reloads both lists from the saved keys. A purchase
// therefore has to set its key before calling it.
void StoreManager::SaveItem() {
    LoadOwnership(isHarpoonList, kHarpoonPrefix, warnedHarpoonKeys_);
    LoadOwnership(isBoatList, kBoatPrefix, warnedBoatKeys_);
    if (GameManager* gm = Hub()) gm->Haptic(0);
}

void StoreManager::LoadOwnership(std::vector<bool>& list, const char* prefix, std::uint32_t& warned) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = prefix + std::to_string(i);
        const int saved = engine().prefs.GetInt(key, 0);
        // The bit for slot i limits the warning to one per key. If "HARPOON2" holds 7, bit 2 is
        // set, the warning is logged and the slot becomes false; the next load finds the bit and
        // stays quiet. The limit of 32 keeps the shift within the mask's width.
        if (saved != 0 && saved != 1 && i < 32 && !(warned & (1u << i))) {
            warned |= 1u << i;
            log().Warning("StoreManager: saved \"" + key + "\" holds " + std::to_string(saved) +
                          ", not 0 or 1; the item counts as not owned");
        }
        list[i] = saved == 1;
    }
    // Overrides whatever the key for index 0 held, so the starting item cannot be lost to a
    // damaged save.
    if (!list.empty()) list[0] = true;
}

// Asks the saved keys directly, so the answer does not depend on SaveItem having run. The index is
// not range-checked here; callers pass one that is within the item count.
bool StoreManager::SavedOwned(const char* prefix, int index) const {
    return index == 0 || engine().prefs.GetInt(prefix + std::to_string(index), 0) == 1;
}

// Works in two passes: the loop sorts every item into buy or equip with its badge off, then the
// equipped one swaps its equip button for the badge. The equip list sets the number of rows, and
// At tolerates the other lists being shorter. Without a player, harpoon 0 is shown as equipped.
void StoreManager::HarpoonBtnSetting() {
    for (int i = 0; i < static_cast<int>(harpoon_EquipBtnList.size()); ++i) {
        const bool owned = IsHarpoonOwned(i);
        Show(At(harpoon_BuyBtnList, i), !owned);
        Show(At(harpoon_EquipBtnList, i), owned);
        Show(At(harpoon_EquippedBtnList, i), false);
    }
    const Player* player = ThePlayer();
    const int equipped = player ? player->CurrentHarpoonNum : 0;
    Show(At(harpoon_EquipBtnList, equipped), false);
    Show(At(harpoon_EquippedBtnList, equipped), true);
    if (player) SetText(harpoonDistanceUpgradeText, LevelText(player->HarpoonPower));
}

// Same two passes as the harpoons, but the badge follows currentBoatNum, so that must be updated
// before this is called.
void StoreManager::BoatBtnSetting() {
    for (int i = 0; i < static_cast<int>(boat_EquipBtnList.size()); ++i) {
        const bool owned = IsBoatOwned(i);
        Show(At(boat_BuyBtnList, i), !owned);
        Show(At(boat_EquipBtnList, i), owned);
        Show(At(boat_EquippedBtnList, i), false);
    }
    Show(At(boat_EquipBtnList, currentBoatNum), false);
    Show(At(boat_EquippedBtnList, currentBoatNum), true);
}

void StoreManager::BaitBtnSetting(int lv) {
    const int count = static_cast<int>(bait_BuyBtnList.size());
    // kAllBaitsOnSale (999) lies beyond the list and so counts as none equipped. With four baits
    // and lv 1, all buy buttons hide, slot 1 gets the badge and slots 0, 2 and 3 show as
    // unavailable.
    const bool oneEquipped = lv >= 0 && lv < count;
    for (int i = 0; i < count; ++i) {
        Show(At(bait_DeActivateBtnList, i), oneEquipped);
        Show(At(bait_BuyBtnList, i), !oneEquipped);
        Show(At(bait_EquippedBtnList, i), false);
    }
    if (!oneEquipped) return;
    Show(At(bait_DeActivateBtnList, lv), false);
    Show(At(bait_EquippedBtnList, lv), true);
}

void StoreManager::MaxGuideEquipBtnSetting() {
    Show(guide_UnequipBtn, IsMaxGuideLine);
    Show(guide_EquipBtn, !IsMaxGuideLine);
}

void StoreManager::RefreshDistanceTexts() {
    const Player* player = ThePlayer();
    if (!player) return;
    SetText(harpoonDistancePriceText, DistancePriceText(player->HarpoonPower));
    SetText(harpoonDistanceUpgradeText, LevelText(player->HarpoonPower));
    // At the top level there is no next price, so the tag gets the largest int: PriceTag then
    // finds any smaller balance too low and keeps the button grey.
    if (harpoonDistancePriceTag)
        harpoonDistancePriceTag->price = player->HarpoonPower >= Player::kMaxHarpoonPower
                                             ? std::numeric_limits<int>::max()
                                             : player->NextDistancePrice();
}

// ---- Purchases ----

bool StoreManager::Pay(int price, bool haptic) {
    GameManager* gm = Hub();
    if (!gm) return false;
    // Read before SpendMoney changes the balance; both counters start from this value.
    const std::int32_t before = gm->Money;
    if (!gm->SpendMoney(price)) return false;
    if (haptic) gm->Haptic(0);
    if (gm->soundManager) gm->soundManager->PlayBuySound();
    // A countdown still running from an earlier purchase is stopped first, otherwise two routines
    // would write different numbers to the same text.
    StopRoutine(countDown_);
    countDown_ = StartRoutine(CountDown(before, gm->Money));
    if (gm->uiManager) gm->uiManager->CountMoneyFrom(before);  // the main badge counts down with it
    return true;
}

engine::Routine StoreManager::CountDown(std::int32_t from, std::int32_t to) {
    // The money is already paid and saved; only the store's counter runs down to it, in real time
    // so that a slow motion never holds it up.
    float t = 0.0f;
    while (t < kCountDownSeconds) {
        // Looked up again on every pass, because the routine spans many frames and the hub or the
        // text may be gone by a later one.
        const UiManager* ui = Hub() ? Hub()->uiManager : nullptr;
        if (ui && ui->StoreMoneyText) {
            // The share of the difference still to run: from 1000 to 300, halfway through at 0.3
            // s, it is 0.5 and the text shows 300 + 0.5 x 700 = 650. Doubles hold every 32-bit
            // balance exactly, which a float would not.
            const double share = 1.0 - static_cast<double>(t / kCountDownSeconds);
            const auto shown = static_cast<std::int64_t>(std::llround(
                static_cast<double>(to) + share * (static_cast<double>(from) - static_cast<double>(to))));
            ui->StoreMoneyText->SetText(game::FormatThousands(shown));
        }
        co_await engine::WaitFrame{};
        t += engine().time.unscaledDeltaTime;
    }
    // The loop ends once the time is up, usually without having drawn the final value, so the
    // exact balance is written here.
    const UiManager* ui = Hub() ? Hub()->uiManager : nullptr;
    if (ui && ui->StoreMoneyText) ui->StoreMoneyText->SetText(game::FormatThousands(to));
}

void StoreManager::BuyBait(int level) {
    GameManager* gm = Hub();
    // One bait at a time: a second one would have nowhere to hang.
    if (!gm || gm->IsBait) return;
    // Level 3 becomes index 1, which costs 150. Both the price table and the bait button lists use
    // this index, not the level.
    const int index = level - kFirstBaitLevel;
    if (index < 0 || index >= kBaitCount) return;
    const int price = kBaitPrices[static_cast<std::size_t>(index)];
    if (!Pay(price)) return;
    // Success is read back from IsBait, which the check at the top guarantees was false before
    // this call.
    gm->EquipBait(level);
    if (!gm->IsBait) {
        // Nothing could be hung (no idle bait in the pool, or no harpoon): the coins go back
        // rather than buying nothing.
        log().Warning("StoreManager: no bait of level " + std::to_string(level) +
                      " could go on the harpoon; the price is paid back");
        // The running countdown aims at the balance before the refund and would leave that number
        // on the counter.
        StopRoutine(countDown_);
        gm->GetMoney(price);
        return;
    }
    BaitBtnSetting(index);
}

void StoreManager::BuyMaxGuideLine() {
    // The price and what it buys reach the store in one commit: a kill between them can never
    // leave the player charged for nothing.
    engine::Prefs::Transaction saving(engine().prefs);
    if (!Pay(kGuidePrice)) return;
    // At the largest int the count stays put instead of wrapping to a negative number, which
    // Initialized would discard at the next start.
    MaxGuideLineCount = engine::SaturatingAdd(MaxGuideLineCount, 1);
    SetText(guideCountText, game::FormatThousands(MaxGuideLineCount));
    engine().prefs.SetInt(game::save::kMaxGuide, MaxGuideLineCount);
}

void StoreManager::BuyHarpoon(int index) {
    // Index 0 is refused along with out-of-range numbers: it is always owned and its table price
    // of 0 is only a placeholder.
    if (index <= 0 || index >= kHarpoonCount) return;
    engine::Prefs::Transaction saving(engine().prefs);  // the price and the item in one commit
    // Its buy button is hidden once owned; a stray tap (or a script) must not charge again.
    if (SavedOwned(kHarpoonPrefix, index)) return;
    // SaveItem below gives the purchase its light vibration.
    if (!Pay(kItemPrices[static_cast<std::size_t>(index)], false)) return;
    // Owned first, so the equip below passes its ownership test; the end state is the same as
    // equipping before saving.
    engine().prefs.SetInt(game::save::HarpoonKey(index), 1);
    // Reloads the lists from the key just written, so the button refresh sees the new item as
    // owned.
    SaveItem();
    EquipHarpoon(index);
    // Needed even though EquipHarpoon refreshes too: that call returns early without a player or
    // when the harpoon is already the current one, and the buy button would stay visible.
    HarpoonBtnSetting();
}

// Follows the same order as BuyHarpoon: check, pay, write the key, reload, equip. Boat 2, for
// example, costs 8900 and leaves the player with a speed of 11.
void StoreManager::BuyBoat(int index) {
    if (index <= 0 || index >= kBoatCount) return;
    engine::Prefs::Transaction saving(engine().prefs);  // the price and the item in one commit
    if (SavedOwned(kBoatPrefix, index)) return;
    if (!Pay(kItemPrices[static_cast<std::size_t>(index)], false)) return;
    engine().prefs.SetInt(game::save::BoatKey(index), 1);
    SaveItem();
    EquipBoat(index);
    BoatBtnSetting();
}

void StoreManager::HarpoonDistanceUpgrade() {
    engine::Prefs::Transaction saving(engine().prefs);  // the price and the item in one commit
    Player* player = ThePlayer();
    // Both conditions are tested before Pay, so no coins are taken when there is no player to
    // upgrade or no level left.
    if (!player || player->HarpoonPower >= Player::kMaxHarpoonPower) return;
    if (!Pay(player->NextDistancePrice())) return;
    player->DistanceUpgrade();
    // Runs after the upgrade because the level, the next price and the price tag are all derived
    // from the new HarpoonPower.
    RefreshDistanceTexts();
}

// ---- Equipping ----

void StoreManager::EquipHarpoon(int index) {
    if (index < 0 || index >= kHarpoonCount) return;
    // The equip buttons show only for owned items; the check keeps a stray call from unlocking one.
    if (!SavedOwned(kHarpoonPrefix, index)) return;
    Player* player = ThePlayer();
    // Equipping the current harpoon again ends here, without calling the player or refreshing the
    // buttons.
    if (!player || index == player->CurrentHarpoonNum) return;
    player->EquipHarpoon(index);
    HarpoonBtnSetting();
}

void StoreManager::EquipBoat(int index) {
    if (!IsBoat(index) || !SavedOwned(kBoatPrefix, index)) return;
    ActiveBoat(index);
    // Has to precede the button refresh, which places the badge by currentBoatNum; ActiveBoat does
    // not change that number.
    CurrentBoatSave(index);
    BoatBtnSetting();
}

void StoreManager::ActiveMaxGuideLine() {
    // With no uses left the result is off whatever the state was. The switch itself is not saved,
    // only the count is.
    IsMaxGuideLine = MaxGuideLineCount > 0 ? !IsMaxGuideLine : false;
    MaxGuideEquipBtnSetting();
}

// ---- The boat ----

void StoreManager::ActiveBoat(int num) {
    if (!IsBoat(num)) {
        log().Warning("StoreManager.ActiveBoat: there is no boat " + std::to_string(num));
        return;
    }
    // All models go off before one goes on, so at most one listed boat is visible whichever was
    // shown before.
    for (engine::GameObject* boat : BoatList)
        if (boat) boat->SetActive(false);
    if (engine::GameObject* model = At(BoatList, num))
        model->SetActive(true);
    else
        log().Warning("StoreManager.ActiveBoat: the scene has no model of boat " + std::to_string(num));
    if (Player* player = ThePlayer()) player->MoveSpeed = BoatSpeed(num);
}

void StoreManager::CurrentBoatSave(int num) {
    if (!IsBoat(num)) {
        log().Warning("StoreManager.CurrentBoatSave: there is no boat " + std::to_string(num));
        return;
    }
    currentBoatNum = num;
    engine().prefs.SetInt(game::save::kCurrentBoat, num);
}

// ---- The guide line and free gold ----

void StoreManager::SpendMaxGuideLine() {
    // A haul-in with the guide switched off costs nothing. With one use left the count drops to 0,
    // is saved, and the switch goes off.
    if (!IsMaxGuideLine || MaxGuideLineCount <= 0) return;
    --MaxGuideLineCount;
    engine().prefs.SetInt(game::save::kMaxGuide, MaxGuideLineCount);
    if (MaxGuideLineCount == 0) IsMaxGuideLine = false;
}

void StoreManager::FreeGoldBtn() {
    if (!AdsManager::instance) {
        log().Warning("StoreManager.FreeGoldBtn: no ad manager; no video, no gold");
        return;
    }
    // The gold is paid inside the callback, so pressing the button alone gives nothing.
    AdsManager::instance->ShowRewardedVideo([this] { FreeGoldReward(); }, "RV");
}

void StoreManager::FreeGoldReward() {
    // Range(700, 1000) gives whole amounts from 700 to 999.
    const int amount = engine().random.Range(kFreeGoldMin, kFreeGoldMax + 1);  // the top is excluded
    GameManager* gm = Hub();
    if (!gm) return;
    gm->GetMoney(amount);
    if (gm->uiManager) gm->uiManager->ShowGetMoney(amount);
}

// ---- State ----

nlohmann::json StoreManager::ToJson() const {
    // Ownership comes from the saved keys rather than the lists, so the dump is right even before
    // the store was first opened. Without a player it reports harpoon 0 and level 1.
    nlohmann::json harpoons = nlohmann::json::array(), boats = nlohmann::json::array();
    for (int i = 0; i < kHarpoonCount; ++i) harpoons.push_back(SavedOwned(kHarpoonPrefix, i));
    for (int i = 0; i < kBoatCount; ++i) boats.push_back(SavedOwned(kBoatPrefix, i));
    const Player* player = ThePlayer();
    const int power = player ? player->HarpoonPower : Player::kMinHarpoonPower;
    return {{"owned", {{"harpoons", harpoons}, {"boats", boats}}},
            {"equipped", {{"harpoon", player ? player->CurrentHarpoonNum : 0}, {"boat", currentBoatNum}}},
            {"level", power - (Player::kMinHarpoonPower - 1)},
            {"distancePrice", DistancePriceText(power)},
            {"guideUses", MaxGuideLineCount},
            {"guideOn", IsMaxGuideLine},
            {"open", IsStorePanel()},
            {"page", IsStorePanel() ? page_ : -1},
            {"pageName", IsStorePanel() && page_ >= 0 && page_ < kPageCount ? kPageNames[page_] : "none"}};
}

void StoreManager::Fields(engine::FieldVisitor& v) {
    v.Field("currentBoatNum", currentBoatNum);
    v.Computed("saleBonusRate", [&] { return SaleBonusRate(currentBoatNum); });
    v.Computed("boatSpeed", [&] { return BoatSpeed(currentBoatNum); });
    v.Computed("shownBoat", [&] {
        int shown = -1;  // -1: none shown, -2: more than one
        // The first active model stores its index and a further one turns it into -2, which then
        // stays: with boats 1 and 3 active the value goes from -1 to 1 to -2.
        for (std::size_t i = 0; i < BoatList.size(); ++i)
            if (BoatList[i] && BoatList[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    });
    v.Refs("Boat", BoatList);  // "Boat0" ... "Boat4"
    v.Field("IsMaxGuideLine", IsMaxGuideLine);
    v.Field("MaxGuideLineCount", MaxGuideLineCount);
    v.Field("isHarpoonList", isHarpoonList);
    v.Field("isBoatList", isBoatList);
    v.Computed("IsStorePanel", [&] { return IsStorePanel(); });
    v.Ref("storePanel", storePanel);
    v.Refs("StoreCategory", StoreCategoryList);
    v.Refs("categorySelectImg", categorySelectImgList);
    v.Ref("guideCountText", guideCountText);
    v.Ref("guide_EquipBtn", guide_EquipBtn);
    v.Ref("guide_UnequipBtn", guide_UnequipBtn);
    v.Refs("bait_BuyBtn", bait_BuyBtnList);
    v.Refs("bait_EquippedBtn", bait_EquippedBtnList);
    v.Refs("bait_DeActivateBtn", bait_DeActivateBtnList);
    v.Ref("harpoonDistanceUpgradeText", harpoonDistanceUpgradeText);
    v.Ref("harpoonDistancePriceText", harpoonDistancePriceText);
    v.Refs("harpoon_BuyBtn", harpoon_BuyBtnList);
    v.Refs("harpoon_EquipBtn", harpoon_EquipBtnList);
    v.Refs("harpoon_EquippedBtn", harpoon_EquippedBtnList);
    v.Ref("harpoonContent", harpoonContent);
    v.Refs("boat_BuyBtn", boat_BuyBtnList);
    v.Refs("boat_EquipBtn", boat_EquipBtnList);
    v.Refs("boat_EquippedBtn", boat_EquippedBtnList);
    v.Ref("harpoonDistancePriceTag", harpoonDistancePriceTag);
}

#include "game/progress/Player.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/RopeCursor.h"
#include "engine/scene/Fields.h"
#include "game/core/FishData.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/hub/GameManager.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Fish.h"
#include "game/hunting/Harpoon.h"

namespace {

/// The object at `index` of `list`, or nullptr when the list has none there.
engine::GameObject* At(const std::vector<engine::GameObject*>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

// The developer keys that equip harpoons 0 to 4.
constexpr engine::Key kEquipKeys[] = {engine::Key::A, engine::Key::S, engine::Key::D, engine::Key::F,
                                      engine::Key::G};

}  // namespace

// ---- Start-up and equipping ----

void Player::Initialized() {
    GameManager* gm = GameManager::instance;
    const Harpoon* startHarpoon = gm ? gm->harpoon : nullptr;
    FishLimitCount = startHarpoon ? static_cast<int>(startHarpoon->FishPosList.size()) : 0;

    engine::Prefs& prefs = engine().prefs;
    const int savedPower = game::save::LoadHarpoonPower(prefs);
    HarpoonPower = std::clamp(savedPower, kMinHarpoonPower, kMaxHarpoonPower);
    if (HarpoonPower != savedPower)
        log().Warning("Player: saved \"POWER\" gives a distance of " + std::to_string(savedPower) +
                      "; using " + std::to_string(HarpoonPower));
    CurrentTargetFishNum = prefs.GetInt(game::save::kTarget, game::save::kTargetDefault);
    if (CurrentTargetFishNum < 0 || CurrentTargetFishNum >= FishData::kSpeciesCount) {
        // No fish carries that number, so the target could never be caught and the round never
        // move on; it starts again from the first species, as after the last one.
        log().Warning("Player: saved \"TARGET\" " + std::to_string(CurrentTargetFishNum) +
                      " names no species; the target is species " +
                      std::to_string(game::save::kTargetDefault));
        CurrentTargetFishNum = game::save::kTargetDefault;
        prefs.SetInt(game::save::kTarget, CurrentTargetFishNum);
    }
    CurrentHarpoonNum = prefs.GetInt(game::save::kCurrentHarpoon, game::save::kCurrentHarpoonDefault);
    if (!At(HarpoonList, CurrentHarpoonNum) || !At(RopeList, CurrentHarpoonNum)) {
        log().Warning("Player: saved \"CURRENTHARPOON\" " + std::to_string(CurrentHarpoonNum) +
                      " names no harpoon; the first harpoon is equipped");
        CurrentHarpoonNum = 0;
    }
    currentFishCount = 0;
    GetFishMoney = 0;
    // Room for the largest bag up front, so a catch never grows the lists mid-flight.
    FishList.reserve(kBagReserve);
    GetFishNumList.reserve(kBagReserve);
    if (engine::GameObject* firstRope = At(RopeList, 0)) firstRope->SetActive(false);
    HarpoonSetting(static_cast<float>(HarpoonPower));
    StartRoutine(RopeActiveInterval(kEquipDelaySeconds));
}

void Player::HarpoonSetting(float power) {
    GameManager* gm = GameManager::instance;
    if (gm && gm->cameraManager) gm->cameraManager->HuntCameraSizeSetting(power - 10.0f);
}

engine::Routine Player::RopeActiveInterval(float count) {
    co_await engine::WaitRealSeconds{count};
    EquipHarpoon(CurrentHarpoonNum);
}

void Player::EquipHarpoon(int num) {
    engine::GameObject* harpoonObj = At(HarpoonList, num);
    engine::GameObject* ropeObj = At(RopeList, num);
    if (!harpoonObj || !ropeObj) {
        log().Error("Player.EquipHarpoon: no harpoon " + std::to_string(num) + "; the equipped one stays");
        return;
    }
    // Every harpoon goes off, not only the one equipped before: the scene's first harpoon is still
    // on when a different saved one is equipped at start, and two harpoons in the water would both
    // catch. The new one goes off too, so that equipping it again restarts it as a fresh equip does.
    for (engine::GameObject* h : HarpoonList)
        if (h) h->SetActive(false);
    for (engine::GameObject* r : RopeList)
        if (r) r->SetActive(false);
    harpoonObj->SetActive(true);
    ropeObj->SetActive(true);
    CurrentHarpoonNum = num;
    engine().prefs.SetInt(game::save::kCurrentHarpoon, num);

    auto* harpoon = harpoonObj->GetComponent<Harpoon>();
    FishLimitCount = harpoon ? static_cast<int>(harpoon->FishPosList.size()) : 0;

    GameManager* gm = GameManager::instance;
    if (!gm) return;
    engine::Transform* t = harpoonObj->transform();
    if (Controller* c = gm->controller) {
        c->cursor = ropeObj->GetComponent<engine::rope::RopeCursor>();
        engine::Transform* guide = t->GetChild(Harpoon::kGuideLineChild);
        c->guideLine = guide ? guide->gameObject()->GetComponent<engine::render::LineRenderer>() : nullptr;
        engine::Transform* particle = t->GetChild(Harpoon::kShotParticleChild);
        c->ShotParticle = particle ? particle->gameObject() : nullptr;
        c->harpoon = harpoonObj;
        c->harpoonRig = harpoonObj->GetComponent<engine::physics::Rigidbody>();
    }
    gm->harpoon = harpoon;
    if (gm->cameraManager) gm->cameraManager->ShotCameraTarget(t);
    if (gm->IsBait)
        if (engine::Transform* equip = t->GetChild(Harpoon::kEquipAreaChild)) gm->EquipChange(equip);
}

// ---- The catch bag ----

void Player::GetFish(engine::GameObject* fish, int fishNum) {
    if (!fish) return;
    CurrentFishCount();
    FishList.push_back(fish);
    GetFishNumList.push_back(fishNum);
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->harpoon) gm->harpoon->FishPosSetting();
    if (gm->cameraManager) gm->cameraManager->ShotCameraShake(kCatchShakePower, kCatchShakeSeconds);
}

void Player::AddGetFishMoney(int money) {
    GetFishMoney = engine::SaturatingAdd(GetFishMoney, money);
}

void Player::CurrentFishCount() {
    if (currentFishCount >= FishLimitCount) return;
    ++currentFishCount;
    // From here on the harpoon flies through fish and shields alike.
    GameManager* gm = GameManager::instance;
    if (currentFishCount >= FishLimitCount && gm && gm->controller) gm->controller->isHarpoonActive = false;
}

bool Player::IsLimitFish() const {
    return static_cast<int>(FishList.size()) < FishLimitCount;
}

int Player::FishMaxLv() const {
    int best = 0;
    for (const engine::GameObject* f : FishList)
        if (const Fish* fish = f ? f->GetComponent<Fish>() : nullptr) best = std::max(best, fish->FishLv);
    return best;
}

void Player::FishListClear() {
    LastFishMaxLevel = FishMaxLv();
    GameManager* gm = GameManager::instance;
    for (engine::GameObject* f : FishList) {
        if (!f) continue;
        const Fish* fish = f->GetComponent<Fish>();
        const int lv = fish ? fish->FishLv : 0;
        if (gm && gm->Op) gm->Op->EnqueueObject(f);
        if (gm) gm->CurrentFishCount(lv, -1);
    }
    FishList.clear();
    currentFishCount = 0;
}

bool Player::IsGetTargetFish() {
    const bool caught =
        std::find(GetFishNumList.begin(), GetFishNumList.end(), CurrentTargetFishNum) != GetFishNumList.end();
    GetFishNumList.clear();
    return caught;
}

// ---- Distance and the upgrade prompt ----

int Player::NextDistancePrice() const {
    const int steps = engine::SaturatingSub(HarpoonPower, kMinHarpoonPower - 1);
    return std::max(0, engine::SaturatingMul(kDistancePriceStep, steps));
}

void Player::DistanceUpgrade() {
    if (HarpoonPower >= kMaxHarpoonPower) return;
    ++HarpoonPower;
    game::save::SaveHarpoonPower(engine().prefs, HarpoonPower);
    HarpoonSetting(static_cast<float>(HarpoonPower));
}

void Player::GoUpgradeBtnOn() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->Money < NextDistancePrice()) return;
    if (!FishList.empty() || CurrentTargetFishNum >= kPromptTargetLimit || gm->IsBait) return;
    // At the top level there is nothing left to buy, so the prompt would only lead to "MAX".
    if (HarpoonPower >= kMaxHarpoonPower) return;
    if (upgradeTextBox) {
        engine::Transform* bubble = upgradeTextBox->transform();
        engine().tweens.Kill(bubble);
        bubble->localScale = glm::vec3(0.0f);
        engine().tweens.Scale(bubble, glm::vec3(1.0f), kPromptGrowSeconds).SetEase(engine::Ease::OutCubic);
        upgradeTextBox->SetActive(true);
    }
    if (goUpgradeBtn) goUpgradeBtn->SetActive(true);
}

void Player::GoUpgradeBtnOff() {
    if (upgradeTextBox) upgradeTextBox->SetActive(false);
    if (goUpgradeBtn) goUpgradeBtn->SetActive(false);
}

// ---- Developer shortcuts ----

void Player::Update() {
    if (devShortcuts) DevShortcuts();
}

void Player::DevShortcuts() {
    const GameManager* gm = GameManager::instance;
    // Only between shots: swapping the harpoon under a flight would leave the rope and catch behind.
    if (gm && gm->controller && !gm->controller->IsIdle()) return;
    for (int i = 0; i < static_cast<int>(std::size(kEquipKeys)); ++i)
        if (engine().events.KeyPressedThisFrame(kEquipKeys[i])) EquipHarpoon(i);
}

void Player::PowerUpgradeTEST2() {
    if (!devShortcuts) {
        log().Warning(
            "Player.PowerUpgradeTEST2 is a developer shortcut; start the game with --dev to use it");
        return;
    }
    if (HarpoonPower > kMaxHarpoonPower - 1) return;
    // The top level, not one past it: a distance the store cannot show would break its price line.
    HarpoonPower = std::min(HarpoonPower + 49, kMaxHarpoonPower);
    HarpoonSetting(static_cast<float>(HarpoonPower));
    if (GameManager* gm = GameManager::instance) {
        gm->Money = engine::SaturatingAdd(gm->Money, 50000);
    }
}

// ---- Fields ----

void Player::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    // The catch is pool-owned and taken at run time: only its size is dumped.
    v.Computed("FishList", [&] { return FishList.size(); });
    v.Field("GetFishNumList", GetFishNumList);
    v.Field("CurrentTargetFishNum", CurrentTargetFishNum);
    v.Field("CurrentTargetFishLv", CurrentTargetFishLv);
    v.Field("FishLimitCount", FishLimitCount);
    v.Field("GetFishMoney", GetFishMoney);
    v.Field("LastFishMaxLevel", LastFishMaxLevel);
    v.Field("currentFishCount", currentFishCount);
    v.Field("HarpoonPower", HarpoonPower);
    v.Field("MoveSpeed", MoveSpeed);
    v.Field("CurrentHarpoonNum", CurrentHarpoonNum);
    v.Computed("HarpoonList", [&] { return HarpoonList.size(); });
    v.Computed("RopeList", [&] { return RopeList.size(); });
    v.Computed("FishMaxLv", [&] { return FishMaxLv(); });
    v.Computed("IsLimitFish", [&] { return IsLimitFish(); });
    v.Ref("upgradeTextBox", upgradeTextBox);
    v.Ref("goUpgradeBtn", goUpgradeBtn);
    v.Refs("RopeList", RopeList, RefShow::RemapOnly);
    v.Refs("HarpoonList", HarpoonList, RefShow::RemapOnly);
    v.Refs("ShipList", ShipList, RefShow::RemapOnly);
}

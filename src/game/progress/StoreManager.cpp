#include "game/progress/StoreManager.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/core/SavedProgress.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"

namespace {

/// Sale bonus by boat index. The rates are written as floats on purpose: the bonus is computed in
/// single precision, so 99 with boat 1 gives 4.95 and pays 4.
constexpr std::array<float, StoreManager::kBoatCount> kSaleBonusRates{0.0f, 0.05f, 0.10f, 0.15f, 0.20f};

}  // namespace

float StoreManager::SaleBonusRate(int num) {
    if (num < 0 || num >= kBoatCount) return 0.0f;
    return kSaleBonusRates[static_cast<std::size_t>(num)];
}

void StoreManager::Initialized() {
    currentBoatNum = engine().prefs.GetInt(game::save::kCurrentBoat, game::save::kCurrentBoatDefault);
    if (!IsBoat(currentBoatNum)) {
        log().Warning("StoreManager: saved boat " + std::to_string(currentBoatNum) +
                      " is not one of the boats; boat 0 is equipped");
        currentBoatNum = 0;
    }
    ActiveBoat(currentBoatNum);
}

void StoreManager::ActiveBoat(int num) {
    if (!IsBoat(num)) {
        log().Warning("StoreManager.ActiveBoat: there is no boat " + std::to_string(num));
        return;
    }
    for (engine::GameObject* boat : BoatList)
        if (boat) boat->SetActive(false);
    if (static_cast<std::size_t>(num) < BoatList.size() && BoatList[static_cast<std::size_t>(num)])
        BoatList[static_cast<std::size_t>(num)]->SetActive(true);
    else
        log().Warning("StoreManager.ActiveBoat: the scene has no model of boat " + std::to_string(num));
    // Wiring point (player): without one the speed waits for the next ActiveBoat.
    if (GameManager::instance && GameManager::instance->playerClass)
        GameManager::instance->playerClass->MoveSpeed = BoatSpeed(num);
}

void StoreManager::CurrentBoatSave(int num) {
    if (!IsBoat(num)) {
        log().Warning("StoreManager.CurrentBoatSave: there is no boat " + std::to_string(num));
        return;
    }
    currentBoatNum = num;
    engine().prefs.SetInt(game::save::kCurrentBoat, num);
}

void StoreManager::Fields(engine::FieldVisitor& v) {
    v.Field("currentBoatNum", currentBoatNum);
    v.Computed("saleBonusRate", [&] { return SaleBonusRate(currentBoatNum); });
    v.Computed("boatSpeed", [&] { return BoatSpeed(currentBoatNum); });
    v.Computed("shownBoat", [&] {
        int shown = -1;  // -1: none shown, -2: more than one
        for (std::size_t i = 0; i < BoatList.size(); ++i)
            if (BoatList[i] && BoatList[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    });
    v.Refs("Boat", BoatList);  // "Boat0" ... "Boat4"
}

#include "game/progress/UiManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/NumberFormat.h"
#include "game/core/SavedProgress.h"

void UiManager::Initialized() { MeterText(); }

void UiManager::SetMoneyText() {
    const int money = GameManager::instance ? GameManager::instance->Money : 0;
    const std::string text = game::FormatThousands(money);
    if (MoneyText) MoneyText->SetText(text);
    if (StoreMoneyText) StoreMoneyText->SetText(text);
    engine().prefs.SetInt(game::save::kMoney, money);
}

void UiManager::UIALLOFF() {
    if (uiParents) uiParents->SetActive(false);
}
void UiManager::UIALLON() {
    if (uiParents) uiParents->SetActive(true);
}
void UiManager::MovePanelOFF() {
    if (movePanel) movePanel->SetActive(false);
}
void UiManager::MovePanelON() {
    if (movePanel) movePanel->SetActive(true);
}

bool UiManager::IsLoadReady() const { return uiParents && uiParents->activeSelf(); }

void UiManager::MeterText() {
    const engine::GameObject* boat = GameManager::instance ? GameManager::instance->Player : nullptr;
    if (!currentMeterText || !boat) return;
    const double x = std::trunc(static_cast<double>(boat->transform()->position().x));
    currentMeterText->SetText(std::to_string(static_cast<long long>(x)) + "m");
}

void UiManager::Dump(nlohmann::json& out) const { out["IsLoadReady"] = IsLoadReady(); }

void UiManager::DumpReferences(engine::ObjectRefs& refs) const {
    auto add = [&](const char* field, const engine::GameObject* obj) {
        if (obj) refs.push_back({"UiManager", field, obj});
    };
    add("uiParents", uiParents);
    add("movePanel", movePanel);
    add("currentMeterText", currentMeterText ? currentMeterText->gameObject() : nullptr);
    add("MoneyText", MoneyText ? MoneyText->gameObject() : nullptr);
    add("StoreMoneyText", StoreMoneyText ? StoreMoneyText->gameObject() : nullptr);
}

// The time attack: a 60-second challenge whose struck fish also fill a purse, paid plainly or
// doubled for a watched rewarded video.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/OP.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/progress/BookManager.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "game/publisher/ads/AdsManager.h"

bool GameManager::TimeAttackMayStart() const {
    // The book's panel is read directly: its manager's operations may not have run yet.
    if (bookManager && bookManager->bookPanel && bookManager->bookPanel->activeSelf()) return false;
    if (storeManager && storeManager->IsStorePanel()) return false;
    return true;
}

void GameManager::SetTAFishCountText() {
    if (TAFishCountText)
        TAFishCountText->SetText(std::to_string(TAFishImgList.size()) + " / " +
                                 std::to_string(taLimitFishCount));
}

engine::Routine GameManager::TimeAttackStart() {
    isTimeAttack = true;
    if (soundManager) soundManager->PlayTimeAttackStartSound();
    if (TAPanel) TAPanel->SetActive(true);
    if (TACountText) TACountText->SetText(std::to_string(static_cast<int>(kTimeAttackSeconds)));
    if (TAGauge) TAGauge->fillAmount = 1.0f;
    taLimitFishCount = kTimeAttackFishLimit;
    SetTAFishCountText();

    co_await engine::WaitRealSeconds{kTimeAttackOpeningSeconds};

    TACount = kTimeAttackSeconds;
    int shownSeconds = static_cast<int>(kTimeAttackSeconds);
    // Tested before each frame's step, against the fixed limit rather than the field shown.
    while (TACount > 0.0f && TAFishImgList.size() < static_cast<std::size_t>(kTimeAttackFishLimit)) {
        TACount -= engine().time.deltaTime;
        const int seconds = static_cast<int>(TACount);  // toward zero, as the clock reads
        if (seconds != shownSeconds && TACountText) TACountText->SetText(std::to_string(seconds));
        shownSeconds = seconds;
        if (TAGauge) TAGauge->fillAmount = TACount / kTimeAttackSeconds;
        co_await engine::WaitFrame{};
    }

    if (TARewardFishCountText && TAFishCountText) TARewardFishCountText->SetText(TAFishCountText->text);
    if (TAGetMoneyBtnText) TAGetMoneyBtnText->SetText(std::to_string(taMoney));
    if (TAADBtnText) TAADBtnText->SetText(std::to_string(engine::SaturatingMul(taMoney, 2)));
    isTimeAttack = false;
    if (soundManager) soundManager->PlayTimeAttackEndSound();
    if (TAPanel) TAPanel->SetActive(false);
    if (TARewardPanel) TARewardPanel->SetActive(true);
    taRewardOpen_ = true;
    nextTACount = kNextTimeAttackDelay;
}

void GameManager::AddTAFishImg(int fishNum, int price) {
    if (!isTimeAttack) return;
    engine::GameObject* img = Op ? Op->DequeueObject(Op->TimeAttackFishImg_Queue, glm::vec3(0.0f)) : nullptr;
    if (img) {
        const engine::render::Picture* picture = nullptr;
        if (uiManager && fishNum >= 0 && static_cast<std::size_t>(fishNum) < uiManager->FishImgList.size())
            picture = uiManager->FishImgList[static_cast<std::size_t>(fishNum)];
        else
            log().Warning("GameManager.AddTAFishImg: no picture for species " + std::to_string(fishNum));
        if (engine::Transform* child = img->transform()->GetChild(0))
            if (auto* image = child->gameObject()->GetComponent<engine::ui::Image>()) image->sprite = picture;
        if (TAParents) {
            img->transform()->SetParent(TAParents->transform(), false);
            img->transform()->localPosition = glm::vec3(0.0f);
        }
        img->transform()->localScale = glm::vec3(1.0f);
        TAFishImgList.push_back(img);
    }
    // A fish with no idle picture left is still paid (the pool has logged it), though not counted.
    taMoney = engine::SaturatingAdd(taMoney, price);
    SetTAFishCountText();
}

void GameManager::ResetTAFishImg() {
    for (auto it = TAFishImgList.rbegin(); it != TAFishImgList.rend(); ++it) {
        if (Op)
            Op->EnqueueObject(*it);
        else
            (*it)->SetActive(false);
    }
    TAFishImgList.clear();
    taMoney = 0;
}

void GameManager::PayTimeAttack(int amount) {
    // Closed from the first payout on: the other button, a second press or a late video reward
    // finds the panel closed and pays nothing.
    if (!taRewardOpen_) return;
    taRewardOpen_ = false;
    ++taPayouts_;
    GetMoney(amount);
    ResetTAFishImg();
    if (TARewardPanel) TARewardPanel->SetActive(false);
}

void GameManager::TAGetMoneyBtn() {
    PayTimeAttack(taMoney);
}

void GameManager::TAADBtn() {
    if (!taRewardOpen_ || !AdsManager::instance) return;
    const int payouts = taPayouts_;
    AdsManager::instance->ShowRewardedVideo(
        [payouts] {
            // Through the instance: the ad manager may hold the callback past this scene. A reward
            // for an earlier opening of the panel, already paid, pays nothing now.
            GameManager* gm = GameManager::instance;
            if (gm && payouts == gm->taPayouts_) gm->TAReward();
        },
        "RV");
}

void GameManager::TAReward() {
    PayTimeAttack(engine::SaturatingMul(taMoney, 2));
}

nlohmann::json GameManager::TimeAttackJson() const {
    // A reward panel left open stays up under the next time attack's panel: that one is named.
    std::string panel = "none";
    if (TAPanel && TAPanel->activeSelf())
        panel = "running";
    else if (TARewardPanel && TARewardPanel->activeSelf())
        panel = "reward";
    return {{"running", isTimeAttack},         {"count", nextTACount},
            {"strikes", TAFishImgList.size()}, {"clock", TACount},
            {"limit", taLimitFishCount},       {"purse", taMoney},
            {"rewardOpen", taRewardOpen_},     {"panel", panel}};
}

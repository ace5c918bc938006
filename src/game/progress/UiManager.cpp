/*
 * Keeps the money display, the catch panel and the target reward in step with the game state.
 * Pictures of caught fish are taken from a pool one at a time, the panel opens with their sale
 * value, and a sell or bait press shrinks it with a tween whose completion step does the paying. A
 * flag set on opening and cleared by the first press guards that path, and the visibility of the
 * target-clear panel guards the target's advance in the same way. The balance itself lives in
 * GameManager; here only the number on the badge is remembered, so that it can run towards the
 * balance after the money has already changed.
 */
#include "game/progress/UiManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/scene/Fields.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/NumberFormat.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "game/publisher/ads/TimeInterstitialShower.h"
#include "game/publisher/analytics/EventsManager.h"

namespace {

constexpr float kPanelOpenSeconds = 0.5f;
// A sale or bait takes effect this long after the press, since it runs when the scale-out
// completes.
constexpr float kPanelCloseSeconds = 0.2f;

::Player* PlayerOf(const GameManager* gm) {
    return gm ? gm->playerClass : nullptr;
}

// Returns -1 without a player, a number no species has, as species numbers are indexes starting at
// 0.
int TargetNum() {
    const ::Player* player = PlayerOf(GameManager::instance);
    return player ? player->CurrentTargetFishNum : -1;
}

const FishInformation* RowOf(int num) {
    const GameManager* gm = GameManager::instance;
    const FishData* catalogue = gm && gm->googleSheetManager ? gm->googleSheetManager->FishInfo : nullptr;
    // The sign is tested before the cast, because a negative number turned into size_t becomes a
    // huge index. The returned pointer refers into the catalogue's own list, so use it at once
    // rather than storing it.
    if (!catalogue || num < 0 || static_cast<std::size_t>(num) >= catalogue->FishDataList.size())
        return nullptr;
    return &catalogue->FishDataList[static_cast<std::size_t>(num)];
}

engine::ui::Text* TextOf(const engine::GameObject& parent, const std::string& child) {
    const engine::GameObject* obj = parent.FindChild(child);
    return obj ? obj->GetComponent<engine::ui::Text>() : nullptr;
}

/// The name and value lines and the target mark of a catch-panel picture (the scene gives the
/// pictures these children; a picture without them just shows the fish). Pooled pictures come back
/// with their last catch's lines, so every one is written either way.
const engine::render::Picture* LevelBadgeOf(const std::vector<const engine::render::Picture*>& badges,
                                            const FishInformation* row) {
    // Levels start at 1 and indexes at 0, so level 1 takes badge 0. With five badges, level 6 gets
    // none, and the null result clears the image it is assigned to.
    if (!row || row->FishLv < 1 || static_cast<std::size_t>(row->FishLv) > badges.size()) return nullptr;
    return badges[static_cast<std::size_t>(row->FishLv - 1)];
}

void LabelCatchPicture(engine::GameObject& img, const FishInformation* row, bool isTarget,
                       const engine::render::Picture* levelBadge) {
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, needs eleven and the
    // terminator. A fish without a catalogue row is labelled with an empty name and the value 0.
    char value[16];
    std::snprintf(value, sizeof value, "%d", row ? row->Price : 0);
    if (engine::ui::Text* name = TextOf(img, "FishNameText")) name->SetText(row ? row->FishName : "");
    if (engine::ui::Text* price = TextOf(img, "FishValueText")) price->SetText(value);
    if (engine::GameObject* mark = img.FindChild("CatchTargetMark")) mark->SetActive(isTarget);
    if (engine::GameObject* badge = img.FindChild("LevelBadge"))
        if (auto* image = badge->GetComponent<engine::ui::Image>()) image->sprite = levelBadge;
}

}  // namespace

void UiManager::Initialized() {
    MeterText();
    TargetImageSetting();
    // Sized once here, so adding pictures during a flight never reallocates.
    getFishImgList.reserve(kMaxCatchPictures);
}

void UiManager::SetMoneyText() {
    const int money = GameManager::instance ? GameManager::instance->Money : 0;
    // The badge may lag behind while it counts, but the store text and the saved value take the
    // new balance at once. If the badge stands at 300 on its way to 400 and the balance becomes
    // 350, the count restarts from 300 towards 350.
    const std::string text = game::FormatThousands(money);
    if (counting_) {
        // A balance that moves during a count is counted to from where the badge stands, rather
        // than jumping there and counting again.
        countFrom_ = shownMoney_;
        countElapsed_ = 0.0f;
    } else {
        if (MoneyText) MoneyText->SetText(text);
        shownMoney_ = money;
    }
    if (StoreMoneyText) StoreMoneyText->SetText(text);
    engine().prefs.SetInt(game::save::kMoney, money);
}

// Call this after the balance has changed, with the amount shown before. If a count is already
// running, the argument is ignored and the badge goes on from the number it stands at, so it never
// jumps.
void UiManager::CountMoneyFrom(std::int64_t from) {
    const int money = GameManager::instance ? GameManager::instance->Money : 0;
    if (!counting_ && from == money) return;
    countFrom_ = counting_ ? shownMoney_ : from;
    countElapsed_ = 0.0f;
    counting_ = true;
    // Puts the starting number on the badge right away instead of leaving it to the next Update,
    // so a new balance already written there does not stay until then.
    ShowMoney(countFrom_);
}

void UiManager::Update() {
    if (!counting_) return;
    // The goal is read again on every frame, so a balance that changes during the count is still
    // the one it ends on.
    const std::int64_t to = GameManager::instance ? GameManager::instance->Money : 0;
    countElapsed_ += engine().time.unscaledDeltaTime;  // real time: a slow motion never holds it up
    const float t = std::min(1.0f, countElapsed_ / kMoneyCountSeconds);
    if (t >= 1.0f) {
        counting_ = false;
        // The last step writes the balance itself instead of an eased value, so the count ends
        // exactly on it without any rounding.
        ShowMoney(to);
        return;
    }
    // Halfway through the time, t = 0.5 gives 1 - 0.25 = 0.75, so a count from 100 to 500 already
    // shows 400. The sum is done in double, which holds every int exactly.
    const double eased = 1.0 - static_cast<double>((1.0f - t) * (1.0f - t));  // fast, then settling
    const double from = static_cast<double>(countFrom_);
    ShowMoney(static_cast<std::int64_t>(std::llround(from + eased * (static_cast<double>(to) - from))));
}

void UiManager::ShowMoney(std::int64_t value) {
    // Skips the formatting on frames where the rounded number has not moved. This relies on
    // shownMoney_ matching the text, so code that writes MoneyText must set it too, as
    // SetMoneyText does.
    if (value == shownMoney_) return;
    shownMoney_ = value;
    if (MoneyText) MoneyText->SetText(game::FormatThousands(value));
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

bool UiManager::IsLoadReady() const {
    // Reads the switch that UIALLON and UIALLOFF set, so hiding the interface also reports not
    // ready. Without the group object the answer stays false.
    return uiParents && uiParents->activeSelf();
}

void UiManager::IngameTargetImgOn() {
    if (ingameTarget) ingameTarget->SetActive(true);
}
void UiManager::IngameTargetImgOff() {
    if (ingameTarget) ingameTarget->SetActive(false);
}

void UiManager::MeterText() {
    const engine::GameObject* boat = GameManager::instance ? GameManager::instance->Player : nullptr;
    if (!currentMeterText || !boat) return;
    // Truncation makes 12.9 read "12m" and -12.9 read "-12m". Going through an integer also drops
    // the sign of a negative zero, so -0.5 reads "0m".
    const double x = std::trunc(static_cast<double>(boat->transform()->position().x));
    currentMeterText->SetText(std::to_string(static_cast<long long>(x)) + "m");
}

void UiManager::TargetImageSetting() {
    const ::Player* player = PlayerOf(GameManager::instance);
    if (!player) return;
    const int num = player->CurrentTargetFishNum;
    if (num < 0 || static_cast<std::size_t>(num) >= FishImgList.size()) {
        log().Warning("UiManager.TargetImageSetting: no picture for target " + std::to_string(num));
        return;
    }
    const engine::render::Picture* picture = FishImgList[static_cast<std::size_t>(num)];
    for (engine::ui::Image* image : {targetFishMainImg, targetFishClearImg, inGameTargetImg})
        if (image) image->sprite = picture;
    // The level comes from the catalogue while the picture comes from FishImgList, so one can be
    // missing without the other. A missing row clears the badges rather than leaving the previous
    // target's level on them.
    const engine::render::Picture* level = LevelBadgeOf(LevelBadgeList, RowOf(num));
    for (engine::ui::Image* image : targetLevelBadgeList)
        if (image) image->sprite = level;
    // Leaving here when there are no reward lines also avoids the price lookup, which logs an
    // error for a species without a row.
    if (targetRewardTextList.empty()) return;
    const std::string reward = "+ " + std::to_string(TargetReward(num));
    for (engine::ui::Text* text : targetRewardTextList)
        if (text) text->SetText(reward);
}

// ---- The catch panel ----

void UiManager::AddGetFishImg(int fishNum) {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->Op) return;
    engine::GameObject* img = gm->Op->DequeueObject(gm->Op->FishImg_Queue, glm::vec3(0.0f));
    if (!img) return;  // the pool has said so; the catch still counts, only its picture is missing
    const engine::render::Picture* picture = nullptr;
    if (fishNum >= 0 && static_cast<std::size_t>(fishNum) < FishImgList.size())
        picture = FishImgList[static_cast<std::size_t>(fishNum)];
    else
        log().Warning("UiManager.AddGetFishImg: no picture for species " + std::to_string(fishNum));
    // The fish picture sits on the first child, while the labels are found by name. The sprite is
    // written even when it is null, so an unknown species does not show the fish of an earlier
    // catch.
    if (engine::Transform* child = img->transform()->GetChild(0))
        if (auto* image = child->gameObject()->GetComponent<engine::ui::Image>()) image->sprite = picture;
    const FishInformation* row = RowOf(fishNum);
    LabelCatchPicture(*img, row, fishNum == TargetNum(), LevelBadgeOf(LevelBadgeList, row));
    if (getFishScrollView) {
        // Position and rotation are set after the parent, because they are relative to it. The
        // scale below is reset even when there is no scroll view to attach to.
        img->transform()->SetParent(getFishScrollView->transform(), false);
        img->transform()->localPosition = glm::vec3(0.0f);
        img->transform()->localEulerAngles = glm::vec3(0.0f);
    }
    img->transform()->localScale = glm::vec3(1.0f);
    getFishImgList.push_back(img);
    // Must follow the attachment, since the layout is chosen by the number of children, this
    // picture included.
    GetFishScrollViewSetting();
}

void UiManager::GetFishScrollViewSetting() {
    if (!getFishScrollView) return;
    auto* fitter = getFishScrollView->GetComponent<engine::ui::ContentSizeFitter>();
    // Counts the children of the content, not getFishImgList. Three children keep the fixed size;
    // the fourth switches the fitter on, and from then on size and position are left alone here.
    if (getFishScrollView->transform()->childCount() >= kScrollFromPictures) {
        if (fitter) fitter->SetEnabled(true);
        return;
    }
    // The fitter goes off before the fixed size is written, so that it does not size the content
    // as well.
    if (fitter) fitter->SetEnabled(false);
    if (auto* rt = getFishScrollView->GetComponent<engine::ui::RectTransform>()) {
        rt->SetSizeWithCurrentAnchors(0, kFixedContentWidth);
        rt->SetSizeWithCurrentAnchors(1, kFixedContentHeight);
        rt->anchoredPosition = glm::vec2(0.0f);
    }
}

// Without a pool the pictures are only hidden and forgotten. The panel's layout is not worked out
// again here; that happens when the next catch adds its first picture.
void UiManager::ResetGetFishImg() {
    OP* pool = GameManager::instance ? GameManager::instance->Op : nullptr;
    for (engine::GameObject* img : getFishImgList) {
        if (pool)
            pool->EnqueueObject(img);
        else
            img->SetActive(false);
    }
    getFishImgList.clear();
}

int UiManager::SaleBonus(int sum, int boatNum) {
    // A sum of 99 at a rate of 0.1 gives 9.9, which pays 9. A float holds whole numbers exactly
    // only up to 16777216, so a larger sum may be rounded slightly before it is multiplied.
    const float bonus = static_cast<float>(sum) * StoreManager::SaleBonusRate(boatNum);
    // The rates are at most a fifth, so the bonus of any int sum fits; the clamp keeps a future
    // rate above 1 from turning into undefined behaviour.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, bonus))));
}

void UiManager::ActiveGetFishPanel() {
    const ::Player* player = PlayerOf(GameManager::instance);
    const int sum = player ? player->GetFishMoney : 0;
    const int boat = CurrentBoatNum();
    if (getFishMoneySumText) {
        std::string text = std::to_string(sum);
        // The rate is tested, not the bonus, so a tiny sale can read "3 + 0". The bonus comes from
        // the same function as the payout: 200 at a rate of 0.1 reads "200 + 20" and pays 220.
        if (StoreManager::SaleBonusRate(boat) > 0.0f)
            text += " + <color=aqua>" + std::to_string(SaleBonus(sum, boat)) + "</color>";
        getFishMoneySumText->SetText(text);
    }
    if (getFishPanel_Back) getFishPanel_Back->SetActive(true);
    if (getFishPanel) {
        engine::Transform* box = getFishPanel->transform();
        // A close still under way finishes first, so its sale or bait is never lost.
        engine().tweens.Kill(box, true);
        box->localScale = glm::vec3(0.0f);
        engine().tweens.Scale(box, glm::vec3(1.0f), kPanelOpenSeconds).SetEase(engine::Ease::OutBack);
    }
    // Set even without a panel box, so both buttons still work then and CloseGetFishPanel runs its
    // step directly.
    panelOpen_ = true;
}

void UiManager::SellBtn() {
    if (!panelOpen_) return;
    if (GameManager* gm = GameManager::instance; gm && gm->soundManager) gm->soundManager->PlaySaleSound();
    // The coins take their starting point from the sale line, so they are placed before the close
    // begins to shrink the panel.
    FlySaleCoins();
    CloseGetFishPanel(&UiManager::SaleComplete);
}

void UiManager::FlySaleCoins() {
    if (!saleCoinFrom || !saleCoinTo) return;
    const engine::ui::Rect from = saleCoinFrom->ScreenRect();
    const engine::ui::Rect to = saleCoinTo->ScreenRect();
    const glm::vec2 start = from.center(), travel = to.center() - from.center();
    for (std::size_t i = 0; i < saleCoinList.size(); ++i) {
        engine::GameObject* coin = saleCoinList[i];
        auto* rt = coin ? coin->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rt) continue;
        const engine::ui::RectTransform* parentRt = rt->ParentRectTransform();
        const engine::ui::Rect parent = parentRt ? parentRt->ScreenRect() : engine::ui::Rect{};
        engine::Transform* t = coin->transform();
        // A coin still flying from an earlier sale must lose its old tween first, or two tweens
        // would move it at once.
        engine().tweens.Kill(t);
        // Fanned out a little around the coin they leave from, so they read as a handful.
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * kSaleCoinFan * static_cast<float>((i + 1) / 2);
        // The anchored position fixes the start, measured from the parent's corner, and the local
        // position set to zero below carries the flight on top of it.
        rt->anchoredPosition = start + glm::vec2(side, 0.0f) - glm::vec2(parent.x, parent.y);
        t->localPosition = glm::vec3(0.0f);
        coin->SetActive(true);
        // Taking the fan offset off the travel makes the coins meet at one point. From x = 100 to
        // 700, coin 1 starts at 60 and moves 640. A coin is visible from the press on but waits
        // its turn: coin 4 leaves after 0.12 seconds. The callback keeps a plain pointer, so a
        // coin must outlive its tween.
        engine()
            .tweens.LocalMove(t, glm::vec3(travel - glm::vec2(side, 0.0f), 0.0f), kSaleCoinSeconds)
            .SetDelay(kSaleCoinStagger * static_cast<float>(i))
            .SetEase(engine::Ease::InQuad)
            .OnComplete([coin] { coin->SetActive(false); });
    }
}

void UiManager::BaitBtn() {
    if (!panelOpen_) return;
    CloseGetFishPanel(&UiManager::BaitComplete);
}

// Shared by both buttons; the step passed in does the paying. It runs when the scale-out
// completes, or at once when there is no panel box to scale.
void UiManager::CloseGetFishPanel(void (UiManager::*then)()) {
    // Closed from the first press on: a second press, or the other button, during the scale-out
    // would otherwise pay the catch twice.
    panelOpen_ = false;
    if (!getFishPanel) {
        (this->*then)();
        return;
    }
    engine::Transform* box = getFishPanel->transform();
    // A press can come while the panel is still scaling in, and that tween would pull the scale
    // the other way.
    engine().tweens.Kill(box);
    engine()
        .tweens.Scale(box, glm::vec3(0.0f), kPanelCloseSeconds)
        .SetEase(engine::Ease::OutQuart)
        .OnComplete([this, then] { (this->*then)(); });
}

void UiManager::SaleComplete() {
    GameManager* gm = GameManager::instance;
    ::Player* player = PlayerOf(gm);
    // Read before anything is paid, so one count covers both the target reward and the sale. With
    // 1000 on the badge, a reward of 450 and a sale of 220, it runs from 1000 to 1670.
    const std::int64_t before = shownMoney_;
    if (getFishPanel_Back) getFishPanel_Back->SetActive(false);
    ActiveTargetClearPanel();
    ResetGetFishImg();
    const int sum = player ? player->GetFishMoney : 0;
    // The sum is read and paid before GetFishMoney is cleared below. A total beyond the int range
    // stops at the limit instead of wrapping to a negative payment.
    const int pay = engine::SaturatingAdd(sum, SaleBonus(sum, CurrentBoatNum()));
    if (gm) gm->GetMoney(pay);
    if (gm && gm->soundManager) gm->soundManager->PlayCoinLandSound();  // the money reaches the counter
    CountMoneyFrom(before);  // the coins are landing on the badge now
    if (player) player->GetFishMoney = 0;
    UIALLON();
    // The target has not advanced yet, as that waits for the OK button, so the rule is applied to
    // the target this catch was made under.
    if (player) CheckInterstitial(player->CurrentTargetFishNum);
}

void UiManager::BaitComplete() {
    GameManager* gm = GameManager::instance;
    ::Player* player = PlayerOf(gm);
    const std::int64_t before = shownMoney_;
    if (getFishPanel_Back) getFishPanel_Back->SetActive(false);
    ActiveTargetClearPanel();
    // When no reward was paid and no count is running, the old and new balances are equal and this
    // returns without touching the badge.
    CountMoneyFrom(before);  // a target reward, if one was paid
    ResetGetFishImg();
    UIALLON();
    if (gm && player) gm->EquipBait(player->LastFishMaxLevel);
    // The fish went into the bait; selling them later as well would pay for them twice.
    if (player) player->GetFishMoney = 0;
    if (player) CheckInterstitial(player->CurrentTargetFishNum);
}

void UiManager::CheckInterstitial(int targetNum) {
    const GameManager* gm = GameManager::instance;
    // Targets 0, 1 and 2 never ask for an ad, nor does a time attack. Passing the tests only hands
    // the question to the shower, which applies its own time check.
    if (!gm || gm->isTimeAttack || targetNum < kInterstitialFromTarget) return;
    // The screens ask only at breaks, but a full-screen ad must never land on an aim or a flight
    // that began in the same frame.
    if (!gm->IsBreakInPlay()) return;
    if (TimeInterstitialShower::instance)
        TimeInterstitialShower::instance->CheckTimeAndShowInterstitial("IS");
}

// ---- The target reward ----

void UiManager::ActiveTargetClearPanel() {
    ::Player* player = PlayerOf(GameManager::instance);
    if (!player || !player->IsGetTargetFish()) return;
    // No null test is needed for the instance here, because a non-null player can only have come
    // from it.
    if (GameManager::instance->soundManager) GameManager::instance->soundManager->PlayTargetClearSound();
    const int paid = TargetReward(player->CurrentTargetFishNum);
    if (targetMoneyText) targetMoneyText->SetText("+ " + std::to_string(paid));
    // The reward is paid as the panel opens, not when OK is pressed. The button only moves on to
    // the next target, so the amount must be worked out while the cleared target is still the
    // current one.
    if (GameManager::instance) GameManager::instance->GetMoney(paid);
    if (TargetClearPanel_Back) TargetClearPanel_Back->SetActive(true);
    for (std::size_t i = 0; i < targetStarList.size() && i < static_cast<std::size_t>(kTargetStars); ++i) {
        engine::GameObject* star = targetStarList[i];
        if (!star) continue;
        // Each star is switched off first, so a star left on by an earlier clear is activated
        // afresh. A level-3 target lights the stars at indexes 0, 1 and 2.
        star->SetActive(false);
        // A level-6 target shows all five.
        star->SetActive(static_cast<int>(i) < player->CurrentTargetFishLv);
    }
}

void UiManager::TargetFishClearOkBtn() {
    // Only the panel's own button may advance the target, and only once per clear.
    if (!TargetClearPanel_Back || !TargetClearPanel_Back->activeSelf()) return;
    // Closing comes before the advance, so a second press fails the test above and cannot skip a
    // target.
    TargetClearPanel_Back->SetActive(false);
    ::Player* player = PlayerOf(GameManager::instance);
    if (!player) return;
    const int last = static_cast<int>(FishImgList.size()) - 1;
    const int current = player->CurrentTargetFishNum;
    // A damaged saved target (below 0) restarts the round as the last one does.
    const int next = current >= last || current < 0 ? 0 : current + 1;
    player->CurrentTargetFishNum = next;
    if (Brinecove::EventsManager::instance) Brinecove::EventsManager::instance->TargetClear(next);
    engine().prefs.SetInt(game::save::kTarget, next);
    // Must come after the player's number is changed, since the pictures and reward lines are
    // drawn from it.
    TargetImageSetting();
    CheckInterstitial(next);
}

// ---- Money received ----

void UiManager::ShowGetMoney(int price) {
    if (getMoneyText) getMoneyText->SetText(std::to_string(price));
    if (getMoneyPanel) getMoneyPanel->SetActive(true);
}

void UiManager::ExitGetMoeny() {
    if (getMoneyPanel) getMoneyPanel->SetActive(false);
}

// ---- Helpers ----

int UiManager::CurrentBoatNum() const {
    const GameManager* gm = GameManager::instance;
    // Without a store this falls back to boat 0, which earns no bonus.
    return gm && gm->storeManager ? gm->storeManager->currentBoatNum : 0;
}

int UiManager::PriceOf(int num) const {
    const GameManager* gm = GameManager::instance;
    const FishData* catalogue = gm && gm->googleSheetManager ? gm->googleSheetManager->FishInfo : nullptr;
    // Applies the same bounds as RowOf but logs the failure, because here a missing row costs the
    // player a reward and not just a label.
    if (!catalogue || num < 0 || static_cast<std::size_t>(num) >= catalogue->FishDataList.size()) {
        log().Error("UiManager: no catalogue row for species " + std::to_string(num) + "; it pays nothing");
        return 0;
    }
    return catalogue->FishDataList[static_cast<std::size_t>(num)].Price;
}

int UiManager::TargetReward(int num) const {
    // A price of 50 pays 450. Prices above 238609294 would exceed the int range when multiplied by
    // 9 and are held at its limit.
    return engine::SaturatingMul(kTargetRewardFactor, PriceOf(num));
}

int UiManager::SpeciesOfPicture(const engine::render::Picture* picture) const {
    if (!picture) return -1;
    // Compares addresses, not image contents. If two species share one picture, the lower number
    // is returned.
    for (std::size_t i = 0; i < FishImgList.size(); ++i)
        if (FishImgList[i] == picture) return static_cast<int>(i);
    return -1;
}

// ---- Fields ----

void UiManager::Fields(engine::FieldVisitor& v) {
    v.Computed("IsLoadReady", [&] { return IsLoadReady(); });
    v.Field("getFishPanelOpen", panelOpen_);
    v.Computed("getFishImgList", [&] { return getFishImgList.size(); });
    v.Computed("FishImgList", [&] { return FishImgList.size(); });
    // Species numbers of the pictures shown (-1: none or not a species picture).
    v.Computed("getFishImgSpecies", [&] {
        nlohmann::json panel = nlohmann::json::array();
        for (const engine::GameObject* img : getFishImgList) {
            // Looks at the first child because AddGetFishImg puts the sprite there; the two must
            // change together.
            const engine::Transform* child = img->transform()->GetChild(0);
            const auto* image = child ? child->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
            panel.push_back(SpeciesOfPicture(image ? image->sprite : nullptr));
        }
        return panel;
    });
    v.Computed("targetFishMainImg",
               [&] { return SpeciesOfPicture(targetFishMainImg ? targetFishMainImg->sprite : nullptr); });
    v.Computed("targetFishClearImg",
               [&] { return SpeciesOfPicture(targetFishClearImg ? targetFishClearImg->sprite : nullptr); });
    v.Computed("inGameTargetImg",
               [&] { return SpeciesOfPicture(inGameTargetImg ? inGameTargetImg->sprite : nullptr); });
    v.Computed("shownMoney", [&] { return shownMoney_; });
    v.Computed("moneyCounting", [&] { return counting_; });
    v.Computed("saleCoinsFlying", [&] {
        int flying = 0;
        for (const engine::GameObject* coin : saleCoinList)
            if (coin && coin->activeSelf()) ++flying;
        return flying;
    });
    // Per picture on the catch panel: the name and value lines under it, and whether the target
    // mark is on.
    const auto lineOfEachPicture = [this](const char* child) {
        nlohmann::json lines = nlohmann::json::array();
        for (const engine::GameObject* img : getFishImgList) {
            const engine::ui::Text* line = TextOf(*img, child);
            // A missing line adds an empty string instead of being skipped, so entry i keeps
            // describing picture i in each of these lists.
            lines.push_back(line ? line->text : std::string());
        }
        return lines;
    };
    // The helper is a local variable, so it is copied into the lambda; a reference would dangle if
    // the visitor called it after Fields returns.
    v.Computed("getFishImgNames", [=] { return lineOfEachPicture("FishNameText"); });
    v.Computed("getFishImgValues", [=] { return lineOfEachPicture("FishValueText"); });
    v.Computed("getFishImgTarget", [&] {
        nlohmann::json marks = nlohmann::json::array();
        for (const engine::GameObject* img : getFishImgList) {
            const engine::GameObject* mark = img->FindChild("CatchTargetMark");
            marks.push_back(mark && mark->activeSelf());
        }
        return marks;
    });
    v.Computed("targetStars", [&] {
        int stars = 0;
        for (const engine::GameObject* star : targetStarList)
            if (star && star->activeSelf()) ++stars;
        return stars;
    });
    // These entries exist only when the scroll view is set, so a reader of the fields must accept
    // their absence.
    if (getFishScrollView) {
        v.Computed("contentFitted", [&] {
            const auto* fitter = getFishScrollView->GetComponent<engine::ui::ContentSizeFitter>();
            return fitter && fitter->enabled();
        });
        if (const auto* rt = getFishScrollView->GetComponent<engine::ui::RectTransform>()) {
            v.Computed("contentSize", [rt] { return rt->Size(); });
            v.Computed("contentPosition", [rt] { return rt->anchoredPosition; });
        }
    }
    if (getFishPanel)
        v.Computed("getFishPanelScale", [&] { return getFishPanel->transform()->localScale.x; });

    // These strings are separate from the member names, so renaming a member does not rename its
    // entry, and a new scene-set pointer needs its own line here.
    v.Ref("uiParents", uiParents);
    v.Ref("getFishPanel_Back", getFishPanel_Back);
    v.Ref("getFishPanel", getFishPanel);
    v.Ref("getFishMoneySumText", getFishMoneySumText);
    v.Ref("movePanel", movePanel);
    v.Ref("TargetClearPanel_Back", TargetClearPanel_Back);
    v.Ref("targetMoneyText", targetMoneyText);
    v.Ref("targetFishClearImg", targetFishClearImg);
    v.Ref("targetFishMainImg", targetFishMainImg);
    v.Ref("inGameTargetImg", inGameTargetImg);
    v.Ref("ingameTarget", ingameTarget);
    v.Ref("getFishScrollView", getFishScrollView);
    v.Ref("currentMeterText", currentMeterText);
    v.Ref("MoneyText", MoneyText);
    v.Ref("StoreMoneyText", StoreMoneyText);
    v.Refs("targetStar", targetStarList);  // "targetStar0" ... "targetStar4"
    v.Ref("getMoneyPanel", getMoneyPanel);
    v.Ref("getMoneyText", getMoneyText);
    v.Refs("targetRewardText", targetRewardTextList);  // "targetRewardText0": the main badge's
    v.Refs("saleCoin", saleCoinList, engine::RefShow::RemapOnly);
    v.Ref("saleCoinFrom", saleCoinFrom, engine::RefShow::RemapOnly);
    v.Ref("saleCoinTo", saleCoinTo, engine::RefShow::RemapOnly);
    // The caught-fish pictures are pooled copies taken at run time: not scene-set.
}

#include "game/hub/GameManager.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/core/SettingManager.h"
#include "game/core/SoundManager.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Harpoon.h"
#include "game/hunting/TargetFishMark.h"
#include "game/progress/BookManager.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "game/publisher/analytics/EventsManager.h"

GameManager* GameManager::instance = nullptr;

GameManager::~GameManager() {
    if (instance == this) instance = nullptr;
}

void GameManager::Awake() {
    engine().time.targetFrameRate = 60;
    instance = this;
    gameObject()->dontDestroyOnLoad = true;
    RunStartUp();
    FirstRunReport();
}

void GameManager::RunStartUp() {
    // The order matters: the pool's fish reach the hub as they are made, the sound reads the
    // setting that the settings panel loaded, and the sea is filled once everything is in place.
    if (cameraManager) cameraManager->Initialized();
    if (Op) Op->Initialized();
    // The target marks list the pool's fish once they exist: now, before play, rather than in the
    // first frame (the marks wake before the pool is made).
    if (Op && Op->built())
        if (const engine::Scene* scene = gameObject()->scene())
            for (engine::Component* c : scene->components())
                if (auto* marks = dynamic_cast<TargetFishMark*>(c)) marks->CollectPool();
    if (controller) controller->Initialized();
    if (playerClass) playerClass->Initialized();
    if (uiManager) uiManager->Initialized();
    if (storeManager) storeManager->Initialized();
    if (bookManager) bookManager->Initialized();
    if (settingManager) {
        settingManager->soundManager = soundManager;
        settingManager->Initialized();
    }
    if (soundManager) soundManager->Initialized(settingManager ? settingManager->IsSound() : true);

    Money = LoadMoney();
    if (uiManager) uiManager->SetMoneyText();

    IsBait = false;
    isTimeAttack = false;
    nextTACount = kFirstTimeAttackDelay;
    // Sized once, so strikes during a time attack never reallocate.
    TAFishImgList.reserve(OP::kTimeAttackImageCopies);
    if (Op) {
        CreateFish();
        StartRoutine(Respawn());
    }
}

int GameManager::LoadMoney() {
    // Every payout and price is kept at or above 0, so a value outside that came from outside the
    // game; it is brought back once, with one warning, and saved as the game will show it. A value
    // past 32 bits already reads as the top (the store warns of that).
    engine::Prefs& prefs = engine().prefs;
    const int saved = prefs.GetInt(game::save::kMoney, game::save::kMoneyDefault);
    int money = saved;
    if (prefs.HasKey(game::save::kMoney) && !prefs.HasInt(game::save::kMoney)) {
        std::string text = prefs.GetString(game::save::kMoney);
        const bool cut = text.size() > 40;
        text.resize(std::min<std::size_t>(text.size(), 40));
        for (char& ch : text)  // the log echoes to a terminal
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
        log().Warning("GameManager: saved \"MONEY\" holds the text '" + text + (cut ? "..." : "") +
                      "', not a number; using " + std::to_string(game::save::kMoneyDefault));
        money = game::save::kMoneyDefault;
    } else if (saved < 0) {
        log().Warning("GameManager: saved \"MONEY\" " + std::to_string(saved) + " is below 0; using 0");
        money = 0;
    } else {
        return saved;
    }
    prefs.SetInt(game::save::kMoney, money);
    return money;
}

void GameManager::FirstRunReport() {
    // "CLEAR" is stored before the report is made, so a failed report is never repeated.
    if (engine().prefs.GetInt(game::save::kClear, game::save::kClearDefault) != 0) return;
    engine().prefs.SetInt(game::save::kClear, 1);
    log().Info("first start on this device: target clear 0 to report");
    StartRoutine(SendFirstRunReport());
}

engine::Routine GameManager::SendFirstRunReport() {
    // The reporter drops every event until the analytics SDK's check has answered, which comes a
    // moment after start-up; reported at once, the one report of an installation would always be
    // lost. It waits for the check, for a bounded time.
    const double giveUpAt = engine().time.realtimeSinceStartup + kFirstRunReportWaitSeconds;
    const engine::WaitUntil readyOrLate{[this, giveUpAt] {
        const Brinecove::EventsManager* events = Brinecove::EventsManager::instance;
        return (events && events->IsReady()) || engine().time.realtimeSinceStartup >= giveUpAt;
    }};
    co_await readyOrLate;
    Brinecove::EventsManager* events = Brinecove::EventsManager::instance;
    if (events && events->IsReady())
        events->TargetClear(0);
    else
        log().Warning("analytics is not available: the first-start report is dropped");
}

void GameManager::Update() {
    if (isTimeAttack) return;
    nextTACount -= engine().time.deltaTime;
    // While the fish book or the store is open the countdown runs on below zero; the time attack
    // starts on the first frame on which both are closed.
    if (nextTACount <= 0.0f && TimeAttackMayStart()) StartRoutine(TimeAttackStart());
}

void GameManager::GetMoney(int money) {
    ledgerPaidIn += money;
    if (money < 0) ++ledgerNegativePayouts;
    Money = engine::SaturatingAdd(Money, money);
    engine().prefs.SetInt(game::save::kMoney, Money);
    if (uiManager) uiManager->SetMoneyText();
}

bool GameManager::SpendMoney(int money) {
    bool paid = false;
    if (Money >= money) {
        // Only a negative price could push the rest past the top; it stops at the limit.
        Money = engine::SaturatingSub(Money, money);
        engine().prefs.SetInt(game::save::kMoney, Money);
        ledgerSpent += money;
        paid = true;
    }
    if (uiManager) uiManager->SetMoneyText();
    return paid;
}

bool GameManager::IsBreakInPlay() const {
    if (isTimeAttack) return false;
    if (cameraManager && cameraManager->InOpening()) return false;
    return !controller || controller->IsIdle();
}

void GameManager::Haptic(int power) {
    if (!game::save::ReadSwitch(engine().prefs, game::save::kVibration, game::save::kVibrationDefault))
        return;
    switch (power) {
        case 0:
            engine().platform.Haptic(engine::HapticImpact::Light);
            break;
        case 1:
            engine().platform.Haptic(engine::HapticImpact::Medium);
            break;
        case 2:
            engine().platform.Haptic(engine::HapticImpact::Heavy);
            break;
        default:
            break;
    }
}

void GameManager::ActiveTargetEffetcTimeScale() {
    StartRoutine(TargetEffect());
}

engine::Routine GameManager::TargetEffect() {
    log().Info("시작");
    engine::Time& time = engine().time;
    time.SetTimeScale(time.timeScale * kTargetSlowMotionFactor);
    time.SetFixedDeltaTime(time.fixedDeltaTime * kTargetSlowMotionFactor);
    co_await engine::WaitRealSeconds{kTargetSlowMotionSeconds};
    time.SetTimeScale(1.0f);
    time.SetFixedDeltaTime(kNormalFixedDeltaTime);
    log().Info("끝");
}

void GameManager::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Field("Money", Money);
    v.Field("IsBait", IsBait);
    v.Field("isTimeAttack", isTimeAttack);
    v.Field("nextTACount", nextTACount);
    v.Field("TACount", TACount);
    v.Field("taMoney", taMoney);
    v.Field("taLimitFishCount", taLimitFishCount);
    // Pooled objects taken at run time: only their number is dumped.
    v.Computed("BaitList", [&] { return BaitList.size(); });
    v.Computed("TAFishImgList", [&] { return TAFishImgList.size(); });
    v.Field("currentFishLv1Count", currentFishLv1Count);
    v.Field("currentFishLv2Count", currentFishLv2Count);
    v.Field("currentFishLv3Count", currentFishLv3Count);
    v.Field("currentFishLv4Count", currentFishLv4Count);
    v.Field("currentFishLv5Count", currentFishLv5Count);
    v.Field("currentFishLv6Count", currentFishLv6Count);
    v.Ref("Player", Player, RefShow::NamedAndListed);
    v.Computed("instance", [&] { return instance == this; });
    v.Ref("cameraManager", cameraManager, RefShow::RemapOnly);
    v.Ref("playerClass", playerClass, RefShow::RemapOnly);
    v.Ref("harpoon", harpoon, RefShow::RemapOnly);
    v.Ref("controller", controller, RefShow::RemapOnly);
    v.Ref("Op", Op, RefShow::RemapOnly);
    v.Ref("uiManager", uiManager, RefShow::RemapOnly);
    v.Ref("soundManager", soundManager, RefShow::RemapOnly);
    v.Ref("storeManager", storeManager, RefShow::RemapOnly);
    v.Ref("googleSheetManager", googleSheetManager, RefShow::RemapOnly);
    v.Ref("settingManager", settingManager, RefShow::RemapOnly);
    v.Ref("bookManager", bookManager, RefShow::RemapOnly);
    v.Field("taRewardOpen", taRewardOpen_);
    v.Ref("TAPanel", TAPanel);
    v.Ref("TARewardPanel", TARewardPanel);
    v.Ref("TACountText", TACountText);
    v.Ref("TAGauge", TAGauge);
    v.Ref("TAParents", TAParents);
    v.Ref("TAFishCountText", TAFishCountText);
    v.Ref("TARewardFishCountText", TARewardFishCountText);
    v.Ref("TAGetMoneyBtnText", TAGetMoneyBtnText);
    v.Ref("TAADBtnText", TAADBtnText);
}

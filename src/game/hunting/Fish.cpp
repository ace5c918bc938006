#include "game/hunting/Fish.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Fields.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Bait.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/CatchPopup.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/BookManager.h"
#include "game/progress/Player.h"
#include "game/progress/UiManager.h"
#include "game/publisher/analytics/EventsManager.h"

namespace {

constexpr float kTurnHomeSeconds = 0.3f;     // the Direction step turning a stray fish home
constexpr float kRandomTurnSeconds = 0.5f;   // a new heading, one step in ten
constexpr float kSurfaceTurnSeconds = 0.5f;  // bouncing off the surface
constexpr float kBaitTurnSeconds = 0.2f;
constexpr float kBaitCheckSeconds = 0.5f;     // real time between turns towards a followed bait
constexpr float kFishAxisSeconds = 1.0f;      // one upright pass, scaled time
constexpr float kHomeMoveMinSeconds = 30.0f;  // real time before the home point moves
constexpr float kHomeMoveMaxSeconds = 100.0f;
constexpr float kTargetShakePower = 10.0f;
constexpr float kTargetShakeSeconds = 0.5f;
constexpr float kVerticalMargin = 1e-5f;  // |cos| below this is a vertical heading (under 0.001 degrees)

/// The catalogue row of species `num`, or nullptr when the hub, its loader or the row is missing.
const FishInformation* CatalogueRow(int num) {
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->googleSheetManager || !gm->googleSheetManager->FishInfo) return nullptr;
    const std::vector<FishInformation>& rows = gm->googleSheetManager->FishInfo->FishDataList;
    if (num < 0 || static_cast<std::size_t>(num) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(num)];
}

}  // namespace

int Fish::CurrentTargetFishNum(const GameManager& hub) {
    if (hub.playerClass) return hub.playerClass->CurrentTargetFishNum;
    return hub.engine().prefs.GetInt(game::save::kTarget, game::save::kTargetDefault);
}

float Fish::HeadingOf(glm::vec3 d) {
    // atan2(0, 0) is 0 here too, so a fish exactly at its home faces +x.
    return std::atan2(d.y, d.x) * kDegreesPerRadian;
}

void Fish::Fields(engine::FieldVisitor& v) {
    // Fish are summed up in the dump's "fish" member (DumpFish), not one by one.
    v.Ref("fishCollider", fishCollider, engine::RefShow::RemapOnly);
    v.Ref("shield", shield, engine::RefShow::RemapOnly);
}
// ---- Enable / disable ----

void Fish::OnEnable() {
    if (const FishInformation* row = CatalogueRow(FishNum)) {
        FishName = row->FishName;
        FishLv = row->FishLv;
        FishNum = row->FishNum;
        Price = row->Price;
        Speed = row->Speed;
        Area = row->Area;
        LimitY = row->LimitY;
    } else {
        log().Error("Fish: no catalogue row for species " + std::to_string(FishNum) + " on '" +
                    gameObject()->name + "'; it keeps its last values");
    }
    startPos = transform()->position();
    isMove = true;
    IsTargetBait = false;
    directionRoutine = StartRoutine(Direction());
    startPosRoutine = StartRoutine(StartPosSetting());
    if (fishCollider) fishCollider->SetEnabled(true);
    if (shield) shield->SetActive(true);
}

void Fish::OnDisable() {
    StopRoutine(directionRoutine);
    StopRoutine(startPosRoutine);
    fishAxisCountdown_ = 0.0f;
    // A turn still running would keep turning the fish after the pool has parked it at zero rotation.
    StopTweens();
}

// ---- Swimming ----

void Fish::Update() {
    if (isMove && fishAxisCountdown_ > 0.0f) {
        // Swim() then FishAxisStep(), the step and the upright check asked of the transform in one
        // call (a pass runs nearly always: one starts every 0.3 s and lasts a second).
        const float deltaTime = engine().time.deltaTime;
        engine::Transform* t = transform();
        const bool facesRight =
            t->TranslateThenRightXAbove(glm::vec3(Speed * deltaTime, 0.0f, 0.0f), kVerticalMargin);
        fishAxisCountdown_ -= deltaTime;
        FaceUpright(facesRight);
        return;
    }
    Swim();
    if (fishAxisCountdown_ > 0.0f) FishAxisStep();
}

void Fish::Swim() {
    if (!isMove) return;
    transform()->Translate(glm::vec3(Speed * engine().time.deltaTime, 0.0f, 0.0f));
}

void Fish::StartFishAxis() {
    fishAxisCountdown_ = kFishAxisSeconds;
    FishAxisStep();
}

void Fish::FishAxisStep() {
    fishAxisCountdown_ -= engine().time.deltaTime;
    FaceUpright(transform()->RightXAbove(kVerticalMargin));
}

void Fish::FaceUpright(bool facesRight) {
    // A fish heading left would otherwise swim upside down. Straight up or down counts as left;
    // the margin keeps 90 and 270 degrees there whatever the float rounding of their cosine.
    glm::vec3& scale = transform()->localScale;
    scale.y = facesRight ? std::fabs(scale.y) : -std::fabs(scale.y);
}

void Fish::TurnTo(float heading, float seconds) {
    engine().tweens.Rotate(transform(), glm::vec3(0.0f, 0.0f, heading), seconds);
}

void Fish::TurnHome(float seconds) {
    TurnTo(HeadingOf(startPos - transform()->position()), seconds);
}

void Fish::StopTweens() {
    engine().tweens.Kill(transform());
}

engine::Routine Fish::Direction() {
    for (;;) {
        const glm::vec3 position = transform()->position();
        if (glm::distance(position, startPos) > Area || position.y > LimitY) {
            TurnHome(kTurnHomeSeconds);
        } else if (engine().random.Range(0, 10) == 0) {
            TurnTo(engine().random.Range(-180.0f, 180.0f), kRandomTurnSeconds);
        }
        StartFishAxis();
        co_await wait_0_3;
    }
}

engine::Routine Fish::StartPosSetting() {
    co_await engine::WaitRealSeconds{engine().random.Range(kHomeMoveMinSeconds, kHomeMoveMaxSeconds)};
    startPos = glm::vec3(engine().random.Range(kSeaMinX, kSeaMaxX), startPos.y, 0.0f);
    // Started before this one ends, so the handle always names the routine that is waiting.
    startPosRoutine = StartRoutine(StartPosSetting());
}

// ---- Bait ----

void Fish::LookAtBait(engine::GameObject* bait) {
    // A caught fish hangs on the harpoon; it must not turn towards anything.
    if (IsTargetBait || !isMove || !bait) return;
    baitCheckRoutine = StartRoutine(BaitCheck(bait));
}

engine::Routine Fish::BaitCheck(engine::GameObject* bait) {
    StopRoutine(directionRoutine);
    IsTargetBait = true;
    while (bait->activeInHierarchy()) {
        TurnTo(HeadingOf(bait->transform()->position() - transform()->position()), kBaitTurnSeconds);
        co_await engine::WaitRealSeconds{kBaitCheckSeconds};
    }
    directionRoutine = StartRoutine(Direction());
    IsTargetBait = false;
}

// ---- Contacts ----

void Fish::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    // A caught fish has no collider; a contact still queued from the step of its catch is stale.
    if (!obj || !isMove) return;
    if (obj->tag == "HARPOON") {
        Catch(*obj);
    } else if (obj->tag == "BAIT") {
        TakeBait(*obj);
    } else if (obj->tag == "SURFACE") {
        StopTweens();
        TurnHome(kSurfaceTurnSeconds);
    }
}

void Fish::Catch(engine::GameObject& harpoon) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (gm->controller && !gm->controller->isHarpoonActive) return;
    if (gm->IsBait) return;
    if (gm->playerClass && !gm->playerClass->IsLimitFish()) return;  // the bag is full

    if (gm->soundManager) gm->soundManager->PlayHitSound();
    // Off first, so that the same fish cannot be caught twice.
    if (fishCollider) fishCollider->SetEnabled(false);
    if (shield) shield->SetActive(false);
    StopTweens();
    isMove = false;
    StopRoutine(directionRoutine);
    StopRoutine(baitCheckRoutine);
    fishAxisCountdown_ = 0.0f;
    transform()->SetParent(harpoon.transform(), true);

    if (gm->playerClass) gm->playerClass->GetFish(gameObject(), FishNum);  // lays the catch out
    // Read before the book records this catch: only a species never caught before is new.
    const bool firstCatch = gm->bookManager && !gm->bookManager->IsCaught(FishLv, FishNum);
    const std::size_t pictures = gm->uiManager ? gm->uiManager->getFishImgList.size() : 0;
    if (gm->uiManager) gm->uiManager->AddGetFishImg(FishNum);
    if (gm->playerClass) gm->playerClass->AddGetFishMoney(Price);
    if (gm->bookManager) {
        gm->bookManager->FishSave(FishLv, FishNum);
        // Pooled pictures come back with the mark of their last catch: set it either way.
        if (gm->uiManager && gm->uiManager->getFishImgList.size() > pictures)
            BookManager::MarkNew(gm->uiManager->getFishImgList.back(), firstCatch);
    }
    gm->AddTAFishImg(FishNum, Price);  // a running time attack collects it
    if (CatchPopup::instance)
        CatchPopup::instance->Show(transform()->position(), Price, CurrentTargetFishNum(*gm) == FishNum);
    if (Brinecove::EventsManager::instance) Brinecove::EventsManager::instance->CatchFishCount(FishNum);

    engine::Transform* equipPoint = harpoon.transform()->GetChild(Harpoon::kEquipAreaChild);
    if (!equipPoint) equipPoint = harpoon.transform();  // a harpoon without one still shows the splash
    const float particleScale = static_cast<float>(FishLv) * 0.5f + 1.0f;
    if (CurrentTargetFishNum(*gm) == FishNum) {
        if (gm->cameraManager) gm->cameraManager->ShotCameraShake(kTargetShakePower, kTargetShakeSeconds);
        gm->ActiveTargetEffetcTimeScale();
        if (gm->playerClass) gm->playerClass->CurrentTargetFishLv = FishLv;
        gm->Haptic(2);
        if (gm->Op) gm->Op->DequeueParticle("TARGET", equipPoint, particleScale);
    } else {
        if (gm->Op) gm->Op->DequeueParticle("HUNT", equipPoint, particleScale);
        gm->Haptic(0);
    }
}

void Fish::TakeBait(engine::GameObject& bait) {
    // A bait is taken only once it is out of hiding (its last second).
    GameManager* gm = GameManager::instance;
    if (const Bait* b = bait.GetComponent<Bait>(); b && !b->IsHide && gm && gm->Op)
        gm->Op->EnqueueObject(&bait);
}

// ---- Fields ----

nlohmann::json DumpFish(const engine::Scene& scene) {
    struct Level {
        int count = 0, swimming = 0;
        float lowest = 0.0f, highest = 0.0f, beyond = 0.0f;
    };
    Level levels[FishData::kMaxLevel];
    int active[FishData::kSpeciesCount] = {};
    for (const engine::Component* c : scene.components()) {
        const auto* fish = dynamic_cast<const Fish*>(c);
        if (!fish || !fish->isActiveAndEnabled()) continue;
        if (fish->FishNum >= 0 && fish->FishNum < FishData::kSpeciesCount) ++active[fish->FishNum];
        if (fish->FishLv < FishData::kMinLevel || fish->FishLv > FishData::kMaxLevel) continue;
        Level& l = levels[fish->FishLv - 1];
        ++l.count;
        if (!fish->isMove) continue;
        const float y = fish->transform()->position().y;
        const float beyond = std::fabs(y - fish->startPos.y) - fish->Area;
        if (l.swimming == 0) {
            l.lowest = l.highest = y;
            l.beyond = beyond;
        } else {
            l.lowest = std::min(l.lowest, y);
            l.highest = std::max(l.highest, y);
            l.beyond = std::max(l.beyond, beyond);
        }
        ++l.swimming;
    }
    nlohmann::json species = nlohmann::json::object();
    for (int num = 0; num < FishData::kSpeciesCount; ++num)
        species[FishData::SpeciesIdOfNumber(num)] = active[num];
    nlohmann::json byLevel = nlohmann::json::object();
    for (int lv = FishData::kMinLevel; lv <= FishData::kMaxLevel; ++lv) {
        const Level& l = levels[lv - 1];
        const bool any = l.swimming > 0;
        byLevel[std::to_string(lv)] = {
            {"count", l.count},
            {"swimming", l.swimming},
            {"lowestY", any ? nlohmann::json(l.lowest) : nlohmann::json(nullptr)},
            {"highestY", any ? nlohmann::json(l.highest) : nlohmann::json(nullptr)},
            {"verticalBeyondArea", any ? nlohmann::json(l.beyond) : nlohmann::json(nullptr)}};
    }
    return {{"species", std::move(species)}, {"levels", std::move(byLevel)}};
}

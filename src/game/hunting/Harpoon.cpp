#include "game/hunting/Harpoon.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Fields.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Controller.h"
#include "game/hunting/SparkBurst.h"
#include "game/progress/Player.h"

void Harpoon::OnEnable() {
    DefaultPos = transform()->localPosition;
    hasLastY_ = false;  // a harpoon just equipped has not crossed anything
    wobbleTime_ = -1.0f;
}

void Harpoon::FishPosSetting() {
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->playerClass || FishPosList.empty()) return;
    const std::vector<engine::GameObject*>& fish = gm->playerClass->FishList;
    const std::size_t n = fish.size();
    const std::size_t lastSlot = FishPosList.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* f = fish[i];
        const std::size_t wanted = n - 1 - i;
        const engine::Transform* slot = FishPosList[wanted < lastSlot ? wanted : lastSlot];
        if (!f || !slot) continue;
        glm::vec3& p = f->transform()->localPosition;
        p = glm::vec3(p.x, slot->localPosition.y, 0.0f);
    }
}

void Harpoon::Wobble() {
    if (wobbleTime_ < 0.0f) return;
    const GameManager* gm = GameManager::instance;
    engine::physics::Rigidbody* rig = gm && gm->controller ? gm->controller->harpoonRig : nullptr;
    wobbleTime_ += engine().time.unscaledDeltaTime;
    if (!rig || rig->isKinematic || wobbleTime_ > kKnockWobbleSeconds) {
        // Reeled in, or died away: it hangs still again at whatever angle it has.
        if (rig && !rig->isKinematic) rig->angularVelocity = 0.0f;
        wobbleTime_ = -1.0f;
        return;
    }
    // The angle follows A e^(-t/tau) sin(wt) from where the knock found it; the body turns at its rate.
    const float t = wobbleTime_;
    const float w = 2.0f * std::numbers::pi_v<float> * kKnockWobbleHertz;
    const float fade = std::exp(-t / kKnockWobbleDecaySeconds);
    rig->angularVelocity = wobbleSide_ * kKnockWobbleDegrees * fade *
                           (w * std::cos(w * t) - std::sin(w * t) / kKnockWobbleDecaySeconds);
}

void Harpoon::LateUpdate() {
    Wobble();
    const glm::vec3 p = transform()->position();
    const bool crossed = hasLastY_ && (lastY_ > kWaterLine) != (p.y > kWaterLine);
    lastY_ = p.y;
    hasLastY_ = true;
    if (!crossed) return;
    // A shot, not the harpoon settling back onto the boat after a cancel.
    const GameManager* gm = GameManager::instance;
    const Controller* controller = gm ? gm->controller : nullptr;
    if (!controller || controller->IsIdle() || controller->phase() == Controller::Phase::Cancelling) return;
    if (SparkBurst* splash = SparkBurst::Of(SparkBurst::Role::WaterSplash))
        splash->Play(glm::vec3(p.x, kWaterLine, 0.0f));
}

void Harpoon::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* obj = other.gameObject();
    GameManager* gm = GameManager::instance;
    if (!obj || !gm || !gm->controller) return;
    Controller& controller = *gm->controller;
    if (obj->tag == "FISH") {
        // Counted only, for the state dump: the fish itself decides whether it is caught.
        if (controller.phase() == Controller::Phase::Flying && gm->playerClass &&
            !gm->playerClass->IsLimitFish())
            ++fishPassedThrough_;
        return;
    }
    if (obj->tag != "SHIELD") return;
    if (!controller.isHarpoonActive || gm->IsBait) return;
    // Killed without completing, so the flight's own end (the bait note, EndHarpoon) never runs.
    engine().tweens.Kill(transform());
    ++shieldHits_;
    if (gm->soundManager) gm->soundManager->PlayShieldSound();
    controller.EndHarpoon();
    controller.StopHarpoon();
    // The shot camera follows the harpoon, so the knock straight up barely shows on screen: a swing
    // away from the plate and back makes the glance read as one. The shaft points down, so a plate
    // on its left is left behind by turning counter-clockwise.
    wobbleSide_ = other.transform()->position().x < transform()->position().x ? 1.0f : -1.0f;
    wobbleTime_ = 0.0f;
    if (gm->cameraManager) gm->cameraManager->ShotCameraShake(kShieldShakePower, kShieldShakeSeconds);
    // A hit a player feels as well as sees: sparks where it glanced off, a medium knock in the hand.
    if (SparkBurst* sparks = SparkBurst::Of(SparkBurst::Role::ShieldHit)) {
        engine::GameObject* plate = obj->FindChild(SparkBurst::kShieldFlashChild);
        // At the plate, where the player looks: the harpoon's own position is its eye, a shaft's
        // length behind the tip that struck.
        sparks->Play(other.transform()->TransformPoint(glm::vec3(other.offset, 0.0f)),
                     plate ? plate->GetComponent<engine::render::SpriteRenderer>() : nullptr);
    }
    gm->Haptic(1);
}

void Harpoon::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Computed("name", [&] { return gameObject()->name; });
    v.Computed("FishPosList", [&] { return FishPosList.size(); });
    v.Field("DefaultPos", DefaultPos);
    v.Computed("position", [&] { return transform()->position(); });
    v.Computed("rotationZ", [&] { return transform()->eulerAngles().z; });
    v.Field("shieldHits", shieldHits_);
    v.Computed("wobbling", [&] { return wobbleTime_ >= 0.0f; });
    v.Field("fishPassedThrough", fishPassedThrough_);
    v.Ref("EquipArea", EquipArea, RefShow::RemapOnly);
    v.Refs("FishPosList", FishPosList, RefShow::RemapOnly);
}

#include "game/hunting/Bait.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Fish.h"

// ---- Hand-out ----

void Bait::OnEnable() {
    // A copy handed out again must not keep the small last-second radius of its previous trip.
    if (attractionRadius <= 0.0f && sphereCollider) attractionRadius = sphereCollider->radius;
    IsHide = true;
    count_ = kCountStart;
    ShowEffects(false);
    SetRadius(attractionRadius);
    if (sphereCollider) sphereCollider->SetEnabled(false);
}

void Bait::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Field("BaitLv", BaitLv);
    v.Field("IsHide", IsHide);
    v.Field("count", count_);
    v.Computed("counting", [&] { return counting(); });
    v.Computed("active", [&] { return gameObject()->activeInHierarchy(); });
    v.Computed("radius", [&] {
        return sphereCollider ? nlohmann::json(sphereCollider->radius) : nlohmann::json(nullptr);
    });
    v.Computed("sphereEnabled", [&] { return sphereCollider && sphereCollider->isActiveAndEnabled(); });
    v.Computed("countText",
               [&] { return countText ? nlohmann::json(countText->text) : nlohmann::json(nullptr); });
    v.Computed("countShown", [&] { return countText && countText->gameObject()->activeInHierarchy(); });
    v.Computed("position", [&] { return transform()->position(); });
    // Fish following a bait now; only one bait is out at a time, so in play these follow this one.
    v.Computed("drawnFish", [&] {
        int drawn = 0;
        for (const engine::Component* c : gameObject()->scene()->components())
            if (const auto* fish = dynamic_cast<const Fish*>(c);
                fish && fish->isActiveAndEnabled() && fish->IsTargetBait)
                ++drawn;
        return drawn;
    });
    v.Ref("sphereCollider", sphereCollider, RefShow::RemapOnly);
    v.Ref("countText", countText, RefShow::RemapOnly);
    v.Ref("AreaParticle", AreaParticle, RefShow::RemapOnly);
    v.Ref("waterParticle", waterParticle, RefShow::RemapOnly);
}
// ---- Let go ----

void Bait::ActiveBait() {
    if (!gameObject()->activeInHierarchy()) {
        log().Warning("Bait.ActiveBait: '" + gameObject()->name + "' is not in the sea; nothing starts");
        return;
    }
    ShowEffects(true);
    if (sphereCollider) sphereCollider->SetEnabled(true);
    StopRoutine(countDownRoutine);
    countDownRoutine = StartRoutine(CountDown());
}

bool Bait::counting() const {
    return engine().routines.IsRunning(countDownRoutine);
}

engine::Routine Bait::CountDown() {
    count_ = kCountStart;
    ShowCount();
    while (count_ > 0) {
        co_await step_;
        --count_;
        ShowCount();
    }
    SetRadius(kExposedRadius);
    IsHide = false;
    co_await step_;
    // Giving the bait back deactivates it, which ends this routine and frees every fish that
    // followed it at that fish's next check.
    GameManager* gm = GameManager::instance;
    if (gm && gm->Op)
        gm->Op->EnqueueObject(gameObject());
    else
        gameObject()->SetActive(false);  // no pool to go back to: at least leave the sea
}

// ---- Attraction ----

void Bait::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj || obj->tag != "FISH") return;
    Fish* fish = obj->GetComponent<Fish>();
    if (fish && fish->FishLv <= BaitLv) fish->LookAtBait(gameObject());
}

// ---- Look ----

void Bait::ShowCount() {
    if (!countText) return;
    // Into a fixed buffer: the text keeps its storage, so a step allocates nothing.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, count_);
    countText->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void Bait::ShowEffects(bool on) {
    if (countText) countText->gameObject()->SetActive(on);
    if (AreaParticle) AreaParticle->SetActive(on);
    if (waterParticle) waterParticle->SetActive(on);
}

void Bait::SetRadius(float radius) {
    if (sphereCollider) sphereCollider->radius = radius;
    // The area's glow shrinks with it, so the player sees that only a touch takes the bait now.
    if (AreaParticle && attractionRadius > 0.0f) {
        const float k = radius / attractionRadius;
        AreaParticle->transform()->localScale = glm::vec3(k, k, 1.0f);
    }
}

// ---- Fields ----

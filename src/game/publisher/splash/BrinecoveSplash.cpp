/*
 * Runs the splash as two chained tweens. Awake finds the overlay group, the logo and the scene
 * transfer; Start queues the logo sequence; its completion releases the scene switch and fades the
 * overlay, and the end of that fade destroys it. A missing piece is logged and skipped, with its
 * pointer checked at each use. The static record is updated along the way and outlives the
 * component.
 */
#include "game/publisher/splash/BrinecoveSplash.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/publisher/splash/AsyncSceneTransfer.h"

namespace Brinecove {

SplashRecord BrinecoveSplash::record;

void BrinecoveSplash::Fields(engine::FieldVisitor& v) {
    v.Computed("phase", [] { return record.phase; });
    v.Computed("logoAlpha", [this] { return image ? image->color.a : 0.0f; });
    v.Computed("overlayAlpha", [this] { return canvasGroup ? canvasGroup->alpha : 0.0f; });
}

void BrinecoveSplash::Awake() {
    record = SplashRecord{};
    record.phase = "waiting";
    for (engine::Transform* t = transform(); t && !canvasGroup; t = t->parent())
        canvasGroup = t->gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (canvasGroup)
        canvasGroup->gameObject()->dontDestroyOnLoad = true;
    else
        log().Warning("BrinecoveSplash: no CanvasGroup on the logo or above it; the overlay cannot fade");
    image = gameObject()->GetComponent<engine::ui::Image>();
    if (!image) log().Warning("BrinecoveSplash: no Image on the logo's object");
    // The loaded scenes: those kept from earlier switches, then the active one, then this one while
    // it is still being woken.
    auto findIn = [this](const engine::Scene& s) {
        for (engine::Component* c : s.components())
            if (auto* t = dynamic_cast<AsyncSceneTransfer*>(c); t && !sceneTransfer) sceneTransfer = t;
    };
    for (const auto& s : engine().scenes()) findIn(*s);
    if (!sceneTransfer) findIn(*gameObject()->scene());
    if (!sceneTransfer) log().Warning("BrinecoveSplash: no AsyncSceneTransfer in the loaded scenes");
}

void BrinecoveSplash::Start() {
    // Transparent from the start, so the logo stays hidden through the kLogoDelay wait and the
    // first fade rises from 0.
    if (image) image->color = engine::render::Color(1.0f, 1.0f, 1.0f, 0.0f);
    engine::TweenManager& tweens = engine().tweens;
    engine::ui::Image* logo = image;
    auto fadeLogo = [&tweens, logo](float to) {
        return tweens.Float(
            logo, [logo] { return logo ? logo->color.a : 0.0f; },
            [logo](float a) {
                if (logo) logo->color.a = a;
            },
            to, kFadeSeconds);
    };
    // The steps run one after another: 0.25 + 0.66 + 1 + 0.66 = 2.57 s until OnFadeComplete. Each
    // callback sets the phase just before the step it names.
    tweens.Sequence()
        .SetTarget(this)
        .AppendInterval(kLogoDelay)
        .AppendCallback([] { record.phase = "logoIn"; })
        .Append(fadeLogo(1.0f))
        .AppendCallback([] { record.phase = "logoShown"; })
        .AppendInterval(kLogoHold)
        .AppendCallback([] { record.phase = "logoOut"; })
        .Append(fadeLogo(0.0f))
        .OnComplete([this] { OnFadeComplete(); });
}

void BrinecoveSplash::LateUpdate() {
    // Copied every frame, so the record can be read without touching the component.
    record.logoAlpha = image ? image->color.a : 0.0f;
    record.overlayAlpha = canvasGroup ? canvasGroup->alpha : 0.0f;
}

void BrinecoveSplash::OnFadeComplete() {
    record.phase = "overlayOut";
    record.releasedAt = engine().time.unscaledTime;
    // Released before the overlay starts to fade, so the new scene can appear beneath it.
    if (sceneTransfer) sceneTransfer->Transfer();
    // With no group there is nothing to fade, so the splash ends at once.
    if (!canvasGroup) {
        DestroyCanvas();
        return;
    }
    engine::ui::CanvasGroup* group = canvasGroup;
    engine()
        .tweens
        .Float(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f,
            kFadeSeconds)
        .OnComplete([this] { DestroyCanvas(); });
}

void BrinecoveSplash::DestroyCanvas() {
    record.phase = "done";
    // Written here as well, since LateUpdate may not run again once the object is destroyed.
    record.logoAlpha = image ? image->color.a : 0.0f;
    record.overlayAlpha = 0.0f;
    record.destroyedAt = engine().time.unscaledTime;
    // The group sits on this object or above it, so destroying its object takes the logo along.
    engine::GameObject* overlay = canvasGroup ? canvasGroup->gameObject() : gameObject();
    overlay->scene()->Destroy(overlay);
    engine().ReleaseUnusedAssets();
}

}  // namespace Brinecove

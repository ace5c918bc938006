/*
 * Runs one short burst at a time from sprites that already exist. Play switches them on and
 * restarts the clock; Update then advances the clock and passes the elapsed fraction, 0 to 1, to
 * Place, which computes positions, sizes and alphas afresh from that fraction alone. Hide ends the
 * burst and sets the clock negative, which is the idle state. Two file-level pointers let callers
 * find the burst of a role through Of, which gives null when none has woken.
 */
#include "game/hunting/SparkBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace {

SparkBurst* g_shieldHit = nullptr;
SparkBurst* g_waterSplash = nullptr;

SparkBurst*& Slot(SparkBurst::Role role) {
    return role == SparkBurst::Role::ShieldHit ? g_shieldHit : g_waterSplash;
}

}  // namespace

SparkBurst* SparkBurst::Of(Role role) {
    return Slot(role);
}

SparkBurst::~SparkBurst() {
    // Only the holder empties the slot, so destroying a second burst of the same role leaves the
    // registered one findable.
    if (Slot(role) == this) Slot(role) = nullptr;
}

void SparkBurst::Fields(engine::FieldVisitor& v) {
    v.Field("role", static_cast<int>(role));
    v.Ref("flash", flash, engine::RefShow::RemapOnly);
    v.Refs("pieces", pieces, engine::RefShow::RemapOnly);
    v.Computed("playing", [&] { return playing(); });
    v.Field("plays", plays_);
    v.Computed("lit", [&] { return lit_ != nullptr; });
}

void SparkBurst::Awake() {
    // The first burst of a role to wake keeps the slot; a later one still plays if called
    // directly, but Of does not return it.
    if (!Slot(role)) Slot(role) = this;
    Hide();
}

void SparkBurst::Play(glm::vec3 at, engine::render::SpriteRenderer* lit) {
    // The old plate goes dark only if it differs from the new one, as Hide would no longer reach
    // it once lit_ is replaced.
    if (lit_ && lit_ != lit) lit_->gameObject()->SetActive(false);
    lit_ = lit;
    if (lit_) lit_->gameObject()->SetActive(true);
    at_ = at;
    elapsed_ = 0.0f;
    ++plays_;
    if (flash) flash->gameObject()->SetActive(true);
    for (engine::render::SpriteRenderer* p : pieces)
        if (p) p->gameObject()->SetActive(true);
    Place(0.0f);
}

void SparkBurst::Update() {
    if (elapsed_ < 0.0f) return;
    // Real time: the target catch's slow motion must not hold a splash in the air.
    elapsed_ += engine().time.unscaledDeltaTime;
    // A duration of zero or less ends the burst at its first Update instead of dividing by zero.
    const float u = seconds > 0.0f ? elapsed_ / seconds : 1.0f;
    if (u >= 1.0f) {
        Hide();
        return;
    }
    Place(u);
}

void SparkBurst::Place(float u) {
    const float out = 1.0f - (1.0f - u) * (1.0f - u);  // fast out, easing to a stop
    const float fade = 1.0f - u;
    if (flash) {
        flash->transform()->SetPosition(at_);
        // The flash starts at 0.4 of flashSize and reaches full size at u = 0.25.
        const float grow = std::min(1.0f, u * 4.0f);
        flash->size = glm::vec2(1.0f, flashAspect) * (flashSize * (0.4f + 0.6f * grow));
        flash->color.a = fade * fade;
    }
    // The plate shines at once and fades faster than the sparks fly, so it reads as a glint.
    if (lit_) lit_->color.a = std::max(0.0f, 1.0f - 2.0f * u);
    const std::size_t n = pieces.size();
    // The wobble of at most 0.3 slot keeps each piece inside its own slot. With 4 pieces over 360
    // degrees, piece 0 flies at 360 * 0.5 / 4 = 45 degrees.
    const float span = arcToDegrees - arcFromDegrees;
    for (std::size_t i = 0; i < n; ++i) {
        engine::render::SpriteRenderer* p = pieces[i];
        if (!p) continue;
        const float k = static_cast<float>(i);
        // Evenly spread, each piece a little off its slot and at its own speed, so the burst does
        // not look stamped.
        const float degrees =
            arcFromDegrees + span * (k + 0.5f + 0.3f * std::sin(k * 2.7f)) / static_cast<float>(n);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        // Speeds lie between 0.7 and 1: piece 1 gets about 0.885, piece 2 about 0.771.
        const float speed = 0.7f + 0.3f * std::fmod(k * 0.618f, 1.0f);
        const glm::vec2 dir{std::cos(radians), std::sin(radians)};
        const float t = u * seconds;
        const glm::vec2 offset = dir * (reach * speed * out) + 0.5f * gravity * t * t;
        p->transform()->SetPosition(at_ + glm::vec3(offset, 0.0f));
        p->size = glm::vec2(pieceSize * (1.0f - 0.5f * u));
        p->color.a = fade;
    }
}

void SparkBurst::Hide() {
    elapsed_ = -1.0f;
    if (lit_) lit_->gameObject()->SetActive(false);
    lit_ = nullptr;
    if (flash) flash->gameObject()->SetActive(false);
    for (engine::render::SpriteRenderer* p : pieces)
        if (p) p->gameObject()->SetActive(false);
}

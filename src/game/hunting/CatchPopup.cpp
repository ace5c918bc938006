#include "game/hunting/CatchPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

CatchPopup* CatchPopup::instance = nullptr;

CatchPopup::~CatchPopup() {
    if (instance == this) instance = nullptr;
}

void CatchPopup::Awake() {
    instance = this;
}

namespace {

/// The dark copy behind a pop-up's text (its first child), which keeps it readable on bright water.
engine::render::WorldText* ShadowOf(const engine::render::WorldText& text) {
    const engine::Transform* child = text.gameObject()->transform()->GetChild(0);
    return child ? child->gameObject()->GetComponent<engine::render::WorldText>() : nullptr;
}

}  // namespace

void CatchPopup::Show(glm::vec3 at, int value, bool isTarget) {
    if (popups.empty()) return;
    const engine::render::WorldText* previous = popups[(next_ + popups.size() - 1) % popups.size()];
    engine::render::WorldText* text = popups[next_ % popups.size()];
    next_ = (next_ + 1) % popups.size();
    if (!text) return;
    // Two fish struck in one breath would print their values over each other: the newer one starts
    // a line above the one still rising there, and, rising no faster, stays above it.
    if (previous && previous != text && previous->gameObject()->activeSelf()) {
        const glm::vec3 was = previous->gameObject()->transform()->position();
        const float line = text->size * std::max(targetScale, 1.0f);
        if (std::abs(was.x - at.x) < 2.0f * line && at.y < was.y + line && at.y > was.y - line)
            at.y = was.y + line;
    }
    engine::render::WorldText* shadow = ShadowOf(*text);
    engine::GameObject* obj = text->gameObject();
    engine::Transform* t = obj->transform();
    engine::TweenManager& tweens = engine().tweens;
    // A reused pop-up drops its old rise and fade where they stand, with no completion.
    tweens.Kill(t);
    tweens.Kill(text);

    char label[16];
    std::snprintf(label, sizeof label, "+%d", value);
    text->SetText(label);
    text->color = isTarget ? targetColour : colour;
    if (shadow) {
        shadow->SetText(label);
        shadow->color.a = shadowAlpha;
    }
    t->localScale = glm::vec3(isTarget ? targetScale : 1.0f);
    t->SetPosition(at);
    obj->SetActive(true);
    ++shown_;

    tweens.Move(t, at + glm::vec3(0.0f, riseUnits, 0.0f), seconds).SetEase(engine::Ease::OutQuad);
    const float fadeSeconds = seconds * (1.0f - fadeFrom);
    tweens
        .Float(
            text, [text] { return text->color.a; },
            // Two pointers: small enough for the callback to live without an allocation.
            [this, text](float a) {
                text->color.a = a;
                if (engine::render::WorldText* back = ShadowOf(*text)) back->color.a = a * shadowAlpha;
            },
            0.0f, fadeSeconds)
        .SetDelay(seconds - fadeSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([obj] { obj->SetActive(false); });
}

void CatchPopup::Fields(engine::FieldVisitor& v) {
    v.Field("riseUnits", riseUnits);
    v.Field("seconds", seconds);
    v.Computed("shown", [&] { return shown_; });
    // The pop-ups on screen now, oldest first: their texts.
    v.Computed("showing", [&] {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < popups.size(); ++i) {
            const engine::render::WorldText* text = popups[(next_ + i) % popups.size()];
            if (text && text->gameObject()->activeSelf()) out.push_back(text->text);
        }
        return out;
    });
    v.Refs("popup", popups, engine::RefShow::RemapOnly);
}

#pragma once
// Small helpers that keep the scene builders' layout code readable: every UI object is a rect
// under a parent, with an image, a text or a button on it.

#include <string>

#include "engine/render/Picture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

class UiBuilder {
public:
    explicit UiBuilder(engine::Scene& scene) : scene_(scene) {}

    /// A rect anchored at `anchor` (0..1 of the parent) with its pivot there too, offset by `pos`.
    engine::GameObject* Rect(const char* name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size) {
        engine::GameObject* obj = scene_.CreateObject(name, parent);
        auto* rt = obj->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return obj;
    }
    /// A rect that fills its parent.
    engine::GameObject* Stretch(const char* name, engine::GameObject* parent) {
        engine::GameObject* obj = scene_.CreateObject(name, parent);
        auto* rt = obj->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        return obj;
    }
    /// A picture (nullptr: plain colour). A picture with a border is drawn sliced, so rounded
    /// panels keep their corners at any size.
    engine::ui::Image* Image(engine::GameObject* obj, const engine::render::Picture* picture,
                             engine::render::Color color = engine::render::Color(1.0f),
                             bool raycast = false) {
        auto* img = obj->AddComponent<engine::ui::Image>();
        img->sprite = picture;
        img->color = color;
        img->raycastTarget = raycast;
        if (picture && picture->border != glm::vec4(0.0f)) img->type = engine::ui::Image::Type::Sliced;
        return img;
    }
    /// One line of text that does not wrap.
    engine::ui::Text* Text(engine::GameObject* obj, const std::string& text, float size,
                           engine::render::Color color, engine::ui::TextAnchor align, bool bold = false) {
        auto* t = obj->AddComponent<engine::ui::Text>();
        t->text = text;
        t->fontSize = size;
        t->color = color;
        t->alignment = align;
        t->bold = bold;
        t->wrap = false;
        return t;
    }
    /// A button bound to a scene operation, tinting `target` when pressed.
    engine::ui::Button* Button(engine::GameObject* obj, const char* operation, engine::ui::Image* target) {
        auto* b = obj->AddComponent<engine::ui::Button>();
        b->operation = operation;
        b->targetGraphic = target;
        if (target) target->raycastTarget = true;
        return b;
    }

private:
    engine::Scene& scene_;
};

}  // namespace scenes

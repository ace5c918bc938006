#pragma once
// The one builder every screen is made with, so their layout code reads alike: every UI object is
// a rect under a parent with an image, a text or a button on it, and every world picture a sprite.

#include <string>

#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/Palette.h"

namespace scenes {

class UiBuilder {
public:
    explicit UiBuilder(engine::Scene& scene) : scene_(scene) {}

    engine::Scene& scene() const { return scene_; }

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
    /// A rect whose centre sits at `centre`, measured from the parent's bottom-left corner.
    engine::GameObject* Centred(const char* name, engine::GameObject* parent, glm::vec2 centre,
                                glm::vec2 size) {
        engine::GameObject* obj = scene_.CreateObject(name, parent);
        auto* rt = obj->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->pivot = glm::vec2(0.5f);
        rt->anchoredPosition = centre;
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
                             engine::render::Color color = palette::kWhite, bool raycast = false) {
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
    /// One line of bold text, centred unless told otherwise: the screens' labels and numbers.
    engine::ui::Text* Label(engine::GameObject* obj, const std::string& text, float size,
                            engine::render::Color color,
                            engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
        return Text(obj, text, size, color, align, true);
    }
    /// A button bound to a scene operation, tinting `target` when pressed. The operation must be
    /// registered by the time the scene is finished (engine::ui::CheckButtonBindings); nullptr or
    /// an empty name leaves the button unbound.
    engine::ui::Button* Button(engine::GameObject* obj, const char* operation, engine::ui::Image* target) {
        auto* b = obj->AddComponent<engine::ui::Button>();
        if (operation) b->operation = operation;
        b->targetGraphic = target;
        if (target) target->raycastTarget = true;
        return b;
    }
    /// A coloured button with an icon on the left (nullptr: none) and a bold label; the label's
    /// font size is `labelSize`.
    engine::GameObject* IconButton(const char* name, engine::GameObject* parent, glm::vec2 anchor,
                                   glm::vec2 pos, glm::vec2 size, const char* operation,
                                   const engine::render::Picture* back, engine::render::Color colour,
                                   const engine::render::Picture* icon, const char* label, float labelSize) {
        engine::GameObject* obj = Rect(name, parent, anchor, pos, size);
        Button(obj, operation, Image(obj, back, colour, true));
        const float iconSide = size.y * kIconShare;
        if (icon) Image(Rect("Icon", obj, {0, 0.5f}, {kIconInset, kContentLift}, glm::vec2(iconSide)), icon);
        Label(Rect("Label", obj, {0.5f, 0.5f}, {icon ? iconSide * 0.5f : 0.0f, kContentLift},
                   {size.x - iconSide, size.y}),
              label, labelSize, palette::kWhite);
        return obj;
    }

    /// A world picture under `parent` (nullptr: at the root) at local `at`, drawn in `order`.
    engine::GameObject* Sprite(const std::string& name, engine::GameObject* parent,
                               const engine::render::Picture* picture, glm::vec2 size, int order,
                               glm::vec3 at = glm::vec3(0.0f),
                               engine::render::Color color = palette::kWhite) {
        engine::GameObject* obj = scene_.CreateObject(name, parent);
        obj->transform()->localPosition = at;
        auto* sr = obj->AddComponent<engine::render::SpriteRenderer>();
        sr->sprite = picture;
        sr->size = size;
        sr->sortingOrder = order;
        sr->color = color;
        return obj;
    }

private:
    // An icon button's layout: the icon a square of this share of the button's height, this far in
    // from its left end; icon and label lifted a little, over the picture's bottom shadow.
    static constexpr float kIconShare = 0.62f;
    static constexpr float kIconInset = 30.0f;
    static constexpr float kContentLift = 4.0f;

    engine::Scene& scene_;
};

}  // namespace scenes

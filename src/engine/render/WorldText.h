#pragma once
// Text standing in the world (a countdown over a bait): centred on its object's position by
// default, its letters `size` world units tall, drawn with the world by sortingOrder.

#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine::render {

class WorldText : public Cloneable<WorldText> {
public:
    const char* TypeName() const override { return "WorldText"; }

    std::string text;   ///< UTF-8; the same <color=...> markup as UI text
    float size = 1.0f;  ///< world units per line of text (font size), before the object's scale
    Color color{1.0f};
    bool bold = true;
    /// Which point of the text block sits on the object's position.
    ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
    int sortingOrder = 0;

    /// Keeps the string's storage: a countdown changing each second does not allocate.
    void SetText(std::string_view t) { text.assign(t); }
};

}  // namespace engine::render

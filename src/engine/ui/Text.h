#pragma once
// A UI text in its RectTransform: UTF-8 with <color=...> markup (see TextMarkup.h), wrapped at
// word boundaries to the rect's width, placed by its alignment. Lines that do not fit the rect's
// height still show (they overflow). Drawn with DejaVu Sans (bold when asked) at fontSize
// reference units.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class Text : public Cloneable<Text>, public Graphic {
public:
    Text() { raycastTarget = false; }

    const char* TypeName() const override { return "Text"; }

    std::string text;        ///< UTF-8 with colour markup
    float fontSize = 40.0f;  ///< reference units per line (the font's em size)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;          ///< false: each line runs past the rect's width instead of wrapping
    float lineSpacing = 1.0f;  ///< multiplies the font's line height
    /// True: a block larger than the rect is drawn scaled down to fit it (the font size is the
    /// largest it is drawn at). For counters and labels whose text grows.
    bool shrinkToFit = false;

    /// Keeps the string's storage, so a counter that changes every frame does not allocate.
    void SetText(std::string_view t) { text.assign(t); }
    /// The text without its markup.
    std::string PlainText() const;
};

}  // namespace engine::ui

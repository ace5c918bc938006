#pragma once
// Colour markup inside UI and world texts: <color=#RRGGBB>...</color>, <color=#RRGGBBAA> and the
// named colours red, green, blue, white, black, yellow, aqua (or cyan) and orange. Spans nest.
// Anything else that looks like a tag (<b>, a closing tag with nothing open, a colour we cannot
// read) is shown as written, so a typo in a designer's string is visible rather than swallowed.
// A colour left open runs to the end of the text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine::ui {

/// A piece of text in one colour. `text` points into the string that was parsed.
struct TextRun {
    std::string_view text;
    render::Color color{1.0f};
    bool colored = false;  ///< false: the text's own colour applies
};

/// Maximum depth of nested colour spans; an opening tag deeper than this is shown as text.
inline constexpr int kMaxColorNesting = 16;

/// Splits `source` into runs (cleared first; empty runs are left out). Allocates only when
/// `runs` has to grow.
void ParseMarkup(std::string_view source, std::vector<TextRun>& runs);
/// `source` without its colour tags (what a player reads; used by the state dump).
std::string PlainText(std::string_view source);
/// Reads "#RRGGBB", "#RRGGBBAA" or a colour name (any case, optionally in double quotes).
bool ParseColor(std::string_view value, render::Color& out);

}  // namespace engine::ui

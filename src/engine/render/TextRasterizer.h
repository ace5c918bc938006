#pragma once
// Turns a marked-up text into pixels: splits it into coloured runs, lays the words out on lines
// (wrapping at a width when asked; a word longer than the width overflows rather than breaking),
// renders each piece with SDL_ttf and composes them into one Picture. Only called when a text
// changes; the renderer keeps the result as a texture.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Picture.h"
#include "engine/ui/TextMarkup.h"

struct _TTF_Font;

namespace engine::render {

class FontCache;

class TextRasterizer {
public:
    struct Request {
        std::string_view text;  ///< UTF-8 with colour markup
        int pixels = 32;        ///< font size in pixels
        bool bold = false;
        Color baseColor{1.0f};  ///< colour of unmarked text (alpha is left to the draw)
        int wrapWidth = 0;      ///< pixels; 0: lines break only at '\n'
        float alignX = 0.0f;    ///< 0 left, 0.5 centre, 1 right: where shorter lines sit
        float lineSpacing = 1.0f;
    };

    explicit TextRasterizer(FontCache& fonts) : fonts_(fonts) {}

    /// Renders into `out` (resized to the text block). False, with `out` emptied, when there is
    /// nothing to show or no font.
    bool Rasterize(const Request& request, Picture& out);

private:
    struct Piece {
        int run;             ///< index into runs_
        std::size_t begin;   ///< byte offset in the run's text
        std::size_t length;  ///< bytes
        int width = 0;       ///< pixels
        int x = 0;           ///< pixels from the line's start
        int line = 0;
        enum class Kind { Word, Space, Newline } kind = Kind::Word;
    };

    std::string_view PieceText(const Piece& p) const;
    int Measure(_TTF_Font* font, std::string_view s);

    FontCache& fonts_;
    std::vector<ui::TextRun> runs_;
    std::vector<Piece> pieces_;
    std::vector<int> lineWidths_;
    std::string scratch_;  ///< SDL_ttf wants zero-terminated strings
};

}  // namespace engine::render

/*
 * Lays out a marked-up text and draws it in one go. Rasterize parses the markup into runs, cuts
 * those into pieces, measures them, and gives each a line and an x; only then are the line widths
 * known that size the picture, and the words are drawn last. Pieces refer to their run by index
 * and byte offset, so runs_ must stay unchanged until the drawing ends. The working buffers are
 * members that the next call overwrites, so one object can run one call at a time.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/ClampToInt.h"
#include "engine/render/FontCache.h"
#include "engine/render/Painter.h"

namespace engine::render {

std::string_view TextRasterizer::PieceText(const Piece& p) const {
    return runs_[static_cast<std::size_t>(p.run)].text.substr(p.begin, p.length);
}

// A string that SDL_ttf cannot measure counts as 0 wide, and the drawing loop then skips it.
int TextRasterizer::Measure(TTF_Font* font, std::string_view s) {
    scratch_.assign(s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) return 0;
    return w;
}

bool TextRasterizer::Rasterize(const Request& request, Picture& out) {
    TTF_Font* font = fonts_.Get(request.bold, request.pixels);
    ui::ParseMarkup(request.text, runs_);
    if (!font || runs_.empty()) {
        out.Resize(0, 0);
        return false;
    }

    // Pieces: words, runs of spaces and line breaks, each inside one run.
    pieces_.clear();
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        const std::string_view s = runs_[static_cast<std::size_t>(r)].text;
        std::size_t i = 0;
        // Going byte by byte suits UTF-8: every byte of a multi-byte character is above 0x7F, so
        // none is mistaken for a space or a line break.
        while (i < s.size()) {
            Piece p{r, i, 0};
            if (s[i] == '\n') {
                p.kind = Piece::Kind::Newline;
                p.length = 1;
            } else {
                const bool space = s[i] == ' ';
                p.kind = space ? Piece::Kind::Space : Piece::Kind::Word;
                std::size_t j = i;
                while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
                p.length = j - i;
            }
            i += p.length;
            if (p.kind != Piece::Kind::Newline) p.width = Measure(font, PieceText(p));
            pieces_.push_back(p);
        }
    }

    // Lines: a word (pieces with no space between, across colour runs) moves to the next line
    // when it would cross the wrap width; spaces at a wrap are dropped.
    lineWidths_.assign(1, 0);
    int x = 0;
    int line = 0;
    for (std::size_t i = 0; i < pieces_.size();) {
        Piece& p = pieces_[i];
        if (p.kind == Piece::Kind::Newline) {
            ++line;
            lineWidths_.push_back(0);
            x = 0;
            ++i;
            continue;
        }
        if (p.kind == Piece::Kind::Space) {
            p.line = line;
            p.x = x;
            // Spaces move x but leave lineWidths_ alone; a word that follows on the same line
            // takes them into account.
            x += p.width;
            ++i;
            continue;
        }
        // A word whose colour changes midway is several pieces; widths of 30 and 25 are tested as
        // one word of 55, so a wrap cannot split it.
        std::size_t end = i;
        int wordWidth = 0;
        while (end < pieces_.size() && pieces_[end].kind == Piece::Kind::Word)
            wordWidth += pieces_[end++].width;
        // With a wrap width of 100 and x at 60, a word of 50 would end at 110 and wraps. At x = 0
        // it stays whatever its width, since a new line would give it no more room.
        if (request.wrapWidth > 0 && x > 0 && x + wordWidth > request.wrapWidth) {
            ++line;
            lineWidths_.push_back(0);
            x = 0;
        }
        for (; i < end; ++i) {
            pieces_[i].line = line;
            pieces_[i].x = x;
            x += pieces_[i].width;
        }
        lineWidths_[static_cast<std::size_t>(line)] = x;  // trailing spaces do not count
    }

    // The lower bound of 1 keeps every line below the one before it, even with a spacing of zero
    // or less.
    const int lineSkip =
        ClampToInt(std::round(static_cast<float>(TTF_FontLineSkip(font)) * request.lineSpacing), 1, 4096);
    const int width = std::max(1, *std::max_element(lineWidths_.begin(), lineWidths_.end()));
    // The last line needs the font's full height, not a skip: three lines with a skip of 40 and a
    // font height of 38 take 2 * 40 + 38 = 118 pixels.
    const int height = (static_cast<int>(lineWidths_.size()) - 1) * lineSkip + TTF_FontHeight(font);
    out.Resize(width, std::max(1, height));
    // Both sizes asked for are at least 1, so a zero here means that the picture did not take the
    // size.
    if (out.width() == 0 || out.height() == 0) return false;

    auto pixels = out.mutablePixels();
    const float alignX = std::clamp(request.alignX, 0.0f, 1.0f);
    for (const Piece& p : pieces_) {
        if (p.kind != Piece::Kind::Word || p.width <= 0) continue;
        const ui::TextRun& run = runs_[static_cast<std::size_t>(p.run)];
        const Color c = run.colored ? run.color : Color(glm::vec3(request.baseColor), 1.0f);
        const SDL_Color fg{static_cast<Uint8>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f),
                           static_cast<Uint8>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f),
                           static_cast<Uint8>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f),
                           static_cast<Uint8>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f)};
        scratch_.assign(PieceText(p));
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, scratch_.c_str(), fg);
        if (!glyphs) continue;
        SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? glyphs
                                : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb && SDL_LockSurface(argb) == 0) {
            const int lineWidth = lineWidths_[static_cast<std::size_t>(p.line)];
            // The slack of a shorter line is shared out by alignX: a line of 120 in a block of
            // 200, centred, starts at 40.
            const int left =
                static_cast<int>(std::lround(static_cast<float>(width - lineWidth) * alignX)) + p.x;
            const int top = p.line * lineSkip;
            for (int sy = 0; sy < argb->h; ++sy) {
                const int ty = top + sy;
                if (ty < 0 || ty >= out.height()) continue;
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                  sy * argb->pitch);
                for (int sx = 0; sx < argb->w; ++sx) {
                    const int tx = left + sx;
                    if (tx < 0 || tx >= out.width()) continue;
                    const Uint32 s = row[sx];
                    const std::uint32_t a = s >> 24;
                    if (a == 0) continue;
                    std::uint32_t& d =
                        pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(out.width()) +
                               static_cast<std::size_t>(tx)];
                    const std::uint32_t rgba = (s << 8) | a;  // ARGB -> RGBA
                    // A clear pixel takes the glyph's colour and alpha as they are; blending is
                    // for pixels already inked, where pieces or tightly spaced lines overlap.
                    d = (d & 0xFFu) == 0 ? rgba : Painter::BlendOver(d, UnpackRGBA(rgba));
                }
            }
            SDL_UnlockSurface(argb);
        }
        // The converted copy is a second surface to free; without a conversion both pointers are
        // the same and it must be freed once.
        if (argb && argb != glyphs) SDL_FreeSurface(argb);
        SDL_FreeSurface(glyphs);
    }
    out.MarkChanged();
    return true;
}

}  // namespace engine::render

/*
 * Turns pictures into SDL textures and keeps them until they fall idle or are released. Region is
 * the way in for drawing: small pictures get a slot on a shared atlas page, while the rest, and
 * everything on the software renderer, go through Get to a texture of their own. Both compare the
 * picture's revision with the one last uploaded, so unchanged pixels are not sent again. Write
 * instead fills a texture that its caller holds. All uploads pass through Convert, which
 * overwrites the shared staging_ buffer, so its result must be used before the next conversion.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine::render {

// Returns null on failure, which the callers test. Linear scaling is only the start value: Get
// changes it for smooth gradients.
SDL_Texture* TextureCache::Create(int width, int height) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// The w x h area may reach past the picture; texels out there read as clear, and those along its
// edge borrow colour like any other clear texel. Neighbours are read from the source, not from
// staging_, so a borrowed colour spreads by one texel only. Without it, linear filtering would mix
// black into soft edges.
void TextureCache::Convert(const Picture& picture, int w, int h) {
    staging_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    const auto src = picture.pixels();
    auto at = [&](int x, int row) -> std::uint32_t {
        if (x < 0 || row < 0 || x >= picture.width() || row >= picture.height()) return 0u;
        return src[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width()) +
                   static_cast<std::size_t>(x)];
    };
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            std::uint32_t rgba = at(x, row);
            if ((rgba & 0xFFu) == 0) {
                // Borrow the colour (not the alpha) of an opaque-ish neighbour.
                const std::uint32_t n[4] = {at(x - 1, row), at(x + 1, row), at(x, row - 1), at(x, row + 1)};
                rgba = 0;
                for (std::uint32_t c : n)
                    if ((c & 0xFFu) != 0) {
                        // A neighbour of 0x336699FF gives 0x33669900 here, stored below as ARGB
                        // 0x00336699: its colour, still invisible.
                        rgba = c & 0xFFFFFF00u;
                        break;
                    }
            }
            staging_[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] = (rgba >> 8) | (rgba << 24);  // RGBA -> ARGB
        }
}

bool TextureCache::Upload(SDL_Texture* texture, const Picture& picture, int capW, int capH) {
    // One row and column of transparent margin past the picture (when the texture has room), so
    // that a reused larger texture never shows what an older, bigger text left there.
    const int w = std::min(picture.width() + 1, capW);
    const int h = std::min(picture.height() + 1, capH);
    Convert(picture, w, h);
    const SDL_Rect region{0, 0, w, h};
    // Counted before the outcome is known, so failed uploads are in the number too.
    ++uploads_;
    return SDL_UpdateTexture(texture, &region, staging_.data(), w * 4) == 0;
}

// Surrounds the picture with copies of its edge texels, so that filtering at its border does not
// pick up the neighbouring slot. With a padding of 1, a row of 3 texels is written as columns 0,
// 0, 1, 2, 2. A reused slot can be larger than this; the rest keeps old pixels, which lie outside
// the coordinates Region gives.
bool TextureCache::UploadSlot(const Slot& s, const Picture& picture) {
    const int w = picture.width(), h = picture.height();
    Convert(picture, w, h);
    const int pw = w + 2 * kAtlasPadding, ph = h + 2 * kAtlasPadding;
    padded_.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
    for (int row = 0; row < ph; ++row) {
        const int from = std::clamp(row - kAtlasPadding, 0, h - 1);
        const std::uint32_t* in =
            staging_.data() + static_cast<std::size_t>(from) * static_cast<std::size_t>(w);
        std::uint32_t* out = padded_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(pw);
        for (int x = 0; x < pw; ++x) out[x] = in[std::clamp(x - kAtlasPadding, 0, w - 1)];
    }
    const SDL_Rect region{s.x, s.y, pw, ph};
    ++uploads_;
    return SDL_UpdateTexture(pages_[static_cast<std::size_t>(s.page)].texture, &region, padded_.data(),
                             pw * 4) == 0;
}

// Finds room for w x h, padding included: first a released slot, then a shelf with space, then a
// new shelf, then a new page. A page below 0 in the result means there was none.
TextureCache::Slot TextureCache::Place(int w, int h) {
    // A released slot that fits without wasting more than a quarter of it.
    for (std::size_t i = 0; i < freeSlots_.size(); ++i) {
        const Slot& f = freeSlots_[i];
        // For a request of 30 x 30, a slot of 40 x 30 just passes (1200 * 3 = 900 * 4), while one
        // of 41 x 30 does not.
        if (f.w >= w && f.h >= h && f.w * f.h * 3 <= w * h * 4) {
            Slot s = f;
            freeSlots_[i] = freeSlots_.back();
            freeSlots_.pop_back();
            return s;
        }
    }
    // Shelves: rows of slots of about one height, filled left to right.
    for (std::size_t p = 0; p <= pages_.size(); ++p) {
        // The loop runs one step past the last page, and that step makes a new one, so existing
        // pages are tried first.
        if (p == pages_.size()) {
            if (static_cast<int>(pages_.size()) >= kAtlasMaxPages) break;
            Page page;
            page.texture = Create(kAtlasPageSide, kAtlasPageSide);
            if (!page.texture) break;
            pages_.push_back(std::move(page));
        }
        Page& page = pages_[p];
        for (Shelf& shelf : page.shelves)
            if (shelf.h >= h && shelf.h * 3 <= h * 4 && shelf.x + w <= kAtlasPageSide) {
                // The slot takes the shelf's height rather than h, so that the full strip comes
                // back when it is freed.
                const Slot s{static_cast<int>(p), shelf.x, shelf.y, w, shelf.h};
                shelf.x += w;
                return s;
            }
        if (page.nextY + h <= kAtlasPageSide) {
            page.shelves.push_back(Shelf{page.nextY, h, w});
            page.nextY += h;
            return Slot{static_cast<int>(p), 0, page.shelves.back().y, w, h};
        }
    }
    return Slot{};
}

// A slot that was never placed has no page and is ignored. The page texture is untouched; the area
// just becomes available to Place.
void TextureCache::Free(const Slot& s) {
    if (s.page >= 0) freeSlots_.push_back(Slot{s.page, s.x, s.y, s.w, s.h});
}

TextureRegion TextureCache::Region(const Picture& picture, std::int64_t frame) {
    TextureRegion r;
    const int w = picture.width(), h = picture.height();
    if (!renderer_ || w <= 0 || h <= 0) return r;
    // SDL's software renderer draws one quad at a time, so it gains nothing from shared pages,
    // and its triangle walker reads outside a texture as large as a page (a nine-slice panel on a
    // 1080 x 2400 frame crashed in it).
    if (software_ || w > kAtlasMaxSide || h > kAtlasMaxSide || entries_.count(picture.id()) != 0) {
        r.texture = Get(picture, frame, &r.opaque);
        // Get has just made or found this entry whenever it returns a texture, so the lookup adds
        // nothing to the map.
        if (r.texture) r.uniformRows = entries_[picture.id()].uniformRows;
        return r;
    }
    const int need = 2 * kAtlasPadding;
    auto [it, fresh] = slots_.try_emplace(picture.id());
    Slot& s = it->second;
    if (fresh || s.pictureW != w || s.pictureH != h) {
        // The old area is given back before the search, so Place may hand the same one out again.
        // If it finds nothing, the entry is erased below, which keeps that area from being freed
        // twice.
        if (!fresh) Free(s);
        const Slot placed = Place(w + need, h + need);
        if (placed.page < 0) {
            // The atlas is full: a texture of its own.
            slots_.erase(it);
            r.texture = Get(picture, frame, &r.opaque);
            return r;
        }
        s = placed;
        s.pictureW = w;
        s.pictureH = h;
        // Any value other than the picture's revision will do: it makes the check below upload the
        // pixels.
        s.revision = picture.revision() + 1;  // not yet written
    }
    s.lastUsed = frame;
    if (s.revision != picture.revision()) {
        s.revision = picture.revision();
        s.opaque = IsOpaque(picture);
        if (!UploadSlot(s, picture)) s.revision = picture.revision() + 1;  // try again next time
    }
    const float side = static_cast<float>(kAtlasPageSide);
    r.texture = pages_[static_cast<std::size_t>(s.page)].texture;
    // The coordinates leave the padding out. On a page of side 1024 with padding 1, a 64 wide
    // picture in a slot at x = 63 runs from 64 / 1024 = 0.0625 to 128 / 1024 = 0.125.
    r.u0 = static_cast<float>(s.x + kAtlasPadding) / side;
    r.v0 = static_cast<float>(s.y + kAtlasPadding) / side;
    r.u1 = static_cast<float>(s.x + kAtlasPadding + w) / side;
    r.v1 = static_cast<float>(s.y + kAtlasPadding + h) / side;
    r.opaque = s.opaque;
    r.atlas = true;
    return r;
}

// True when each row is one colour and neighbouring rows differ by at most kMaxStep in every
// channel, alpha included: 0x10 to 0x12 passes, 0x10 to 0x13 does not. It stops at the first texel
// that breaks this.
bool TextureCache::IsSmoothRows(const Picture& picture) {
    constexpr int kMaxStep = 2;  // of 255 per channel: below what an eye tells apart
    const auto px = picture.pixels();
    const auto w = static_cast<std::size_t>(picture.width());
    for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height()); ++row) {
        const std::uint32_t first = px[row * w];
        for (std::size_t x = 1; x < w; ++x)
            if (px[row * w + x] != first) return false;
        if (row == 0) continue;
        const std::uint32_t above = px[(row - 1) * w];
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((first >> shift) & 0xFFu),
                      b = static_cast<int>((above >> shift) & 0xFFu);
            if (std::abs(a - b) > kMaxStep) return false;
        }
    }
    return true;
}

bool TextureCache::IsOpaque(const Picture& picture) {
    for (std::uint32_t p : picture.pixels())
        if ((p & 0xFFu) != 0xFFu) return false;
    return true;
}

SDL_Texture* TextureCache::Get(const Picture& picture, std::int64_t frame, bool* opaque) {
    if (!renderer_ || picture.width() <= 0 || picture.height() <= 0) return nullptr;
    auto [it, fresh] = entries_.try_emplace(picture.id());
    Entry& e = it->second;
    e.lastUsed = frame;
    if (fresh || e.revision != picture.revision() || !e.texture) {
        // A texture is kept when only the pixels changed; another size needs a new one, since an
        // SDL texture cannot be resized.
        if (e.texture && (e.width != picture.width() || e.height != picture.height())) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        if (!e.texture) e.texture = Create(picture.width(), picture.height());
        e.width = picture.width();
        e.height = picture.height();
        e.revision = picture.revision();
        e.opaque = IsOpaque(picture);
        // Nearest sampling is what SDL's software renderer stretches fast, and a software GL
        // shades faster; for a gradient of uniform rows it differs from linear by at most the
        // step between neighbouring rows.
        e.uniformRows = IsSmoothRows(picture);
        if (e.texture)
            SDL_SetTextureScaleMode(e.texture, e.uniformRows ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        if (e.texture && !Upload(e.texture, picture, e.width, e.height)) {
            // The revision is already recorded by now, so it is the null texture that makes the
            // next call try again.
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
    }
    if (opaque) *opaque = e.opaque;
    return e.texture;
}

// The texture and its capacity belong to the caller and are updated together: after a failed
// creation the texture is null and both sizes are 0, so the next call starts afresh.
bool TextureCache::Write(const Picture& picture, SDL_Texture*& texture, int& capW, int& capH) {
    if (!renderer_ || picture.width() <= 0 || picture.height() <= 0) return false;
    if (!texture || picture.width() > capW || picture.height() > capH) {
        // Grow in steps, so a counter that gains a digit does not make a new texture each time.
        const int w = std::max(capW, (picture.width() + 1 + 31) / 32 * 32);
        const int h = std::max(capH, (picture.height() + 1 + 15) / 16 * 16);
        if (texture) SDL_DestroyTexture(texture);
        texture = Create(w, h);
        capW = texture ? w : 0;
        capH = texture ? h : 0;
        if (!texture) return false;
    }
    return Upload(texture, picture, capW, capH);
}

// Drops what has not been used for more than kIdleFrames frames; exactly that many still stays.
// Slots only return their area, while own textures are destroyed. Pages live on until Clear.
void TextureCache::Sweep(std::int64_t frame) {
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (frame - it->second.lastUsed > kIdleFrames) {
            Free(it->second);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > kIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Looks in both maps, as a picture may have a slot, a texture of its own or neither; unknown ids
// are skipped.
void TextureCache::Release(const std::vector<std::uint64_t>& pictureIds) {
    for (const std::uint64_t id : pictureIds) {
        if (const auto slot = slots_.find(id); slot != slots_.end()) {
            Free(slot->second);
            slots_.erase(slot);
        }
        const auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
    }
}

// Slots and free slots hold page indices, so they must go together with the pages. Call it while
// the SDL renderer is alive, because destroying that frees its textures as well.
void TextureCache::Clear() {
    for (auto& [id, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    for (Page& page : pages_)
        if (page.texture) SDL_DestroyTexture(page.texture);
    pages_.clear();
    slots_.clear();
    freeSlots_.clear();
}

}  // namespace engine::render

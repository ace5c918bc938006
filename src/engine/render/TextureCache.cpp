#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>

namespace engine::render {

SDL_Texture* TextureCache::Create(int width, int height) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool TextureCache::Upload(SDL_Texture* texture, const Picture& picture, int capW, int capH) {
    // One row and column of transparent margin past the picture (when the texture has room), so
    // that a reused larger texture never shows what an older, bigger text left there.
    const int w = std::min(picture.width() + 1, capW);
    const int h = std::min(picture.height() + 1, capH);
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
                        rgba = c & 0xFFFFFF00u;
                        break;
                    }
            }
            staging_[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] = (rgba >> 8) | (rgba << 24);  // RGBA -> ARGB
        }
    const SDL_Rect region{0, 0, w, h};
    ++uploads_;
    return SDL_UpdateTexture(texture, &region, staging_.data(), w * 4) == 0;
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
        if (e.texture && (e.width != picture.width() || e.height != picture.height())) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        if (!e.texture) e.texture = Create(picture.width(), picture.height());
        e.width = picture.width();
        e.height = picture.height();
        e.revision = picture.revision();
        e.opaque = IsOpaque(picture);
        if (e.texture && !Upload(e.texture, picture, e.width, e.height)) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
    }
    if (opaque) *opaque = e.opaque;
    return e.texture;
}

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

void TextureCache::Sweep(std::int64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > kIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Release(const std::vector<std::uint64_t>& pictureIds) {
    for (const std::uint64_t id : pictureIds) {
        const auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
    }
}

void TextureCache::Clear() {
    for (auto& [id, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

}  // namespace engine::render

/*
 * Opens font faces on demand and owns them until the paths change or the cache is destroyed, so a
 * pointer from Get must not be kept across SetPaths.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace engine::render {

FontCache::FontCache(Log& log) : log_(log) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log_.Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Faces have to be closed before TTF_Quit shuts the library down.
    CloseAll();
    if (ttfReady_) TTF_Quit();
}

void FontCache::CloseAll() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

void FontCache::SetPaths(std::string regular, std::string bold) {
    CloseAll();
    regularPath_ = std::move(regular);
    boldPath_ = std::move(bold);
    warned_[0] = warned_[1] = false;
}

TTF_Font* FontCache::Get(bool bold, int pixels) {
    if (!ttfReady_) return nullptr;
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    // Packs size and weight into one integer without collisions: 16 pixels gives 32 for regular
    // and 33 for bold.
    const int key = pixels * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (!font && !warned_[bold ? 1 : 0]) {
        warned_[bold ? 1 : 0] = true;
        log_.Error("text: cannot open font " + path + " (" + TTF_GetError() +
                   "); install fonts-dejavu-core or set the font paths");
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored as nullptr too, so later calls return it without trying the file
    // again until SetPaths empties the map.
    fonts_.emplace(key, font);
    return font;
}

}  // namespace engine::render

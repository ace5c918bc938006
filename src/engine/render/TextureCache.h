#pragma once
// Textures of Pictures, made once per renderer and made again only when the picture changes.
// Uploads go through a reused staging buffer that converts to the renderer's pixel order and
// spreads edge colours into fully transparent neighbours, so that filtering at a shape's rim
// blends towards the shape's own colour instead of towards black.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render {

class TextureCache {
public:
    /// Frames a picture's texture may go unused before it is released.
    static constexpr std::int64_t kIdleFrames = 600;

    TextureCache() = default;
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void Attach(SDL_Renderer* renderer) { renderer_ = renderer; }
    /// The texture of `picture` for frame `frame`, uploading it when new or changed; nullptr for
    /// an empty picture or when the upload fails. `opaque` (when given) tells whether every
    /// pixel is fully opaque, so the caller may draw it without blending.
    SDL_Texture* Get(const Picture& picture, std::int64_t frame, bool* opaque = nullptr);
    /// Writes `picture` into `texture`, growing it when too small (capacity in `capW`, `capH`).
    /// Used for texts, whose texture is kept and rewritten as they change. False on failure.
    bool Write(const Picture& picture, SDL_Texture*& texture, int& capW, int& capH);
    /// Releases textures not used since `frame - kIdleFrames`.
    void Sweep(std::int64_t frame);
    /// Releases the textures of these picture ids (pictures that are gone); unknown ids: no-op.
    void Release(const std::vector<std::uint64_t>& pictureIds);
    bool Holds(const Picture& picture) const { return entries_.count(picture.id()) != 0; }
    void Clear();

    int size() const { return static_cast<int>(entries_.size()); }
    int uploads() const { return uploads_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint32_t revision = 0;
        std::int64_t lastUsed = 0;
        bool opaque = false;
    };
    SDL_Texture* Create(int width, int height);
    bool Upload(SDL_Texture* texture, const Picture& picture, int capW, int capH);
    static bool IsOpaque(const Picture& picture);

    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::uint64_t, Entry> entries_;  ///< key: Picture::id()
    std::vector<std::uint32_t> staging_;
    int uploads_ = 0;
};

}  // namespace engine::render

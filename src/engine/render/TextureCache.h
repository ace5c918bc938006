#pragma once
// Textures of Pictures, made once per renderer and made again only when the picture changes.
// Uploads go through a reused staging buffer that converts to the renderer's pixel order and
// spreads edge colours into fully transparent neighbours, so that filtering at a shape's rim
// blends towards the shape's own colour instead of towards black.
//
// On a GPU renderer, small pictures (fish, icons, panels: both sides at most kAtlasMaxSide) share
// atlas pages, so that consecutive draws of different pictures use one texture and the renderer
// can hand them to SDL as one batch. Each sits in its slot with a rim of kAtlasPadding texels that
// repeats its edge texels, so linear filtering at its border sees what clamping at a texture's
// edge would. Large pictures (the sea, the skies, long scenery strips) keep textures of their own.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render {

/// Where a picture lies in a texture: texture coordinates of its top-left (u0, v0) and its
/// bottom-right (u1, v1) corner.
struct TextureRegion {
    SDL_Texture* texture = nullptr;  ///< nullptr: nothing to draw
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    bool opaque = false;       ///< every pixel of the picture is fully opaque
    bool atlas = false;        ///< shared with other pictures (a page of the atlas)
    bool uniformRows = false;  ///< every row of the picture one colour (a vertical gradient)

    /// A texture coordinate of the picture (0..1 over it, v down) in the texture.
    float U(float u) const { return u0 + (u1 - u0) * u; }
    float V(float v) const { return v0 + (v1 - v0) * v; }
};

class TextureCache {
public:
    /// Frames a picture's texture may go unused before it is released.
    static constexpr std::int64_t kIdleFrames = 600;
    static constexpr int kAtlasPageSide = 2048;  ///< texels; a power of two keeps slot coordinates exact
    static constexpr int kAtlasMaxSide = 512;    ///< larger pictures get textures of their own
    static constexpr int kAtlasPadding = 2;      ///< texels of repeated edge around each slot
    static constexpr int kAtlasMaxPages = 8;     ///< past this, pictures get textures of their own

    TextureCache() = default;
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// `software`: SDL's software renderer draws with it (no atlas pages then).
    void Attach(SDL_Renderer* renderer, bool software = false) {
        renderer_ = renderer;
        software_ = software;
        freeSlots_.reserve(256);  // released slots are recorded between frames without allocating
    }
    /// The texture of `picture` for frame `frame`, uploading it when new or changed; nullptr for
    /// an empty picture or when the upload fails. `opaque` (when given) tells whether every
    /// pixel is fully opaque, so the caller may draw it without blending.
    SDL_Texture* Get(const Picture& picture, std::int64_t frame, bool* opaque = nullptr);
    /// As Get, for drawing the picture alone (no repeat beyond its edges): a slot of an atlas page
    /// when it is small enough, else its own texture. A picture stays where it was first put
    /// until it changes size or is released.
    TextureRegion Region(const Picture& picture, std::int64_t frame);
    /// Writes `picture` into `texture`, growing it when too small (capacity in `capW`, `capH`).
    /// Used for texts, whose texture is kept and rewritten as they change. False on failure.
    bool Write(const Picture& picture, SDL_Texture*& texture, int& capW, int& capH);
    /// Releases textures not used since `frame - kIdleFrames`.
    void Sweep(std::int64_t frame);
    /// Releases the textures of these picture ids (pictures that are gone); unknown ids: no-op.
    void Release(const std::vector<std::uint64_t>& pictureIds);
    bool Holds(const Picture& picture) const {
        return entries_.count(picture.id()) != 0 || slots_.count(picture.id()) != 0;
    }
    void Clear();

    /// Pictures with a texture or an atlas slot now.
    int size() const { return static_cast<int>(entries_.size() + slots_.size()); }
    int uploads() const { return uploads_; }
    int atlasPages() const { return static_cast<int>(pages_.size()); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint32_t revision = 0;
        std::int64_t lastUsed = 0;
        bool opaque = false;
        bool uniformRows = false;
    };
    /// A place in the atlas: page, top-left texel of the padded slot, padded size.
    struct Slot {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
        std::uint32_t revision = 0;
        std::int64_t lastUsed = 0;
        bool opaque = false;
        int pictureW = 0, pictureH = 0;
    };
    struct Shelf {
        int y = 0, h = 0, x = 0;  ///< top texel, height, first free texel along it
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int nextY = 0;  ///< below the last shelf
    };

    SDL_Texture* Create(int width, int height);
    /// Fills the staging buffer with the first `w` x `h` texels of `picture` in the renderer's order.
    void Convert(const Picture& picture, int w, int h);
    bool Upload(SDL_Texture* texture, const Picture& picture, int capW, int capH);
    /// Writes `picture` with its repeated rim into slot `s`.
    bool UploadSlot(const Slot& s, const Picture& picture);
    /// A free place of at least `w` x `h` texels (padding included), or page -1.
    Slot Place(int w, int h);
    void Free(const Slot& s);
    static bool IsOpaque(const Picture& picture);
    /// Every row one colour, each within a small step of the row above (a vertical gradient).
    static bool IsSmoothRows(const Picture& picture);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    std::unordered_map<std::uint64_t, Entry> entries_;  ///< key: Picture::id()
    std::unordered_map<std::uint64_t, Slot> slots_;     ///< key: Picture::id(); pictures in the atlas
    std::vector<Page> pages_;
    std::vector<Slot> freeSlots_;  ///< slots of released pictures, taken again by a picture that fits
    std::vector<std::uint32_t> staging_;
    std::vector<std::uint32_t> padded_;
    int uploads_ = 0;
};

}  // namespace engine::render

#pragma once
// A CPU image that the program paints at start (every fish, boat and icon is one). The renderer
// uploads it to a texture once and again only after it changes.
//
// Coordinates in the API are pixels with the origin at the bottom-left and y up, like the world
// and the UI; the storage is row-major with the top row first, as textures and PNG files expect.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

class Picture {
public:
    static constexpr int kMaxSide = 4096;  ///< larger requests are clamped: no texture is bigger

    Picture() : id_(NextId()) {}
    ~Picture();
    /// A transparent picture; each side is clamped to 0..kMaxSide.
    Picture(std::string pictureName, int width, int height);
    /// A copy is a new picture: it gets its own id, so the renderer never confuses the two.
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;

    std::string name;
    /// Where the object's position sits on the picture, 0..1 from the bottom-left (default: centre).
    glm::vec2 pivot{0.5f};
    /// Nine-slice insets in pixels (left, bottom, right, top); zero stretches the whole picture.
    glm::vec4 border{0.0f};

    /// A corner of `shape`: where it lies in the picture's pixel coordinates (y up) and its colour.
    struct ShapeVertex {
        glm::vec2 at;
        std::uint32_t rgba;  ///< 0xRRGGBBAA, interpolated across each triangle
    };
    /// The same picture as triangles of interpolated colour (every three vertices make one), or
    /// empty. A renderer that shades untextured triangles far faster than it samples a texture (a
    /// software GL: several times) draws a sprite of this picture from these instead of its
    /// pixels; SDL's software renderer and screenshots still show the pixels, so whoever sets it
    /// keeps the two alike. Only for pictures of flat or linearly shaded shapes.
    std::vector<ShapeVertex> shape;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Packed 0xRRGGBBAA, top row first, `width() * height()` entries.
    std::span<const std::uint32_t> pixels() const { return pixels_; }
    /// Writable pixels; call MarkChanged() after writing so the renderer uploads them again.
    std::span<std::uint32_t> mutablePixels() { return pixels_; }

    /// The pixel at (x, y), y up from the bottom row; 0 (transparent) outside the picture.
    std::uint32_t At(int x, int y) const;
    /// Writes the pixel at (x, y), y up; outside the picture nothing happens.
    void Set(int x, int y, std::uint32_t rgba);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    /// Index into pixels() of (x, y) with y up; only legal when Contains(x, y).
    std::size_t IndexOf(int x, int y) const {
        return static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    /// Changes the size and clears to transparent; keeps the storage when it is large enough.
    void Resize(int width, int height);

    /// Unique for the life of the program; a copy gets a new one.
    std::uint64_t id() const { return id_; }
    /// Goes up on every change; the renderer re-uploads when it differs from what it holds.
    std::uint32_t revision() const { return revision_; }
    void MarkChanged() { ++revision_; }

    /// Hands over (and forgets) the ids of pictures with pixels that have gone since the last call
    /// (destroyed, or given a new id by an assignment), so a texture cache can let their textures
    /// go at once. Thread-safe; at most kMaxRetired are remembered (older ones are left to the
    /// cache's idle sweep).
    static void TakeRetired(std::vector<std::uint64_t>& out);
    static constexpr std::size_t kMaxRetired = 4096;

private:
    static std::uint64_t NextId();
    void Retire();

    std::uint64_t id_;
    std::uint32_t revision_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace engine::render

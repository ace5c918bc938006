#pragma once
// Draws a scene: the world through the active camera, then every UI canvas, into the 9:16
// reference canvas letterboxed in the output (black bars). Runs in a resizable window, or
// headless on an SDL software renderer drawing into a memory surface (no window, no video
// driver), which is what tests, scenarios and screenshots use. Both go through the same drawing
// code; a window forced to the software renderer (SDL_RENDER_DRIVER=software) gives the very
// same pixels, an accelerated one differs only in texture filtering.
//
// World order: SpriteRenderer, LineRenderer and WorldText together, by sortingOrder, then farther
// z first, then creation order. UI order: canvases by sortingOrder, each tree parents before
// children and siblings in order. Textures of pictures and texts are made once and reused; a
// text is rasterised again only when its string, size, colour or wrap width changes. Nothing is
// allocated per frame once every picture and text has been seen. Pieces wholly outside the frame
// are not handed to SDL. On a GPU renderer small pictures share atlas pages and consecutive draws
// on one texture go as one batch (SetBatching); the order above is kept, as only neighbours merge.
// A GPU renderer also shades less where a software GL pays per pixel (SetGpuShading): gradients as
// colour ramps, shapes as triangles, sprites only where their pictures show, and no depth buffer.
//
// SDL types stay out of this header: game code includes it without SDL.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Letterbox.h"
#include "engine/ui/Rect.h"

namespace engine {
class Log;
class Scene;
namespace ui {
class Text;
}
}  // namespace engine

namespace engine::render {

/// Counters for tests and benchmarks (since the renderer was made).
struct RenderStats {
    std::int64_t frames = 0;
    int drawCalls = 0;           ///< of the last frame
    int textRasterizations = 0;  ///< texts laid out and rendered again
    int textureUploads = 0;      ///< picture and text uploads
    int cachedTextures = 0;      ///< picture textures alive now
};

class Renderer {
public:
    /// Errors (no renderer, fonts missing, a failed screenshot) go to `log`, which must outlive this.
    explicit Renderer(Log& log);
    /// Errors go to a log of the renderer's own (echoed to standard error).
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Opens a resizable window of `width` x `height` with an accelerated renderer, or the
    /// software one when there is none. False (and logged) on failure. Call once.
    bool InitWindow(int width, int height, const char* title);
    /// Draws into a `width` x `height` memory surface with SDL's software renderer. Call once.
    bool InitHeadless(int width, int height);
    bool ready() const;
    bool headless() const;

    /// Draws one frame of `scene`. Illegal before an Init; does nothing then.
    void Render(Scene& scene);
    /// As Render(scene), then the UI of `over` on top (objects kept across a scene switch: a splash
    /// overlay fading over the next scene). `over` may be null.
    void Render(Scene& scene, const Scene* over);
    /// Uploads the textures of `scene`'s pictures (images and sprites, active or not) ahead of its
    /// first frame, spending up to `budgetSeconds` a call (at least one picture). True when every
    /// one is up. Call it between frames, on the main thread, until it says true.
    bool PrepareTextures(const Scene& scene, double budgetSeconds);
    /// Lets go at once of the textures of pictures that are gone (Picture::TakeRetired).
    void ReleaseUnused();
    /// Shows the last frame in the window (headless: nothing to do).
    void Present();
    /// Writes the last frame to a PNG file. False (and logged) on failure.
    bool SavePNG(const std::string& path);
    /// The last frame's pixel at output pixel (x, y), top-left origin, as 0xRRGGBBAA; 0 outside.
    std::uint32_t ReadPixel(int x, int y);

    /// Window coordinates (as mouse events give them) to reference units, bars included.
    glm::vec2 WindowToReference(int px, int py) const;
    /// Picks up a new window size (call on SDL_WINDOWEVENT_SIZE_CHANGED).
    void OnWindowResized();

    /// Output size in pixels.
    int width() const;
    int height() const;
    const Letterbox& letterbox() const;
    /// Where the last frame drew `text`'s block, in reference units, and the shrink-to-fit factor
    /// it was drawn with (1: its own size); false when it drew none (empty, transparent, hidden,
    /// too small).
    bool DrawnTextRect(const ui::Text& text, ui::Rect& out, float* fit = nullptr) const;
    RenderStats stats() const;

    /// Hands consecutive draws on one texture to SDL as one draw. On by default on a GPU renderer
    /// (fewer draws, with small pictures on shared atlas pages); off on SDL's software renderer,
    /// which blits a lone upright quad several times faster than it walks a batch's triangles.
    void SetBatching(bool on);

    /// Shades less, as suits a software GL: the rows of large gradients that are one colour each
    /// go as colour ramps, sprites of pictures with a shape (Picture::shape) as its triangles
    /// (untextured triangles shade several times faster than sampled ones), and other sprites
    /// only over the parts of their pictures that show. On by default on a GPU renderer; off on
    /// SDL's software renderer, which blits a whole texture faster and whose pixels screenshots
    /// show. The pixels differ from the plain drawing's by rounding (tests compare the two).
    void SetGpuShading(bool on);

    /// The TrueType faces for regular and bold text (default: DejaVu Sans from fonts-dejavu-core).
    void SetFonts(std::string regularPath, std::string boldPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render

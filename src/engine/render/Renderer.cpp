#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClampToInt.h"
#include "engine/render/Coverage.h"
#include "engine/render/FontCache.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/RowBands.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::render {

namespace {

constexpr std::int64_t kSweepEvery = 120;   // frames between releases of unused textures
constexpr float kMinAlpha = 1.0f / 512.0f;  // fainter than one step of 8-bit alpha
constexpr int kMaxLineStations = 4096;      // a tiny tile length must not flood the frame

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(const Color& c) {
    return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

/// A piece of an image: where it goes (reference units) and which part of the texture it shows
/// (u left to right; v is 0 at the texture's top, so vBottom > vTop for an upright piece).
struct Patch {
    ui::Rect dst;
    float u0, u1;         ///< at dst's left and right
    float vBottom, vTop;  ///< at dst's bottom and top
};

/// Cuts `p` to `clip`, moving the texture coordinates with the edges.
bool ClipPatch(Patch& p, const ui::Rect& clip) {
    const ui::Rect r = ui::Rect::Intersect(p.dst, clip);
    if (r.empty()) return false;
    auto lerpU = [&](float x) {
        return p.dst.w > 0.0f ? p.u0 + (p.u1 - p.u0) * (x - p.dst.x) / p.dst.w : p.u0;
    };
    auto lerpV = [&](float y) {
        return p.dst.h > 0.0f ? p.vBottom + (p.vTop - p.vBottom) * (y - p.dst.y) / p.dst.h : p.vBottom;
    };
    p = Patch{r, lerpU(r.x), lerpU(r.x + r.w), lerpV(r.y), lerpV(r.y + r.h)};
    return true;
}

/// What the renderer does with a component, by its exact class. A component class is looked up
/// once: a dynamic_cast for each of thousands of components, several times a frame, was a sixth of
/// a headless frame. The drawable classes have no subclasses, so the exact class is enough.
enum class Kind : std::uint8_t {
    Other,
    Sprite,
    Line,
    WorldText,
    Image,
    Text,
    CanvasGroup,
    RectMask,
    RectTransform,
    Camera,
    Canvas
};

class KindTable {
public:
    Kind Of(const Component& c) {
        const std::type_info* type = &typeid(c);
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (kSlots - 1);
        for (std::size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) & (kSlots - 1)) {
            if (slots_[i].type == type) return slots_[i].kind;
            if (!slots_[i].type) {
                slots_[i] = Slot{type, Classify(*type)};
                return slots_[i].kind;
            }
        }
        return Classify(*type);  // a full table (never with this game's classes): still right, slower
    }

private:
    static Kind Classify(const std::type_info& t) {
        if (t == typeid(SpriteRenderer)) return Kind::Sprite;
        if (t == typeid(LineRenderer)) return Kind::Line;
        if (t == typeid(WorldText)) return Kind::WorldText;
        if (t == typeid(ui::Image)) return Kind::Image;
        if (t == typeid(ui::Text)) return Kind::Text;
        if (t == typeid(ui::CanvasGroup)) return Kind::CanvasGroup;
        if (t == typeid(ui::RectMask2D)) return Kind::RectMask;
        if (t == typeid(ui::RectTransform)) return Kind::RectTransform;
        if (t == typeid(Camera)) return Kind::Camera;
        if (t == typeid(ui::Canvas)) return Kind::Canvas;
        return Kind::Other;
    }
    static constexpr std::size_t kSlots = 512;  // a power of two, well above the classes a game has
    struct Slot {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Other;
    };
    Slot slots_[kSlots];
};

}  // namespace

struct Renderer::Impl {
    explicit Impl(Log* l)
        : ownLog(l ? nullptr : std::make_unique<Log>()), log(l ? *l : *ownLog), fonts(log), raster(fonts) {}

    std::unique_ptr<Log> ownLog;  ///< when the caller gave none
    Log& log;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;       ///< headless target
    SDL_Texture* frameTexture = nullptr;  ///< window target: drawn into, copied out by Present
    /// A GPU renderer draws into the window's back buffer: the copy of a whole target texture
    /// into it was a third of what a frame shades (on a software rasteriser, CPU time). Read-backs
    /// come before the present (a screenshot renders its frame first). SDL's software renderer on
    /// a window keeps the target texture, where the copy is a plain memory copy.
    bool straightToWindow = false;
    bool videoStarted = false;
    int outW = 0, outH = 0;
    Letterbox box;

    FontCache fonts;
    TextRasterizer raster;
    TextureCache pictures;
    std::int64_t frame = 0;
    const Scene* prepareScene = nullptr;  ///< the scene PrepareTextures is going through
    std::size_t prepareNext = 0;          ///< ... and the component it goes on from
    std::vector<std::uint64_t> retired;   ///< ids of pictures that are gone, reused
    RenderStats stats;

    struct TextEntry {
        std::string text;
        int pixels = 0;
        bool bold = false;
        std::uint32_t rgb = 0;
        int wrap = 0;
        float alignX = 0.0f;
        float lineSpacing = 1.0f;
        bool valid = false;
        SDL_Texture* texture = nullptr;
        int capW = 0, capH = 0;  ///< texture size
        int w = 0, h = 0;        ///< text size inside it
        std::int64_t lastUsed = 0;
        ui::Rect drawn;      ///< where the block last went, reference units (UI texts only)
        float drawnFit = 1;  ///< the shrink-to-fit factor it went there with
    };
    std::unordered_map<const void*, TextEntry> texts;  ///< key: the Text or WorldText component
    Picture textScratch{"text", 0, 0};

    std::map<int, Picture> roundedCorners;  ///< white rounded squares by corner radius in pixels
    Picture lineProfile{"line", 0, 0};
    // The two skies mixed at the current blend, remade only when the blend moves by a step of
    // 8-bit colour or a sky picture changes.
    Picture skyMix{"skyMix", 0, 0};
    struct SkyMixKey {
        std::uint64_t first = 0, second = 0;
        std::uint32_t firstRevision = 0, secondRevision = 0;
        int step = -1;
    } skyMixKey;

    KindTable kinds;
    struct WorldItem {
        int order;
        Kind kind;
        float z;
        int seq;
        Component* component;
    };
    std::vector<WorldItem> world;
    std::vector<ui::Canvas*> canvases;
    std::vector<Patch> patches;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    // The batch: the first batchVerts of verts (batchIndices of indices) draw with batchTexture.
    std::size_t batchVerts = 0, batchIndices = 0;
    SDL_Texture* batchTexture = nullptr;
    bool batchOpaque = false;
    bool batchUniformRows = false;  ///< a lone quad of a picture of uniform rows
    bool mergeBatches = true;
    /// Large gradients go as colour ramps where their rows are uniform (see RowBands) and sprites
    /// of pictures with a shape as that shape's triangles: on a GPU renderer, where a software GL
    /// shades them several times faster than it samples; SDL's software renderer stretches a
    /// texture as a blit, which is faster there, and draws the pixels screenshots show.
    bool shadeUntextured = false;
    std::unordered_map<std::uint64_t, RowBands> rowBands;  ///< key: Picture::id()
    /// Sprites are drawn only where their pictures show (see Coverage), on a GPU renderer: SDL's
    /// software renderer blits a whole upright picture faster than several pieces of it.
    bool trimClear = false;
    struct CoverageEntry {
        Coverage coverage;
        std::uint32_t revision = 0;
        std::int64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, CoverageEntry> coverages;  ///< key: Picture::id()
    std::vector<int> coverageScratch;
    std::vector<glm::vec3> linePoints;
    struct Station {
        glm::vec3 p;
        glm::vec2 offset;  ///< from the centre line to the left edge, world units
        float u;
    };
    std::vector<Station> stations;

    CameraView view;
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_Rect clip{0, 0, 0, 0};

    // Rotation of the element being drawn, about a reference-canvas point.
    glm::vec2 rotCentre{0.0f};
    float rotCos = 1.0f, rotSin = 0.0f;
    bool rotating = false;

    ~Impl() {
        for (auto& [key, e] : texts)
            if (e.texture) SDL_DestroyTexture(e.texture);
        pictures.Clear();
        if (frameTexture) SDL_DestroyTexture(frameTexture);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // ---- set-up -------------------------------------------------------------------------------

    void Setup() {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        // SDL's software renderer blits a lone axis-aligned quad but walks the triangles of a
        // batch of several (measured: a headless frame a quarter slower merged), so it gets one
        // draw at a time; a GPU renderer (OpenGL, also on a software rasteriser) gets batches.
        SDL_RendererInfo info;
        mergeBatches = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        pictures.Attach(sdl, !mergeBatches);
        shadeUntextured = mergeBatches;
        rowBands.reserve(16);
        trimClear = mergeBatches;
        coverages.reserve(512);

        // Solid lines are drawn with this across their width: fully opaque inside, with a soft
        // rim, so a thin rope does not look like a staircase.
        lineProfile.Resize(4, 16);
        for (int y = 0; y < 16; ++y) {
            const float a = y == 0 || y == 15 ? 0.25f : y == 1 || y == 14 ? 0.7f : 1.0f;
            for (int x = 0; x < 4; ++x) lineProfile.Set(x, y, PackRGBA({1.0f, 1.0f, 1.0f, a}));
        }
        world.reserve(1024);
        canvases.reserve(16);
        patches.reserve(16);
        verts.reserve(4096);
        indices.reserve(8192);
        linePoints.reserve(256);
        stations.reserve(1024);
        texts.reserve(256);
    }

    void UpdateOutputSize() {
        int w = 0, h = 0;
        if (surface) {
            w = surface->w;
            h = surface->h;
        } else if (sdl) {
            SDL_GetRendererOutputSize(sdl, &w, &h);
        }
        if (w == outW && h == outH && (surface || frameTexture || straightToWindow)) return;
        outW = w;
        outH = h;
        box = Letterbox::Fit(outW, outH);
        if (!surface && sdl && !straightToWindow) {
            if (frameTexture) SDL_DestroyTexture(frameTexture);
            frameTexture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             std::max(outW, 1), std::max(outH, 1));
            if (!frameTexture)
                log.Warning(std::string("render: no target texture, drawing straight to the window: ") +
                            SDL_GetError());
        }
    }

    // ---- geometry -----------------------------------------------------------------------------

    glm::vec2 RefToPx(glm::vec2 ref) const {
        if (rotating) {
            const glm::vec2 d = ref - rotCentre;
            ref = rotCentre + glm::vec2(d.x * rotCos - d.y * rotSin, d.x * rotSin + d.y * rotCos);
        }
        return box.ReferenceToWindow(ref);
    }

    void Vertex(glm::vec2 px, SDL_Color c, glm::vec2 uv) {
        verts.push_back(SDL_Vertex{SDL_FPoint{px.x, px.y}, c, SDL_FPoint{uv.x, uv.y}});
    }

    /// A quad from four window-pixel corners in order around it, with their texture coordinates.
    void QuadPx(const glm::vec2 (&px)[4], const glm::vec2 (&uv)[4], SDL_Color c) {
        auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        const bool firstEdgeFlat = same(px[0].y, px[1].y);
        const bool aligned = firstEdgeFlat
                                 ? same(px[1].x, px[2].x) && same(px[2].y, px[3].y) && same(px[3].x, px[0].x)
                                 : same(px[0].x, px[1].x) && same(px[1].y, px[2].y) &&
                                       same(px[2].x, px[3].x) && same(px[3].y, px[0].y);
        // Unmirrored only (u grows to the right, v downwards): those go on as rectangle copies.
        if (aligned && firstEdgeFlat && same(uv[0].y, uv[1].y) && same(uv[1].x, uv[2].x) &&
            px[1].x > px[0].x && uv[1].x > uv[0].x && (px[1].y < px[2].y) == (uv[1].y < uv[2].y)) {
            // Cut to the clip first: SDL's software renderer blits an axis-aligned quad only when
            // it lies inside the target and walks a larger one as triangles, several times slower
            // (the sea's gradient spans the whole level, far past both sides of the frame), and a
            // software GL rasterises a rectangle inside the frame faster too.
            const float x0 = std::min(px[0].x, px[1].x), x1 = std::max(px[0].x, px[1].x);
            const float y0 = std::min(px[1].y, px[2].y), y1 = std::max(px[1].y, px[2].y);
            const float cx0 = static_cast<float>(clip.x), cx1 = static_cast<float>(clip.x + clip.w);
            const float cy0 = static_cast<float>(clip.y), cy1 = static_cast<float>(clip.y + clip.h);
            if ((x0 < cx0 || x1 > cx1 || y0 < cy0 || y1 > cy1) && x1 > x0 && y1 > y0) {
                glm::vec2 cut[4], cutUv[4];
                for (int i = 0; i < 4; ++i) {
                    const float x = std::clamp(px[i].x, cx0, cx1), y = std::clamp(px[i].y, cy0, cy1);
                    // u follows x along the first edge, v follows y along the second.
                    const float fx = (x - px[0].x) / (px[1].x - px[0].x);
                    const float fy = (y - px[1].y) / (px[2].y - px[1].y);
                    cut[i] = {x, y};
                    cutUv[i] = {uv[0].x + (uv[1].x - uv[0].x) * fx, uv[1].y + (uv[2].y - uv[1].y) * fy};
                }
                if (cut[1].x == cut[0].x || cut[2].y == cut[1].y) return;  // nothing left inside
                QuadPxAsIs(cut, cutUv, c);
                return;
            }
        }
        QuadPxAsIs(px, uv, c);
        // SDL's software renderer turns an axis-aligned textured quad into a blit, and gets the
        // picture transposed when the quad is a quarter turn (a sprite at 90 or 270 degrees).
        // Moving one corner by a fiftieth of a pixel keeps such quads on the triangle path.
        if (aligned && firstEdgeFlat != same(uv[0].y, uv[1].y)) verts.back().position.x += 0.02f;
    }

    void QuadPxAsIs(const glm::vec2 (&px)[4], const glm::vec2 (&uv)[4], SDL_Color c) {
        const int base = static_cast<int>(verts.size());
        for (int i = 0; i < 4; ++i) Vertex(px[i], c, uv[i]);
        const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices.insert(indices.end(), idx, idx + 6);
    }

    /// The row bands of `picture` (read again when it changed); nullptr when too few of its rows
    /// are uniform for ramps to pay.
    const Coverage& CoverageOf(const Picture& picture) {
        auto [it, fresh] = coverages.try_emplace(picture.id());
        CoverageEntry& e = it->second;
        if (fresh || e.revision != picture.revision()) {
            e.coverage = Coverage::Of(picture, coverageScratch);
            e.revision = picture.revision();
        }
        e.lastUsed = frame;
        return e.coverage;
    }

    const RowBands* RampsFor(const Picture& picture) {
        if (!shadeUntextured || picture.height() < 2) return nullptr;
        auto [it, fresh] = rowBands.try_emplace(picture.id());
        RowBands& b = it->second;
        if (fresh || b.revision != picture.revision()) b.Build(picture);
        b.lastUsed = frame;
        return b.rampRows() * 4.0f >= static_cast<float>(picture.height()) ? &b : nullptr;
    }

    /// Draws a picture whole across its width as the quad `px` (QuadPx's corner order: px[0] to
    /// px[1] along a row from u `uLeft` to `uRight`, px[0] to px[3] across the rows), its texel row
    /// `tAt0` (down from its top edge) at px[0]'s edge and `tAt3` at px[3]'s: ramps of colour where
    /// its rows are uniform, the texture where they vary. The pieces meet on shared corners, so
    /// no seam shows between them.
    void DrawRamped(const RowBands& bands, float rows, SDL_Texture* texture, bool textureOpaque,
                    const glm::vec2 (&corners)[4], float uLeft, float uRight, float tAt0, float tAt3,
                    SDL_Color tint) {
        float lo = std::min(tAt0, tAt3), hi = std::max(tAt0, tAt3);
        if (hi - lo <= 0.0f) return;
        const glm::vec2(&px)[4] = corners;
        auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        bool upright = false;
        float clipX0 = 0.0f, clipX1 = 0.0f;
        if (same(px[0].y, px[1].y) && same(px[0].x, px[3].x) && !same(px[0].x, px[1].x) &&
            !same(px[0].y, px[3].y)) {
            // Upright: only the part inside the clip, as a software GL rasterises a rectangle
            // within the frame much faster than one reaching far past it (the sea spans the level).
            const float cx0 = static_cast<float>(clip.x), cx1 = static_cast<float>(clip.x + clip.w);
            const float cy0 = static_cast<float>(clip.y), cy1 = static_cast<float>(clip.y + clip.h);
            auto tAtY = [&](float y) { return tAt0 + (y - px[0].y) / (px[3].y - px[0].y) * (tAt3 - tAt0); };
            const float ta = tAtY(cy0), tb = tAtY(cy1);
            lo = std::max(lo, std::min(ta, tb));
            hi = std::min(hi, std::max(ta, tb));
            if (hi <= lo) return;
            clipX0 = cx0;
            clipX1 = cx1;
            upright = true;
        }
        // The point at fraction f across a row (0 at px[0]'s side) on texel row t.
        auto at = [&](float f, float t) {
            const float k = (t - tAt0) / (tAt3 - tAt0);
            return glm::mix(glm::mix(px[0], px[3], k), glm::mix(px[1], px[2], k), f);
        };
        auto modulate = [&](std::uint32_t rgba) {
            auto ch = [](std::uint32_t v, Uint8 k) {
                return static_cast<Uint8>((v * static_cast<std::uint32_t>(k) + 127u) / 255u);
            };
            return SDL_Color{ch((rgba >> 24) & 0xFFu, tint.r), ch((rgba >> 16) & 0xFFu, tint.g),
                             ch((rgba >> 8) & 0xFFu, tint.b), ch(rgba & 0xFFu, tint.a)};
        };
        auto lerp = [](std::uint32_t a, std::uint32_t b, float f) {
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float ca = static_cast<float>((a >> shift) & 0xFFu),
                            cb = static_cast<float>((b >> shift) & 0xFFu);
                out |= static_cast<std::uint32_t>(std::lround(std::clamp(ca + (cb - ca) * f, 0.0f, 255.0f)))
                       << shift;
            }
            return out;
        };
        for (int pass = 0; pass < 2; ++pass) {
            const bool textured = pass == 1;
            bool opaque = textured ? textureOpaque && tint.a == 255 : true;
            for (const RowBand& band : bands.bands()) {
                if (band.textured != textured) continue;
                const float s0 = std::max(band.t0, lo), s1 = std::min(band.t1, hi);
                if (s1 <= s0) continue;
                float f0 = band.x0, f1 = band.x1;
                if (upright) {
                    // Cut to the clip's sides too, the fractions with it.
                    const float xa = glm::mix(px[0].x, px[1].x, f0), xb = glm::mix(px[0].x, px[1].x, f1);
                    const float ca = std::clamp(xa, clipX0, clipX1), cb = std::clamp(xb, clipX0, clipX1);
                    if (same(ca, cb)) continue;
                    f0 = (ca - px[0].x) / (px[1].x - px[0].x);
                    f1 = (cb - px[0].x) / (px[1].x - px[0].x);
                }
                const glm::vec2 q[4] = {at(f0, s0), at(f1, s0), at(f1, s1), at(f0, s1)};
                if (!MayShow(q)) continue;
                SDL_Color c0 = tint, c1 = tint;
                glm::vec2 uv0{0.0f}, uv1{0.0f};
                if (textured) {
                    uv0 = {glm::mix(uLeft, uRight, f0), s0 / rows};
                    uv1 = {glm::mix(uLeft, uRight, f1), s1 / rows};
                } else {
                    const float span = band.t1 - band.t0;
                    c0 = modulate(lerp(band.c0, band.c1, (s0 - band.t0) / span));
                    c1 = modulate(lerp(band.c0, band.c1, (s1 - band.t0) / span));
                    if (c0.a == 0 && c1.a == 0) continue;  // blending it changes nothing
                    opaque = opaque && c0.a == 255 && c1.a == 255;
                }
                const int base = static_cast<int>(verts.size());
                Vertex(q[0], c0, uv0);
                Vertex(q[1], c0, {uv1.x, uv0.y});
                Vertex(q[2], c1, uv1);
                Vertex(q[3], c1, {uv0.x, uv1.y});
                const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
                indices.insert(indices.end(), idx, idx + 6);
            }
            Flush(textured ? texture : nullptr, opaque);
        }
    }

    /// Upright UI pieces snap their edges to whole pixels: neighbouring slices then share exact
    /// edges (no seam, no doubled line under a translucent panel) on every renderer.
    glm::vec2 SnappedPx(glm::vec2 ref) const { return rotating ? RefToPx(ref) : glm::round(RefToPx(ref)); }

    void PatchQuad(const Patch& p, SDL_Color c, const TextureRegion& reg) {
        const glm::vec2 px[4] = {SnappedPx({p.dst.x, p.dst.y}), SnappedPx({p.dst.x + p.dst.w, p.dst.y}),
                                 SnappedPx({p.dst.x + p.dst.w, p.dst.y + p.dst.h}),
                                 SnappedPx({p.dst.x, p.dst.y + p.dst.h})};
        const float u0 = reg.U(p.u0), u1 = reg.U(p.u1), vb = reg.V(p.vBottom), vt = reg.V(p.vTop);
        const glm::vec2 uv[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
        QuadPx(px, uv, c);
    }

    /// Flushes with blending off for a fully opaque picture drawn at full alpha: the same pixels,
    /// and SDL's software renderer then stretches it straight into the frame (a whole-screen sea
    /// gradient costs a fraction of the blended path).
    void FlushMaybeOpaque(SDL_Texture* texture, bool opaque) { Flush(texture, opaque); }

    /// The vertices queued since the last call draw with `texture` (blending off when `opaque`).
    /// They join the batch before them when that uses the same texture the same way, so fish and
    /// icons from one atlas page go to SDL as one draw; else the batch before goes first. Draw
    /// order is kept: only consecutive draws are merged.
    void Flush(SDL_Texture* texture, bool opaque = false, bool uniformRows = false) {
        if (verts.size() == batchVerts) return;
        if (batchVerts > 0 && (!mergeBatches || texture != batchTexture || opaque != batchOpaque))
            SubmitBatch();
        batchTexture = texture;
        batchOpaque = opaque;
        batchUniformRows = uniformRows && !mergeBatches;
        batchVerts = verts.size();
        batchIndices = indices.size();
        if (!mergeBatches) SubmitBatch();
    }

    /// Draws the batch (the queued vertices up to batchVerts) and keeps any queued after it.
    void SubmitBatch() {
        if (batchVerts == 0) return;
        // Untextured geometry draws with the renderer's blend mode, a texture with its own.
        if (batchOpaque) {
            if (batchTexture)
                SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_NONE);
            else
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        }
        if (mergeBatches || !CopyUprightQuad())
            SDL_RenderGeometry(sdl, batchTexture, verts.data(), static_cast<int>(batchVerts), indices.data(),
                               static_cast<int>(batchIndices));
        if (batchOpaque) {
            if (batchTexture)
                SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_BLEND);
            else
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        }
        ++stats.drawCalls;
        // Vertices queued after the batch move to the front (no allocation: the storage stays).
        const int shift = static_cast<int>(batchVerts);
        verts.erase(verts.begin(), verts.begin() + static_cast<std::ptrdiff_t>(batchVerts));
        indices.erase(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(batchIndices));
        for (int& i : indices) i -= shift;
        batchVerts = 0;
        batchIndices = 0;
    }

    /// A batch of one upright, unmirrored textured quad of one colour, handed to SDL's software
    /// renderer as a copy of a rectangle: SDL then stretches it as a blit. Handed over as geometry,
    /// it was walked as two triangles (a whole-frame sea took a fifth of a headless frame).
    bool CopyUprightQuad() {
        if (!batchTexture || batchVerts != 4 || batchIndices != 6) return false;
        const SDL_Vertex* q = verts.data();
        auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        // Corners in QuadPx's order: bottom-left, bottom-right, top-right, top-left on screen.
        if (!same(q[0].position.y, q[1].position.y) || !same(q[1].position.x, q[2].position.x) ||
            !same(q[2].position.y, q[3].position.y) || !same(q[3].position.x, q[0].position.x))
            return false;
        if (!(q[1].position.x > q[0].position.x && q[0].position.y > q[3].position.y)) return false;
        if (!same(q[0].tex_coord.y, q[1].tex_coord.y) || !same(q[1].tex_coord.x, q[2].tex_coord.x) ||
            !same(q[2].tex_coord.y, q[3].tex_coord.y) || !same(q[3].tex_coord.x, q[0].tex_coord.x))
            return false;
        if (!(q[1].tex_coord.x > q[0].tex_coord.x && q[0].tex_coord.y > q[3].tex_coord.y)) return false;
        for (int i = 1; i < 4; ++i)
            if (q[i].color.r != q[0].color.r || q[i].color.g != q[0].color.g ||
                q[i].color.b != q[0].color.b || q[i].color.a != q[0].color.a)
                return false;
        int tw = 0, th = 0;
        if (SDL_QueryTexture(batchTexture, nullptr, nullptr, &tw, &th) != 0) return false;
        // Whole texels: a quad cut to the frame may start and end inside a texel. The source
        // widens to the texels it touches and the destination with it, past the clip, which SDL
        // then applies (rounding the source instead misplaced a picture magnified many times).
        const double fu0 = static_cast<double>(q[0].tex_coord.x) * tw,
                     fu1 = static_cast<double>(q[1].tex_coord.x) * tw;
        const double fv0 = static_cast<double>(q[3].tex_coord.y) * th,
                     fv1 = static_cast<double>(q[0].tex_coord.y) * th;
        if (fu1 - fu0 < 1e-6 || fv1 - fv0 < 1e-6) return false;
        const double sx0 = std::floor(fu0 + 1e-4), sx1 = std::ceil(fu1 - 1e-4);
        const double sy0 = std::floor(fv0 + 1e-4), sy1 = std::ceil(fv1 - 1e-4);
        const double px0 = q[0].position.x, px1 = q[1].position.x, py0 = q[3].position.y,
                     py1 = q[0].position.y;
        auto atX = [&](double t) { return px0 + (t - fu0) * (px1 - px0) / (fu1 - fu0); };
        auto atY = [&](double t) { return py0 + (t - fv0) * (py1 - py0) / (fv1 - fv0); };
        static constexpr double kFar = 1 << 24;  // far beyond any frame, and no int overflow below
        auto whole = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar))); };
        SDL_Rect src{static_cast<int>(sx0), static_cast<int>(sy0), static_cast<int>(sx1 - sx0),
                     static_cast<int>(sy1 - sy0)};
        // Whole pixels, edges rounded: a text block laid out at the canvas scale comes out a
        // hair under its height in floats and must not lose its last row.
        int dx0 = whole(atX(sx0)), dx1 = whole(atX(sx1));
        const int dy0 = whole(atY(sy0)), dy1 = whole(atY(sy1));
        if (batchUniformRows) {
            // Every column the same: one column stretched over the part inside the clip, not a
            // texel widened far past it (a texel of the sea is wider than the frame, and SDL
            // stretched all of it before clipping).
            dx0 = std::max(dx0, clip.x);
            dx1 = std::min(dx1, clip.x + clip.w);
            src.x = 0;
            src.w = 1;
        }
        if (src.w <= 0 || src.h <= 0) return false;
        if (dx1 <= dx0 || dy1 <= dy0) return true;  // covers no pixel
        const SDL_Rect dst{dx0, dy0, dx1 - dx0, dy1 - dy0};
        SDL_SetTextureColorMod(batchTexture, q[0].color.r, q[0].color.g, q[0].color.b);
        SDL_SetTextureAlphaMod(batchTexture, q[0].color.a);
        const bool ok = SDL_RenderCopy(sdl, batchTexture, &src, &dst) == 0;
        SDL_SetTextureColorMod(batchTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture, 255);
        return ok;
    }

    /// Draws whatever is queued: before SDL is asked for anything else (a fill, a clip, the end of
    /// the frame).
    void FlushPending() { SubmitBatch(); }

    SDL_Rect RefRectToPx(const ui::Rect& r) const {
        // Far beyond any output, but small enough that the differences below cannot overflow.
        constexpr int kFar = 1 << 24;
        auto px = [](float v) { return ClampToInt(std::round(v), -kFar, kFar); };
        const int x0 = px(box.offsetX + r.x * box.scale);
        const int x1 = px(box.offsetX + (r.x + r.w) * box.scale);
        const int y0 = px(box.offsetY + (box.canvas.height - (r.y + r.h)) * box.scale);
        const int y1 = px(box.offsetY + (box.canvas.height - r.y) * box.scale);
        return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    void SetClip(const SDL_Rect& r) {
        if (SameRect(r, clip)) return;
        FlushPending();
        clip = r;
        SDL_RenderSetClipRect(sdl, &clip);
    }

    // ---- texts --------------------------------------------------------------------------------

    /// The texture of a text, rasterised again only when something that shapes it changed.
    /// nullptr when there is nothing to draw.
    TextEntry* TextFor(const void* key, const TextRasterizer::Request& req) {
        TextEntry& e = texts[key];
        e.lastUsed = frame;
        // A text that will not be drawn this time must not keep last frame's place.
        e.drawn = ui::Rect{};
        e.drawnFit = 1.0f;
        const std::uint32_t rgb = PackRGBA(Color(glm::vec3(req.baseColor), 1.0f));
        if (e.valid && e.pixels == req.pixels && e.bold == req.bold && e.rgb == rgb &&
            e.wrap == req.wrapWidth && e.alignX == req.alignX && e.lineSpacing == req.lineSpacing &&
            e.text == req.text)
            return e.w > 0 ? &e : nullptr;
        e.text.assign(req.text);
        e.pixels = req.pixels;
        e.bold = req.bold;
        e.rgb = rgb;
        e.wrap = req.wrapWidth;
        e.alignX = req.alignX;
        e.lineSpacing = req.lineSpacing;
        e.valid = true;
        e.w = e.h = 0;
        ++stats.textRasterizations;
        if (!raster.Rasterize(req, textScratch)) return nullptr;
        if (!pictures.Write(textScratch, e.texture, e.capW, e.capH)) return nullptr;
        e.w = textScratch.width();
        e.h = textScratch.height();
        return &e;
    }

    void DrawTextBlock(const TextEntry& e, glm::vec2 topLeftPx, glm::vec2 sizePx, SDL_Color c) {
        const float u1 = static_cast<float>(e.w) / static_cast<float>(std::max(e.capW, 1));
        const float v1 = static_cast<float>(e.h) / static_cast<float>(std::max(e.capH, 1));
        const glm::vec2 px[4] = {topLeftPx + glm::vec2(0.0f, sizePx.y), topLeftPx + sizePx,
                                 topLeftPx + glm::vec2(sizePx.x, 0.0f), topLeftPx};
        const glm::vec2 uv[4] = {{0.0f, v1}, {u1, v1}, {u1, 0.0f}, {0.0f, 0.0f}};
        if (rotating) {
            glm::vec2 turned[4];
            for (int i = 0; i < 4; ++i) turned[i] = RefToPx(box.WindowToReference(px[i]));
            QuadPx(turned, uv, c);
        } else {
            QuadPx(px, uv, c);
        }
        Flush(e.texture);
    }

    // ---- sky ----------------------------------------------------------------------------------

    /// The scene's sky behind the world: the first sky, then the second over it at "_Blend".
    void DrawSky(const Scene& scene) {
        const auto* sky = dynamic_cast<const SkyMaterial*>(scene.skybox);
        if (!sky) return;
        const float blend = sky->Blend();
        const int step = static_cast<int>(std::lround(blend * 255.0f));
        const Picture* a = sky->firstSky;
        const Picture* b = sky->secondSky;
        if (step == 0 || !b) {
            DrawSkyPicture(a, sky->horizonSpan, 1.0f);
        } else if (step == 255 || !a) {
            DrawSkyPicture(b, sky->horizonSpan, step == 255 ? 1.0f : blend);
        } else if (a->width() == b->width() && a->height() == b->height()) {
            // Mixed on the CPU into one picture: a few hundred thousand channel mixes a step,
            // against drawing the second sky blended over the first every frame, which SDL's
            // software renderer does several times slower than one opaque stretch.
            DrawSkyPicture(&MixSkies(*a, *b, step), sky->horizonSpan, 1.0f);
        } else {
            DrawSkyPicture(a, sky->horizonSpan, 1.0f);
            DrawSkyPicture(b, sky->horizonSpan, blend);
        }
    }

    const Picture& MixSkies(const Picture& a, const Picture& b, int step) {
        const SkyMixKey key{a.id(), b.id(), a.revision(), b.revision(), step};
        if (key.first == skyMixKey.first && key.second == skyMixKey.second &&
            key.firstRevision == skyMixKey.firstRevision && key.secondRevision == skyMixKey.secondRevision &&
            key.step == skyMixKey.step && skyMix.width() == a.width() && skyMix.height() == a.height())
            return skyMix;
        skyMixKey = key;
        if (skyMix.width() != a.width() || skyMix.height() != a.height())
            skyMix.Resize(a.width(), a.height());
        const auto pa = a.pixels();
        const auto pb = b.pixels();
        const auto out = skyMix.mutablePixels();
        const std::uint32_t wb = static_cast<std::uint32_t>(step), wa = 255u - wb;
        for (std::size_t i = 0; i < out.size() && i < pa.size() && i < pb.size(); ++i) {
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t ca = (pa[i] >> shift) & 0xFFu, cb = (pb[i] >> shift) & 0xFFu;
                mixed |= ((ca * wa + cb * wb + 127u) / 255u) << shift;
            }
            out[i] = mixed;
        }
        skyMix.MarkChanged();
        return skyMix;
    }

    void DrawSkyPicture(const Picture* picture, float span, float alpha) {
        if (!picture || picture->height() <= 0) return;
        bool opaque = false;
        SDL_Texture* texture = pictures.Get(*picture, frame, &opaque);
        if (!texture) return;
        const ui::Rect canvas = ui::RectTransform::CanvasRect(box.canvas);
        // The horizon straight ahead of the camera, clamped so that a camera far above or below
        // the sea still gets finite corners.
        const float horizon = std::clamp(view.WorldToReference({view.position.x, 0.0f, 0.0f}).y,
                                         -2.0f * canvas.h, 3.0f * canvas.h);
        const float top = horizon + std::max(span, 1.0f);
        const float left = canvas.x, right = canvas.x + canvas.w;
        SDL_Color c = ToSdl(Color(1.0f, 1.0f, 1.0f, alpha));
        const RowBands* ramps = RampsFor(*picture);
        auto quad = [&](float y0, float y1, float v0, float v1) {
            const glm::vec2 px[4] = {box.ReferenceToWindow({left, y0}), box.ReferenceToWindow({right, y0}),
                                     box.ReferenceToWindow({right, y1}), box.ReferenceToWindow({left, y1})};
            if (ramps) {
                const float rows = static_cast<float>(picture->height());
                DrawRamped(*ramps, rows, texture, opaque, px, 0.0f, 1.0f, v0 * rows, v1 * rows, c);
                return;
            }
            const glm::vec2 uv[4] = {{0.0f, v0}, {1.0f, v0}, {1.0f, v1}, {0.0f, v1}};
            QuadPx(px, uv, c);
            // One quad a flush: SDL's software renderer stretches a lone axis-aligned quad as a
            // blit, and falls back to (several times slower) triangles for a batch of two.
            FlushMaybeOpaque(texture, opaque && c.a == 255);
        };
        // Only the part on the canvas: SDL's software renderer takes the blit path only for a quad
        // that lies inside the target, and draws a larger one by triangles.
        const float canvasTop = canvas.y + canvas.h;
        const float y0 = std::max(horizon, canvas.y), y1 = std::min(top, canvasTop);
        const float spanRef = top - horizon;
        if (y1 > y0) quad(y0, y1, 1.0f - (y0 - horizon) / spanRef, 1.0f - (y1 - horizon) / spanRef);
        // Above the picture, its top row stretched up to the canvas's top.
        if (top < canvasTop)
            quad(std::max(top, canvas.y), canvasTop, 1.0f / static_cast<float>(picture->height()), 0.0f);
    }

    // ---- world --------------------------------------------------------------------------------

    /// One walk over the scene's components for what the frame draws: the camera (as
    /// Camera::FindActive finds it), the root canvases (as ui::Canvas::CollectRoots orders them)
    /// and the world's drawables, active and enabled, in creation order.
    const Camera* ScanScene(const Scene& scene, bool withWorld) {
        const Camera* camera = nullptr;
        canvases.clear();
        world.clear();
        int seq = 0;
        for (Component* c : scene.components()) {
            const Kind kind = kinds.Of(*c);
            int order = 0;
            switch (kind) {
                case Kind::Camera:
                    if (!camera && c->isActiveAndEnabled()) camera = static_cast<const Camera*>(c);
                    continue;
                case Kind::Canvas:
                    if (c->isActiveAndEnabled() && !HasCanvasAncestor(*c->gameObject()))
                        canvases.push_back(static_cast<ui::Canvas*>(c));
                    continue;
                case Kind::Sprite:
                    order = static_cast<SpriteRenderer*>(c)->sortingOrder;
                    break;
                case Kind::Line:
                    order = static_cast<LineRenderer*>(c)->sortingOrder;
                    break;
                case Kind::WorldText:
                    order = static_cast<WorldText*>(c)->sortingOrder;
                    break;
                default:
                    continue;
            }
            if (!withWorld || !c->isActiveAndEnabled()) continue;
            world.push_back(WorldItem{order, kind, c->transform()->position().z, seq++, c});
        }
        // Stable on sortingOrder, ties in creation order, without the scratch buffer of
        // std::stable_sort.
        for (std::size_t i = 1; i < canvases.size(); ++i)
            for (std::size_t j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j)
                std::swap(canvases[j - 1], canvases[j]);
        return camera;
    }

    bool HasCanvasAncestor(const GameObject& obj) {
        for (const Transform* t = obj.transform()->parent(); t; t = t->parent())
            for (const auto& c : t->gameObject()->components())
                if (kinds.Of(*c) == Kind::Canvas) return true;
        return false;
    }

    void DrawWorld() {
        std::sort(world.begin(), world.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z;  // farther first
            return a.seq < b.seq;
        });
        rotating = false;
        for (const WorldItem& item : world) {
            if (item.kind == Kind::Sprite)
                DrawSprite(*static_cast<const SpriteRenderer*>(item.component));
            else if (item.kind == Kind::Line)
                DrawLine(*static_cast<const LineRenderer*>(item.component));
            else
                DrawWorldText(*static_cast<const WorldText*>(item.component));
        }
    }

    /// False when window-pixel points all lie beyond one side of the frame: such a draw would
    /// cover no pixel, and a software renderer still walks every triangle handed to it (most of
    /// the sea's fish are out of view at any time).
    template <std::size_t N>
    bool MayShow(const glm::vec2 (&px)[N]) const {
        glm::vec2 lo = px[0], hi = px[0];
        for (const glm::vec2& p : px) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return hi.x >= static_cast<float>(clip.x) && hi.y >= static_cast<float>(clip.y) &&
               lo.x <= static_cast<float>(clip.x + clip.w) && lo.y <= static_cast<float>(clip.y + clip.h);
    }

    glm::vec2 WorldToPx(glm::vec3 p) const { return box.ReferenceToWindow(view.WorldToReference(p)); }

    void DrawSprite(const SpriteRenderer& s) {
        const Transform* t = s.transform();
        const glm::vec3 pos = t->position();
        if (!view.InFront(pos.z) || s.color.a <= kMinAlpha) return;
        TextureRegion reg;
        if (s.sprite) {
            reg = pictures.Region(*s.sprite, frame);
            if (!reg.texture) return;
        }
        const glm::vec3 scale = t->lossyScale();
        glm::vec2 size = s.size * glm::vec2(scale.x, scale.y);
        if (s.flipX) size.x = -size.x;
        if (s.flipY) size.y = -size.y;
        const glm::vec2 pivot = s.sprite ? s.sprite->pivot : glm::vec2(0.5f);
        const glm::vec2 lo = -pivot * size;
        const glm::vec2 hi = (1.0f - pivot) * size;
        const float a = glm::radians(t->worldRotationZ());
        const float ca = std::cos(a), sa = std::sin(a);
        auto corner = [&](glm::vec2 l) {
            const glm::vec2 w = glm::vec2(pos) + glm::vec2(l.x * ca - l.y * sa, l.x * sa + l.y * ca);
            return WorldToPx({w, pos.z});
        };
        const glm::vec2 px[4] = {corner(lo), corner({hi.x, lo.y}), corner(hi), corner({lo.x, hi.y})};
        if (!MayShow(px)) return;
        const SDL_Color c = ToSdl(s.color);
        if (shadeUntextured && s.sprite && !s.sprite->shape.empty()) {
            DrawShape(*s.sprite, px, c);
            return;
        }
        if (s.sprite && !reg.atlas) {
            if (const RowBands* ramps = RampsFor(*s.sprite)) {
                const float rows = static_cast<float>(s.sprite->height());
                DrawRamped(*ramps, rows, reg.texture, reg.opaque, px, reg.u0, reg.u1, reg.v1 * rows,
                           reg.v0 * rows, c);
                return;
            }
        }
        if (trimClear && s.sprite) {
            const Coverage& cover = CoverageOf(*s.sprite);
            if (!cover.whole) {
                const float w = static_cast<float>(s.sprite->width()),
                            h = static_cast<float>(s.sprite->height());
                for (int i = 0; i < cover.count; ++i) {
                    const Coverage::Part& part = cover.parts[i];
                    // Fractions of the picture from its left and its bottom, as lo..hi run.
                    const float fx0 = static_cast<float>(part.x0) / w, fx1 = static_cast<float>(part.x1) / w;
                    const float fyb = 1.0f - static_cast<float>(part.y1) / h,
                                fyt = 1.0f - static_cast<float>(part.y0) / h;
                    auto at = [&](float fx, float fy) { return corner(lo + (hi - lo) * glm::vec2(fx, fy)); };
                    const glm::vec2 partPx[4] = {at(fx0, fyb), at(fx1, fyb), at(fx1, fyt), at(fx0, fyt)};
                    if (!MayShow(partPx)) continue;
                    const float u0 = reg.U(fx0), u1 = reg.U(fx1), vb = reg.V(1.0f - fyb),
                                vt = reg.V(1.0f - fyt);
                    const glm::vec2 uv[4] = {{u0, vb}, {u1, vb}, {u1, vt}, {u0, vt}};
                    QuadPx(partPx, uv, c);
                }
                Flush(reg.texture, false);
                return;
            }
        }
        const glm::vec2 uv[4] = {{reg.u0, reg.v1}, {reg.u1, reg.v1}, {reg.u1, reg.v0}, {reg.u0, reg.v0}};
        QuadPx(px, uv, c);
        Flush(reg.texture, reg.opaque && c.a == 255, reg.uniformRows);
    }

    /// The triangles of `picture`'s shape over the sprite quad `px` (QuadPx's corner order, px[0]
    /// at the picture's bottom-left), each colour times `tint`.
    void DrawShape(const Picture& picture, const glm::vec2 (&px)[4], SDL_Color tint) {
        const float w = static_cast<float>(std::max(picture.width(), 1)),
                    h = static_cast<float>(std::max(picture.height(), 1));
        const glm::vec2 along = (px[1] - px[0]) / w, up = (px[3] - px[0]) / h;
        auto ch = [](std::uint32_t v, Uint8 k) {
            return static_cast<Uint8>((v * static_cast<std::uint32_t>(k) + 127u) / 255u);
        };
        bool opaque = tint.a == 255;
        const std::size_t whole = picture.shape.size() / 3 * 3;
        for (std::size_t i = 0; i < whole; ++i) {
            const Picture::ShapeVertex& v = picture.shape[i];
            const SDL_Color c{ch((v.rgba >> 24) & 0xFFu, tint.r), ch((v.rgba >> 16) & 0xFFu, tint.g),
                              ch((v.rgba >> 8) & 0xFFu, tint.b), ch(v.rgba & 0xFFu, tint.a)};
            opaque = opaque && c.a == 255;
            indices.push_back(static_cast<int>(verts.size()));
            Vertex(px[0] + along * v.at.x + up * v.at.y, c, {0.0f, 0.0f});
        }
        Flush(nullptr, opaque);
    }

    void DrawLine(const LineRenderer& l) {
        linePoints.clear();
        for (int i = 0; i < l.pointCount(); ++i) {
            const glm::vec3 p = l.WorldPoint(i);
            if (linePoints.empty() || glm::length(glm::vec2(p - linePoints.back())) > 1e-5f)
                linePoints.push_back(p);
        }
        const std::size_t n = linePoints.size();
        if (n < 2 || l.color.a <= kMinAlpha) return;
        for (const glm::vec3& p : linePoints)
            if (!view.InFront(p.z)) return;
        SDL_Texture* texture = pictures.Get(l.texture ? *l.texture : lineProfile, frame);
        if (!texture) return;

        float total = 0.0f;
        for (std::size_t i = 1; i < n; ++i)
            total += glm::length(glm::vec2(linePoints[i] - linePoints[i - 1]));
        const bool tiled = l.texture && l.tileLength > 0.0f;
        auto segNormal = [&](std::size_t i) {  // of the segment from point i to i + 1
            const glm::vec2 d = glm::normalize(glm::vec2(linePoints[i + 1] - linePoints[i]));
            return glm::vec2(-d.y, d.x);
        };
        auto widthAt = [&](float s) {
            return glm::mix(l.startWidth, l.endWidth, total > 0.0f ? s / total : 0.0f);
        };
        auto uAt = [&](float s) {
            return tiled ? s / l.tileLength : (l.texture && total > 0.0f ? s / total : 0.5f);
        };

        stations.clear();
        float s = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec2 normal;
            float miter = 1.0f;
            if (i == 0) {
                normal = segNormal(0);
            } else if (i == n - 1) {
                normal = segNormal(n - 2);
            } else {
                const glm::vec2 n1 = segNormal(i - 1), n2 = segNormal(i);
                const glm::vec2 sum = n1 + n2;
                normal = glm::length(sum) > 1e-4f ? glm::normalize(sum) : n1;
                miter = 1.0f / std::max(glm::dot(normal, n1), 0.5f);  // at most twice as wide at sharp turns
            }
            if (i > 0) {
                const float len = glm::length(glm::vec2(linePoints[i] - linePoints[i - 1]));
                if (tiled) {
                    // Extra stations where the texture starts over, so every quad spans one repeat.
                    const glm::vec2 segN = segNormal(i - 1);
                    for (float k = std::floor(uAt(s)) + 1.0f;
                         k < uAt(s + len) && static_cast<int>(stations.size()) < kMaxLineStations;
                         k += 1.0f) {
                        const float at = k * l.tileLength;
                        const float f = (at - s) / len;
                        stations.push_back(Station{glm::mix(linePoints[i - 1], linePoints[i], f),
                                                   segN * (0.5f * widthAt(at)), k});
                    }
                }
                s += len;
            }
            stations.push_back(Station{linePoints[i], normal * (0.5f * widthAt(s) * miter), uAt(s)});
        }

        const SDL_Color c = ToSdl(l.color);
        for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
            const Station& a = stations[i];
            const Station& b = stations[i + 1];
            float ua = a.u, ub = b.u;
            if (tiled) {
                const float k = std::floor(std::min(a.u, b.u) + 1e-4f);
                ua -= k;
                ub -= k;
            }
            const glm::vec2 px[4] = {
                WorldToPx(a.p + glm::vec3(a.offset, 0.0f)), WorldToPx(b.p + glm::vec3(b.offset, 0.0f)),
                WorldToPx(b.p - glm::vec3(b.offset, 0.0f)), WorldToPx(a.p - glm::vec3(a.offset, 0.0f))};
            const glm::vec2 uv[4] = {{ua, 0.0f}, {ub, 0.0f}, {ub, 1.0f}, {ua, 1.0f}};
            QuadPx(px, uv, c);
        }
        Flush(texture);
    }

    void DrawWorldText(const WorldText& w) {
        const Transform* t = w.transform();
        const glm::vec3 pos = t->position();
        if (!view.InFront(pos.z) || w.text.empty() || w.color.a <= kMinAlpha) return;
        const float emPx = w.size * std::fabs(t->lossyScale().y) * view.ReferencePerWorld(pos.z) * box.scale;
        if (emPx < 2.0f) return;
        // Fonts come in steps of 4 pixels; the texture is scaled to the exact size, so a zoom
        // does not rasterise the text again every frame.
        const int pixels = std::clamp(ClampToInt(std::ceil(emPx / 4.0f), 0, FontCache::kMaxPixels) * 4,
                                      FontCache::kMinPixels, FontCache::kMaxPixels);
        const glm::vec2 fraction = ui::AnchorFraction(w.alignment);
        TextRasterizer::Request req;
        req.text = w.text;
        req.pixels = pixels;
        req.bold = w.bold;
        req.baseColor = w.color;
        req.alignX = fraction.x;
        const TextEntry* e = TextFor(&w, req);
        if (!e) return;
        const float k = emPx / static_cast<float>(pixels);
        const glm::vec2 size{static_cast<float>(e->w) * k, static_cast<float>(e->h) * k};
        const glm::vec2 at = WorldToPx(pos);
        const glm::vec2 topLeft{at.x - size.x * fraction.x, at.y - size.y * (1.0f - fraction.y)};
        DrawTextBlock(*e, topLeft, size, SDL_Color{255, 255, 255, Channel(w.color.a)});
    }

    // ---- UI -----------------------------------------------------------------------------------

    /// The canvases ScanScene found, each tree in order.
    void DrawUi() {
        for (const ui::Canvas* canvas : canvases) {
            SetClip(viewport);
            WalkUi(*canvas->gameObject(), 1.0f, viewport);
        }
        rotating = false;
    }

    void WalkUi(const GameObject& obj, float parentAlpha, const SDL_Rect& parentClip) {
        if (!obj.activeInHierarchy()) return;
        // One pass over the object's components for what GetComponent would find (the first of
        // each class), and whether anything here draws at all.
        const ui::CanvasGroup* group = nullptr;
        const ui::RectTransform* rt = nullptr;
        const ui::RectMask2D* mask = nullptr;
        bool draws = false;
        for (const auto& c : obj.components()) {
            switch (kinds.Of(*c)) {
                case Kind::CanvasGroup:
                    if (!group) group = static_cast<const ui::CanvasGroup*>(c.get());
                    break;
                case Kind::RectTransform:
                    if (!rt) rt = static_cast<const ui::RectTransform*>(c.get());
                    break;
                case Kind::RectMask:
                    if (!mask) mask = static_cast<const ui::RectMask2D*>(c.get());
                    break;
                case Kind::Image:
                case Kind::Text:
                    draws = true;
                    break;
                default:
                    break;
            }
        }
        float alpha = parentAlpha;
        if (group && group->enabled()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        if (alpha <= kMinAlpha) return;
        SDL_Rect ownClip = parentClip;
        if (rt && mask && mask->enabled()) {
            const SDL_Rect r = RefRectToPx(rt->ScreenRect());
            if (!SDL_IntersectRect(&parentClip, &r, &ownClip)) return;  // nothing of it can show
        }
        if (rt && draws) {
            SetClip(ownClip);
            for (const auto& c : obj.components()) {
                if (!c->enabled()) continue;
                const Kind kind = kinds.Of(*c);
                if (kind == Kind::Image)
                    DrawImage(*static_cast<const ui::Image*>(c.get()), *rt, alpha);
                else if (kind == Kind::Text)
                    DrawText(*static_cast<const ui::Text*>(c.get()), *rt, alpha);
            }
        }
        for (const Transform* child : obj.transform()->children())
            WalkUi(*child->gameObject(), alpha, ownClip);
    }

    void SetRotation(const ui::RectTransform& rt, const ui::Rect& r) {
        const float degrees = rt.transform()->worldRotationZ();
        rotating = std::fabs(Transform::WrapDegrees(degrees)) > 1e-3f;
        if (!rotating) return;
        rotCentre = r.min() + r.size() * rt.pivot;
        rotCos = std::cos(glm::radians(degrees));
        rotSin = std::sin(glm::radians(degrees));
    }

    TextureRegion RoundedCorner(int radius, int& side) {
        auto it = roundedCorners.find(radius);
        if (it == roundedCorners.end()) {
            side = 2 * radius + 2;
            Picture pic("rounded", side, side);
            Painter(pic).FillRoundedRect({0.0f, 0.0f}, {static_cast<float>(side), static_cast<float>(side)},
                                         static_cast<float>(radius), Color(1.0f));
            it = roundedCorners.emplace(radius, std::move(pic)).first;
        }
        side = it->second.width();
        return pictures.Region(it->second, frame);
    }

    void DrawImage(const ui::Image& img, const ui::RectTransform& rt, float alpha) {
        Color color = img.color * img.tint;
        color.a *= alpha;
        if (color.a <= kMinAlpha) return;
        ui::Rect r = rt.ScreenRect();
        if (r.empty()) return;
        const glm::vec2 screenScale = rt.ScreenScale();
        const bool filled = img.type == ui::Image::Type::Filled;
        const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (filled && fill <= 0.0f) return;
        const bool radial = filled && img.fillMethod == ui::Image::FillMethod::Radial360;

        TextureRegion reg;
        glm::vec2 texSize(1.0f);
        glm::vec4 texBorder(0.0f);  // left, bottom, right, top in texture pixels
        glm::vec4 dstBorder(0.0f);  // the same in reference units
        bool sliced = false;
        if (img.sprite) {
            reg = pictures.Region(*img.sprite, frame);
            if (!reg.texture) return;
            texSize = {static_cast<float>(img.sprite->width()), static_cast<float>(img.sprite->height())};
            const glm::vec4 b = img.sprite->border;
            if (img.type != ui::Image::Type::Simple && !radial &&
                (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
                sliced = true;
                texBorder = b;
                dstBorder = b * glm::vec4(screenScale.x, screenScale.y, screenScale.x, screenScale.y);
            } else if (img.preserveAspect) {
                const float pictureAspect = texSize.x / texSize.y;
                if (r.w / r.h > pictureAspect) {
                    const float w = r.h * pictureAspect;
                    r.x += 0.5f * (r.w - w);
                    r.w = w;
                } else {
                    const float h = r.w / pictureAspect;
                    r.y += 0.5f * (r.h - h);
                    r.h = h;
                }
            }
        } else if (img.cornerRadius > 0.0f && !radial) {
            const float radiusPx = img.cornerRadius * std::min(screenScale.x, screenScale.y) * box.scale;
            const int radius = ClampToInt(std::round(radiusPx), 1, 256);
            int side = 0;
            reg = RoundedCorner(radius, side);
            if (!reg.texture) return;
            texSize = glm::vec2(static_cast<float>(side));
            texBorder = glm::vec4(static_cast<float>(radius + 1));
            dstBorder = texBorder / box.scale;
            sliced = true;
        }
        SetRotation(rt, rt.ScreenRect());
        const SDL_Color c = ToSdl(color);

        if (radial) {
            DrawRadial(r, fill, img.fillOrigin, img.fillClockwise, c, reg);
            Flush(reg.texture);
            return;
        }

        patches.clear();
        if (sliced) {
            // Corners keep their size; if the rect is too small for them, they shrink together.
            float l = dstBorder.x, b = dstBorder.y, rr = dstBorder.z, t = dstBorder.w;
            if (l + rr > r.w && l + rr > 0.0f) {
                const float f = r.w / (l + rr);
                l *= f;
                rr *= f;
            }
            if (b + t > r.h && b + t > 0.0f) {
                const float f = r.h / (b + t);
                b *= f;
                t *= f;
            }
            const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
            const float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
            const float us[4] = {0.0f, texBorder.x / texSize.x, 1.0f - texBorder.z / texSize.x, 1.0f};
            const float vs[4] = {1.0f, 1.0f - texBorder.y / texSize.y, texBorder.w / texSize.y, 0.0f};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const ui::Rect dst{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    if (!dst.empty()) patches.push_back(Patch{dst, us[i], us[i + 1], vs[j], vs[j + 1]});
                }
        } else {
            patches.push_back(Patch{r, 0.0f, 1.0f, 1.0f, 0.0f});
        }
        if (filled) {
            ui::Rect keep = r;
            if (img.fillMethod == ui::Image::FillMethod::Horizontal) {
                keep.w = r.w * fill;
                if (img.fillOrigin == ui::Image::kOriginRight) keep.x = r.x + r.w - keep.w;
            } else {
                keep.h = r.h * fill;
                if (img.fillOrigin == ui::Image::kOriginTop) keep.y = r.y + r.h - keep.h;
            }
            std::size_t kept = 0;
            for (Patch& p : patches)
                if (ClipPatch(p, keep)) patches[kept++] = p;
            patches.resize(kept);
        }
        if (!rotating) {
            // Plain upright pieces are filled rects: SDL's software renderer fills rects in place
            // but stretches a blended texture through scratch surfaces. The centre of a rounded
            // panel is such a piece (its texture there is solid white).
            std::size_t kept = 0;
            for (const Patch& p : patches) {
                const bool solid = !reg.texture || (!img.sprite && p.u0 == p.u1 && p.vBottom == p.vTop);
                if (!solid) {
                    patches[kept++] = p;
                    continue;
                }
                const glm::vec2 tl = SnappedPx({p.dst.x, p.dst.y + p.dst.h});
                const glm::vec2 br = SnappedPx({p.dst.x + p.dst.w, p.dst.y});
                const SDL_FRect rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
                FlushPending();  // what was queued before goes under the fill
                SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
                SDL_RenderFillRectF(sdl, &rect);
                ++stats.drawCalls;
            }
            patches.resize(kept);
        }
        for (const Patch& p : patches) PatchQuad(p, c, reg);
        Flush(reg.texture, reg.opaque && c.a == 255);
    }

    /// A pie of `fill` of a full turn from the origin side, cut from the rect: the rect's edge
    /// is followed through its corners, so the shape is exact at every amount.
    void DrawRadial(const ui::Rect& r, float fill, int origin, bool clockwise, SDL_Color c,
                    const TextureRegion& reg) {
        static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        const float start = kStart[origin >= 0 && origin < 4 ? origin : 0];
        const float dir = clockwise ? -1.0f : 1.0f;
        const float sweep = fill * 360.0f;
        const glm::vec2 centre = r.center();
        auto point = [&](float degrees) {
            const float a = glm::radians(degrees);
            const glm::vec2 d{std::cos(a), std::sin(a)};
            const glm::vec2 onSquare = d / std::max(std::fabs(d.x), std::fabs(d.y));
            return centre + onSquare * 0.5f * r.size();
        };
        auto uvOf = [&](glm::vec2 p) {
            return glm::vec2(reg.U((p.x - r.x) / r.w), reg.V(1.0f - (p.y - r.y) / r.h));
        };
        auto push = [&](glm::vec2 p) { Vertex(RefToPx(p), c, uvOf(p)); };

        const int base = static_cast<int>(verts.size());
        push(centre);
        push(point(start));
        // Corners of the square lie at 45 degrees plus quarter turns.
        float first = std::fmod(clockwise ? start - 45.0f : 45.0f - start, 90.0f);
        if (first <= 0.0f) first += 90.0f;
        for (float off = first; off < sweep; off += 90.0f) push(point(start + dir * off));
        push(point(start + dir * sweep));
        const int count = static_cast<int>(verts.size()) - base;
        for (int i = 1; i + 1 < count; ++i) {
            const int idx[3] = {base, base + i, base + i + 1};
            indices.insert(indices.end(), idx, idx + 3);
        }
    }

    void DrawText(const ui::Text& text, const ui::RectTransform& rt, float alpha) {
        if (text.text.empty()) return;
        const float a = text.color.a * text.tint.a * alpha;
        if (a <= kMinAlpha) return;
        const int pixels = ClampToInt(std::round(text.fontSize * box.scale), 0, 4 * FontCache::kMaxPixels);
        if (pixels < FontCache::kMinPixels) return;
        const glm::vec2 fraction = ui::AnchorFraction(text.alignment);
        TextRasterizer::Request req;
        req.text = text.text;
        req.pixels = std::min(pixels, FontCache::kMaxPixels);
        req.bold = text.bold;
        req.baseColor = text.color;
        req.wrapWidth = text.wrap ? ClampToInt(std::floor(rt.Size().x * box.scale), 1, 1 << 20) : 0;
        req.alignX = fraction.x;
        req.lineSpacing = text.lineSpacing;
        TextEntry* e = TextFor(&text, req);
        if (!e) return;

        // The block is laid out at the canvas scale; the object's own scale stretches the texture.
        const ui::Rect r = rt.ScreenRect();
        const glm::vec2 s = rt.ScreenScale();
        const float k = static_cast<float>(req.pixels) / static_cast<float>(std::max(pixels, 1));
        glm::vec2 blockRef =
            glm::vec2(static_cast<float>(e->w), static_cast<float>(e->h)) / box.scale * s / k;
        if (text.shrinkToFit) {
            // Scaling the block down keeps one rasterisation per text change; the texture is
            // sharp enough at any size it shrinks to.
            const float fit =
                std::min({1.0f, r.w / std::max(blockRef.x, 1e-3f), r.h / std::max(blockRef.y, 1e-3f)});
            blockRef *= std::max(fit, 0.0f);
            e->drawnFit = std::max(fit, 0.0f);
        }
        const glm::vec2 bottomLeft = r.min() + (r.size() - blockRef) * fraction;
        e->drawn = ui::Rect{bottomLeft.x, bottomLeft.y, blockRef.x, blockRef.y};
        glm::vec2 topLeftPx = box.ReferenceToWindow({bottomLeft.x, bottomLeft.y + blockRef.y});
        const bool unscaled = std::fabs(s.x - 1.0f) < 1e-4f && std::fabs(s.y - 1.0f) < 1e-4f;
        if (unscaled) topLeftPx = glm::round(topLeftPx);  // texel-exact: crisp at any filtering
        SetRotation(rt, r);
        const glm::vec3 tint = glm::vec3(text.tint);
        DrawTextBlock(*e, topLeftPx, blockRef * box.scale, ToSdl(Color(tint, a)));
    }

    // ---- frame --------------------------------------------------------------------------------

    void Sweep() {
        pictures.Sweep(frame);
        for (auto it = rowBands.begin(); it != rowBands.end();)
            it = frame - it->second.lastUsed > TextureCache::kIdleFrames ? rowBands.erase(it) : std::next(it);
        for (auto it = coverages.begin(); it != coverages.end();)
            it =
                frame - it->second.lastUsed > TextureCache::kIdleFrames ? coverages.erase(it) : std::next(it);
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > TextureCache::kIdleFrames) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Render(Scene& scene, const Scene* over) {
        if (!sdl) return;
        ++frame;
        ++stats.frames;
        stats.drawCalls = 0;
        UpdateOutputSize();
        if (frameTexture) SDL_SetRenderTarget(sdl, frameTexture);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);  // opaque fills need no blending
        viewport = RefRectToPx(ui::RectTransform::CanvasRect(box.canvas));
        const Camera* camera = ScanScene(scene, true);
        const SDL_Color bg = camera ? ToSdl(camera->backgroundColor) : SDL_Color{0, 0, 0, 255};
        // Bars are black; without bars the canvas's colour is the clear colour, one fill of the
        // frame instead of two.
        const bool bars = viewport.x > 0 || viewport.y > 0 || viewport.x + viewport.w < outW ||
                          viewport.y + viewport.h < outH;
        if (bars)
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        else
            SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(sdl);
        clip = SDL_Rect{-1, -1, -1, -1};
        SetClip(viewport);
        if (bars) {
            SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRect(sdl, &viewport);
        }
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        if (camera) {
            view = camera->View();
            view.canvas = box.canvas;  // drawn on this output's canvas
            DrawSky(scene);
            DrawWorld();
        }
        DrawUi();
        if (over) {
            ScanScene(*over, false);
            DrawUi();
        }
        FlushPending();
        SDL_RenderSetClipRect(sdl, nullptr);
        if (frame % kSweepEvery == 0) Sweep();
        stats.textureUploads = pictures.uploads();
        stats.cachedTextures = pictures.size();
    }

    /// The last frame as a surface in ARGB8888 (headless: the target itself; window: a copy the
    /// caller frees). nullptr on failure.
    SDL_Surface* Capture(bool& owned) {
        owned = false;
        if (surface) return surface;
        if (!sdl) return nullptr;
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!shot) return nullptr;
        if (frameTexture) SDL_SetRenderTarget(sdl, frameTexture);
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
            SDL_FreeSurface(shot);
            return nullptr;
        }
        owned = true;
        return shot;
    }
};

Renderer::Renderer(Log& log) : impl_(std::make_unique<Impl>(&log)) {}
Renderer::Renderer() : impl_(std::make_unique<Impl>(nullptr)) {}
Renderer::~Renderer() = default;

bool Renderer::InitWindow(int width, int height, const char* title) {
    Impl& m = *impl_;
    if (m.sdl) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m.log.Error(std::string("render: no video: ") + SDL_GetError());
        return false;
    }
    m.videoStarted = true;
    // The renderer draws in painter's order and never tests depth or stencil. Without those
    // buffers a software GL drops the earlier commands of every tile an opaque layer covers whole
    // (with a depth buffer it keeps them, as they might still be needed).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(width, 1), std::max(height, 1),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) {
        m.log.Error(std::string("render: cannot open a window: ") + SDL_GetError());
        return false;
    }
    m.sdl = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!m.sdl) m.sdl = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.sdl) {
        m.log.Error(std::string("render: no renderer for the window: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m.sdl, &info) == 0)
        m.log.Info(std::string("render: window renderer ") + info.name);
    m.Setup();
    m.straightToWindow = m.mergeBatches;
    m.UpdateOutputSize();
    return true;
}

bool Renderer::InitHeadless(int width, int height) {
    Impl& m = *impl_;
    if (m.sdl) return false;
    m.surface = SDL_CreateRGBSurfaceWithFormat(0, std::clamp(width, 1, 8192), std::clamp(height, 1, 8192), 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (!m.surface) {
        m.log.Error(std::string("render: cannot make a frame surface: ") + SDL_GetError());
        return false;
    }
    m.sdl = SDL_CreateSoftwareRenderer(m.surface);
    if (!m.sdl) {
        m.log.Error(std::string("render: no software renderer: ") + SDL_GetError());
        return false;
    }
    m.Setup();
    m.UpdateOutputSize();
    return true;
}

bool Renderer::ready() const {
    return impl_->sdl != nullptr;
}
bool Renderer::headless() const {
    return impl_->surface != nullptr;
}

void Renderer::Render(Scene& scene) {
    impl_->Render(scene, nullptr);
}

void Renderer::Render(Scene& scene, const Scene* over) {
    impl_->Render(scene, over);
}

bool Renderer::PrepareTextures(const Scene& scene, double budgetSeconds) {
    Impl& r = *impl_;
    if (!r.sdl) return true;
    if (r.prepareScene != &scene) {
        r.prepareScene = &scene;
        r.prepareNext = 0;
    }
    const auto& components = scene.components();
    const std::uint64_t begin = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool uploaded = false;
    while (r.prepareNext < components.size()) {
        const Component* c = components[r.prepareNext];
        const Picture* picture = nullptr;
        if (const auto* img = dynamic_cast<const ui::Image*>(c))
            picture = img->sprite;
        else if (const auto* s = dynamic_cast<const SpriteRenderer*>(c))
            picture = s->sprite;
        if (picture && !r.pictures.Holds(*picture)) {
            // Out of time: the next call goes on from this picture.
            if (uploaded &&
                static_cast<double>(SDL_GetPerformanceCounter() - begin) / frequency >= budgetSeconds)
                return false;
            r.pictures.Region(*picture, r.frame);
            uploaded = true;
        }
        ++r.prepareNext;
    }
    return true;
}

void Renderer::ReleaseUnused() {
    Picture::TakeRetired(impl_->retired);
    impl_->pictures.Release(impl_->retired);
    for (const std::uint64_t id : impl_->retired) {
        impl_->rowBands.erase(id);
        impl_->coverages.erase(id);
    }
}

void Renderer::Present() {
    Impl& m = *impl_;
    if (!m.sdl || m.surface) return;
    if (m.frameTexture) {
        SDL_SetRenderTarget(m.sdl, nullptr);
        SDL_RenderSetClipRect(m.sdl, nullptr);
        SDL_RenderCopy(m.sdl, m.frameTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(m.sdl);
}

bool Renderer::SavePNG(const std::string& path) {
    Impl& m = *impl_;
    if (path.empty()) {
        m.log.Error("render: screenshot needs a file path");
        return false;
    }
    bool owned = false;
    SDL_Surface* shot = m.Capture(owned);
    if (!shot) {
        m.log.Error(std::string("render: cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    // Opaque RGB: the frame has no meaningful alpha, and viewers would show any as holes.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
    if (owned) SDL_FreeSurface(shot);
    const bool ok = rgb && IMG_SavePNG(rgb, path.c_str()) == 0;
    if (!ok) m.log.Error("render: cannot write screenshot " + path + ": " + SDL_GetError());
    if (rgb) SDL_FreeSurface(rgb);
    return ok;
}

std::uint32_t Renderer::ReadPixel(int x, int y) {
    Impl& m = *impl_;
    if (x < 0 || y < 0 || x >= m.outW || y >= m.outH || !m.sdl) return 0;
    Uint32 argb = 0;
    if (m.surface) {
        const auto* row =
            static_cast<const Uint8*>(m.surface->pixels) + static_cast<std::ptrdiff_t>(y) * m.surface->pitch;
        argb = reinterpret_cast<const Uint32*>(row)[x];
    } else {
        if (m.frameTexture) SDL_SetRenderTarget(m.sdl, m.frameTexture);
        const SDL_Rect one{x, y, 1, 1};
        if (SDL_RenderReadPixels(m.sdl, &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0) return 0;
    }
    return (argb << 8) | (argb >> 24);
}

glm::vec2 Renderer::WindowToReference(int px, int py) const {
    const Impl& m = *impl_;
    glm::vec2 p{static_cast<float>(px), static_cast<float>(py)};
    if (m.window) {
        // Mouse events come in window points; on a high-density screen the output has more pixels.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        if (ww > 0 && wh > 0)
            p *= glm::vec2(static_cast<float>(m.outW) / static_cast<float>(ww),
                           static_cast<float>(m.outH) / static_cast<float>(wh));
    }
    return m.box.WindowToReference(p);
}

void Renderer::OnWindowResized() {
    impl_->UpdateOutputSize();
}

int Renderer::width() const {
    return impl_->outW;
}
int Renderer::height() const {
    return impl_->outH;
}
bool Renderer::DrawnTextRect(const ui::Text& text, ui::Rect& out, float* fit) const {
    const auto it = impl_->texts.find(&text);
    if (it == impl_->texts.end() || it->second.lastUsed != impl_->frame || it->second.drawn.w <= 0.0f)
        return false;
    out = it->second.drawn;
    if (fit) *fit = it->second.drawnFit;
    return true;
}

const Letterbox& Renderer::letterbox() const {
    return impl_->box;
}
RenderStats Renderer::stats() const {
    // The texture counts as they are now: PrepareTextures and ReleaseUnused change them between frames.
    RenderStats out = impl_->stats;
    out.textureUploads = impl_->pictures.uploads();
    out.cachedTextures = impl_->pictures.size();
    return out;
}

void Renderer::SetBatching(bool on) {
    impl_->FlushPending();
    impl_->mergeBatches = on;
}

void Renderer::SetGpuShading(bool on) {
    impl_->FlushPending();
    impl_->shadeUntextured = on;
    impl_->trimClear = on;
}

void Renderer::SetFonts(std::string regularPath, std::string boldPath) {
    impl_->fonts.SetPaths(std::move(regularPath), std::move(boldPath));
    for (auto& [key, e] : impl_->texts) e.valid = false;
}

}  // namespace engine::render

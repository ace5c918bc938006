#include "engine/render/Painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {

namespace {

// Coordinates are clamped to this many pixels either way before Cairo sees them: its fixed-point
// numbers hold about +-8 million, and a shape that reaches further is far outside any picture.
constexpr double kMaxCoordinate = 1.0e6;
constexpr double kMaxStrokeWidth = 1.0e5;

double Coordinate(float v) {
    return std::clamp(static_cast<double>(v), -kMaxCoordinate, kMaxCoordinate);
}

double Channel(float v) {
    return v > 0.0f ? std::min(static_cast<double>(v), 1.0) : 0.0;  // NaN reads as 0
}

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// Straight 0xRRGGBBAA to Cairo's premultiplied native 0xAARRGGBB, rounding as Cairo does.
std::uint32_t Premultiply(std::uint32_t rgba) {
    const std::uint32_t a = rgba & 0xFFu;
    if (a == 0u) return 0u;
    auto mul = [a](std::uint32_t c) {
        const std::uint32_t t = c * a + 0x80u;
        return ((t >> 8) + t) >> 8;
    };
    if (a == 0xFFu) return (a << 24) | (rgba >> 8);
    return (a << 24) | (mul(rgba >> 24) << 16) | (mul((rgba >> 16) & 0xFFu) << 8) | mul((rgba >> 8) & 0xFFu);
}

/// 255 / a in 16.16 fixed point, so unpremultiplying needs no division.
struct Reciprocals {
    std::uint32_t of[256];
    constexpr Reciprocals() : of{} {
        for (std::uint32_t a = 1; a < 256; ++a) of[a] = (255u * 65536u + a / 2u) / a;
    }
};
constexpr Reciprocals kReciprocal{};

/// The inverse of Premultiply, to the nearest straight value.
std::uint32_t Unpremultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0u) return 0u;
    if (a == 0xFFu) return (argb << 8) | 0xFFu;
    const std::uint32_t k = kReciprocal.of[a];
    auto div = [k](std::uint32_t c) { return std::min<std::uint32_t>((c * k + 0x8000u) >> 16, 255u); };
    return (div((argb >> 16) & 0xFFu) << 24) | (div((argb >> 8) & 0xFFu) << 16) | (div(argb & 0xFFu) << 8) |
           a;
}

/// Sets the paint as Cairo's source. Gradients are made in the flipped user space, so their
/// points are picture pixels like the path's.
void SetSource(cairo_t* cr, const Paint& paint) {
    auto solid = [cr](const Color& c) {
        cairo_set_source_rgba(cr, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    };
    cairo_pattern_t* pattern = nullptr;
    switch (paint.kind()) {
        case Paint::Kind::Solid:
            return solid(paint.from());
        case Paint::Kind::Linear: {
            const glm::vec2 d = paint.end() - paint.start();
            if (!Finite(paint.start()) || !Finite(paint.end()) || !(glm::dot(d, d) > 1e-12f))
                return solid(paint.from());  // no direction: the start colour everywhere, as At() says
            pattern = cairo_pattern_create_linear(Coordinate(paint.start().x), Coordinate(paint.start().y),
                                                  Coordinate(paint.end().x), Coordinate(paint.end().y));
            break;
        }
        case Paint::Kind::Radial: {
            if (!Finite(paint.start()) || !(paint.radius() > 0.0f) || !std::isfinite(paint.radius()))
                return solid(paint.to());
            const double cx = Coordinate(paint.start().x), cy = Coordinate(paint.start().y);
            pattern = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, Coordinate(paint.radius()));
            break;
        }
    }
    const Color& a = paint.from();
    const Color& b = paint.to();
    cairo_pattern_add_color_stop_rgba(pattern, 0.0, Channel(a.r), Channel(a.g), Channel(a.b), Channel(a.a));
    cairo_pattern_add_color_stop_rgba(pattern, 1.0, Channel(b.r), Channel(b.g), Channel(b.b), Channel(b.a));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // clamped beyond both ends
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

}  // namespace

struct Painter::Cairo {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    const std::uint32_t* data = nullptr;  ///< the storage the surface was made over
    int width = 0, height = 0;
    std::vector<std::uint32_t> saved;    ///< the box's straight pixels before a call
    std::vector<std::uint32_t> scratch;  ///< a source picture, premultiplied and tinted

    ~Cairo() { Release(); }

    void Release() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
        data = nullptr;
    }

    /// A context over the picture's current storage; false when the picture is empty. Remade when
    /// the picture was resized (its storage may have moved).
    bool Attach(Picture& picture) {
        const auto pixels = picture.mutablePixels();
        if (picture.width() <= 0 || picture.height() <= 0 || pixels.empty()) return false;
        if (cr && data == pixels.data() && width == picture.width() && height == picture.height())
            return true;
        Release();
        // ARGB32 rows need no padding: the stride Cairo asks for is four bytes a pixel, which is
        // what the picture's rows are. Checked rather than assumed.
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, picture.width());
        if (stride != picture.width() * 4) return false;
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, picture.width(), picture.height(),
                                                      stride);
        cr = cairo_create(surface);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            Release();
            return false;
        }
        data = pixels.data();
        width = picture.width();
        height = picture.height();
        return true;
    }

    /// The y-up picture pixels as Cairo's user space: y = 0 is the bottom row.
    void UseImageSpace() {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1.0, 0.0, 0.0, -1.0, 0.0, static_cast<double>(height));
        cairo_set_matrix(cr, &flip);
    }

    /// Turns the box [x0, x1) x [y0, y1) (storage rows, top first) into Cairo's format, clips to
    /// it, runs `draw`, and turns it back. Pixels whose premultiplied value did not change get
    /// their exact straight value back, so a shape never disturbs what it does not cover.
    template <typename Draw>
    void InBox(Picture& picture, int x0, int y0, int x1, int y1, Draw draw) {
        const auto pixels = picture.mutablePixels();
        const auto w = static_cast<std::size_t>(x1 - x0);
        saved.resize(w * static_cast<std::size_t>(y1 - y0));
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row =
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            std::uint32_t* keep = saved.data() + static_cast<std::size_t>(y - y0) * w;
            for (int x = x0; x < x1; ++x) {
                keep[x - x0] = row[x];
                row[x] = Premultiply(row[x]);
            }
        }
        cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
        // The box holds the whole shape, so the clip changes nothing drawn; it only guarantees that
        // Cairo never blends into the pixels outside, which are still straight RGBA.
        cairo_reset_clip(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        draw();
        cairo_surface_flush(surface);
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row =
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            const std::uint32_t* keep = saved.data() + static_cast<std::size_t>(y - y0) * w;
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t now = row[x], was = keep[x - x0];
                // Clear pixels the shape missed first: they are most of any box.
                row[x] =
                    (now == 0u && (was & 0xFFu) == 0u) || now == Premultiply(was) ? was : Unpremultiply(now);
            }
        }
        picture.MarkChanged();
    }

    /// The storage box a y-up pixel box [min, max] can touch, one pixel wider for the soft edge;
    /// false when it misses the picture.
    bool BoxOf(glm::vec2 min, glm::vec2 max, int& x0, int& y0, int& x1, int& y1) const {
        const double left = std::floor(Coordinate(min.x)) - 1.0, right = std::ceil(Coordinate(max.x)) + 1.0;
        const double bottom = std::floor(Coordinate(min.y)) - 1.0, top = std::ceil(Coordinate(max.y)) + 1.0;
        x0 = static_cast<int>(std::clamp(left, 0.0, static_cast<double>(width)));
        x1 = static_cast<int>(std::clamp(right, 0.0, static_cast<double>(width)));
        y0 =
            static_cast<int>(std::clamp(static_cast<double>(height) - top, 0.0, static_cast<double>(height)));
        y1 = static_cast<int>(
            std::clamp(static_cast<double>(height) - bottom, 0.0, static_cast<double>(height)));
        return x0 < x1 && y0 < y1;
    }

    /// Fills or strokes `path` (`op` sets the rule or the line and draws the current path) with
    /// `paint` inside the storage box [x0, x1) x [y0, y1). A gradient goes through a mask: the
    /// shape's coverage is drawn in white into an A8 surface of the box, then the gradient is laid
    /// through it in one composite. Laid on directly, Cairo composites a gradient span by span
    /// through pixman's general path: measured on the 45 species, the mask takes a quarter off all
    /// the instructions spent painting them.
    template <typename Op>
    void Shape(Picture& picture, int x0, int y0, int x1, int y1, const Path& path, const Paint& paint,
               Op op) {
        InBox(picture, x0, y0, x1, y1, [&] {
            cairo_surface_t* mask = paint.kind() == Paint::Kind::Solid
                                        ? nullptr
                                        : cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
            if (!mask || cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
                if (mask) cairo_surface_destroy(mask);
                UseImageSpace();
                cairo_new_path(cr);
                AddPath(cr, path);
                SetSource(cr, paint);
                op(cr);
                return;
            }
            cairo_t* m = cairo_create(mask);
            cairo_matrix_t flip;  // image space, with the box's corner at the mask's origin
            cairo_matrix_init(&flip, 1.0, 0.0, 0.0, -1.0, -static_cast<double>(x0),
                              static_cast<double>(height - y0));
            cairo_set_matrix(m, &flip);
            AddPath(m, path);
            cairo_set_source_rgba(m, 1.0, 1.0, 1.0, 1.0);
            op(m);
            cairo_destroy(m);
            cairo_surface_flush(mask);
            UseImageSpace();
            SetSource(cr, paint);  // the gradient keeps the image space it was made in
            cairo_identity_matrix(cr);
            cairo_mask_surface(cr, mask, x0, y0);
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            cairo_surface_destroy(mask);
        });
    }

    /// Hands the path to Cairo in image space. A contour of a lone point becomes a zero-length
    /// segment, which a round-capped stroke draws as a dot. A point that is not finite is left
    /// out, with the segments that end at it: the rest of the outline still draws, as it would
    /// with the point a hair away.
    static void AddPath(cairo_t* to, const Path& path) {
        const auto& pts = path.points();
        std::size_t i = 0;
        bool started = false;  // a current point to draw on from
        bool lone = false;     // the contour so far is its first point alone
        glm::vec2 first{0.0f};
        auto dot = [&] {
            if (lone) cairo_line_to(to, Coordinate(first.x), Coordinate(first.y));
            lone = false;
        };
        auto start = [&](glm::vec2 p) {
            cairo_move_to(to, Coordinate(p.x), Coordinate(p.y));
            first = p;
            started = lone = true;
        };
        for (const Path::Verb v : path.verbs()) {
            switch (v) {
                case Path::Verb::Move:
                    dot();
                    started = false;
                    if (Finite(pts[i])) start(pts[i]);
                    ++i;
                    break;
                case Path::Verb::Line:
                    if (Finite(pts[i])) {
                        if (!started) {
                            start(pts[i]);
                        } else {
                            cairo_line_to(to, Coordinate(pts[i].x), Coordinate(pts[i].y));
                            lone = false;
                        }
                    }
                    ++i;
                    break;
                case Path::Verb::Cubic:
                    if (started && Finite(pts[i]) && Finite(pts[i + 1]) && Finite(pts[i + 2])) {
                        cairo_curve_to(to, Coordinate(pts[i].x), Coordinate(pts[i].y),
                                       Coordinate(pts[i + 1].x), Coordinate(pts[i + 1].y),
                                       Coordinate(pts[i + 2].x), Coordinate(pts[i + 2].y));
                        lone = false;
                    }
                    i += 3;
                    break;
                case Path::Verb::Close:
                    dot();
                    if (started) cairo_close_path(to);
                    break;
            }
        }
        dot();
    }
};

Painter::Painter(Picture& target) : target_(target), cairo_(std::make_unique<Cairo>()) {}

Painter::~Painter() = default;

std::uint32_t Painter::BlendOver(std::uint32_t dst, const Color& src) {
    const float sa = std::clamp(src.a, 0.0f, 1.0f);
    if (sa <= 0.0f) return dst;
    if (sa >= 1.0f) return PackRGBA(src);
    const Color d = UnpackRGBA(dst);
    const float outA = sa + d.a * (1.0f - sa);
    const glm::vec3 rgb = (glm::vec3(src) * sa + glm::vec3(d) * d.a * (1.0f - sa)) / outA;
    return PackRGBA(Color(rgb, outA));
}

void Painter::Clear(const Color& color) {
    std::fill(target_.mutablePixels().begin(), target_.mutablePixels().end(), PackRGBA(color));
    target_.MarkChanged();
}

void Painter::Fill(const Path& path, const Paint& paint) {
    if (path.empty() || !cairo_->Attach(target_)) return;
    glm::vec2 min, max;
    path.Bounds(min, max);
    int x0, y0, x1, y1;
    if (!cairo_->BoxOf(min, max, x0, y0, x1, y1)) return;
    cairo_->Shape(target_, x0, y0, x1, y1, path, paint, [](cairo_t* cr) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    });
}

void Painter::Stroke(const Path& path, float width, const Paint& paint) {
    if (!(width > 0.0f) || path.empty() || !cairo_->Attach(target_)) return;
    const double w = std::min(static_cast<double>(width), kMaxStrokeWidth);
    glm::vec2 min, max;
    path.Bounds(min, max);
    const auto reach = static_cast<float>(0.5 * w);
    int x0, y0, x1, y1;
    if (!cairo_->BoxOf(min - glm::vec2(reach), max + glm::vec2(reach), x0, y0, x1, y1)) return;
    cairo_->Shape(target_, x0, y0, x1, y1, path, paint, [w](cairo_t* cr) {
        cairo_set_line_width(cr, w);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
}

void Painter::FillRect(glm::vec2 min, glm::vec2 size, const Paint& paint) {
    Fill(Path().AddRect(min, size), paint);
}

void Painter::FillRoundedRect(glm::vec2 min, glm::vec2 size, float radius, const Paint& paint) {
    Fill(Path().AddRoundedRect(min, size, radius), paint);
}

void Painter::FillEllipse(glm::vec2 centre, glm::vec2 radii, const Paint& paint) {
    Fill(Path().AddEllipse(centre, radii), paint);
}

void Painter::FillPolygon(std::span<const glm::vec2> points, const Paint& paint) {
    Fill(Path().AddPolygon(points), paint);
}

void Painter::Line(glm::vec2 a, glm::vec2 b, float width, const Paint& paint) {
    Stroke(Path().MoveTo(a).LineTo(b), width, paint);
}

void Painter::DrawPicture(const Picture& source, glm::ivec2 at, const Color& tint) {
    if (source.width() <= 0 || source.height() <= 0 || !cairo_->Attach(target_)) return;
    // The overlap in y-up target pixels; 64-bit sums, so an offset near the int limits cannot
    // overflow.
    const long long left = std::max<long long>(at.x, 0);
    const long long right =
        std::min<long long>(static_cast<long long>(at.x) + source.width(), target_.width());
    const long long bottom = std::max<long long>(at.y, 0);
    const long long top =
        std::min<long long>(static_cast<long long>(at.y) + source.height(), target_.height());
    if (left >= right || bottom >= top) return;

    // The source, tinted and premultiplied, in a buffer of its own: it may be the target itself.
    std::vector<std::uint32_t>& src = cairo_->scratch;
    const auto pixels = source.pixels();
    src.resize(pixels.size());
    const bool plain = tint == Color(1.0f);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        src[i] = Premultiply(plain ? pixels[i] : PackRGBA(UnpackRGBA(pixels[i]) * tint));
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(src.data()), CAIRO_FORMAT_ARGB32, source.width(), source.height(),
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, source.width()));
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    const int h = target_.height();
    const auto x0 = static_cast<int>(left), x1 = static_cast<int>(right);
    const int y0 = h - static_cast<int>(top), y1 = h - static_cast<int>(bottom);
    // In storage rows the source's top row lands this far down the target.
    const long long sourceTop = static_cast<long long>(h) - (static_cast<long long>(at.y) + source.height());
    cairo_->InBox(target_, x0, y0, x1, y1, [&] {
        cairo_t* cr = cairo_->cr;
        cairo_set_source_surface(cr, image, static_cast<double>(at.x), static_cast<double>(sourceTop));
        cairo_paint(cr);
    });
    cairo_set_source_rgba(cairo_->cr, 0, 0, 0, 0);  // lets go of the scratch surface
    cairo_surface_destroy(image);
}

}  // namespace engine::render

#include "engine/render/RowBands.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

float Channel(std::uint32_t rgba, int shift) {
    return static_cast<float>((rgba >> shift) & 0xFFu);
}

}  // namespace

void RowBands::Add(float t0, float t1, bool textured, std::uint32_t c0, std::uint32_t c1, float x0,
                   float x1) {
    if (t1 <= t0 || x1 <= x0) return;
    bands_.push_back(RowBand{t0, t1, textured, c0, c1, x0, x1});
    if (!textured) rampRows_ += (t1 - t0) * (x1 - x0);
}

void RowBands::Varying(const Picture& picture, int first, int end) {
    const int w = picture.width(), h = picture.height();
    const auto px = picture.pixels();
    const auto width = static_cast<std::size_t>(w);
    // Filtering mixes each varying row into the half texel either side of it.
    const float t0 = std::max(0.0f, static_cast<float>(first) - 0.5f);
    const float t1 = std::min(static_cast<float>(h), static_cast<float>(end) + 0.5f);
    // The columns that differ from their row's ends, over the rows filtering mixes in here.
    int lo = w, hi = -1;
    const int r0 = std::max(first - 1, 0), r1 = std::min(end + 1, h);
    for (int row = r0; row < r1; ++row) {
        const std::uint32_t* line = px.data() + static_cast<std::size_t>(row) * width;
        if (line[width - 1] != line[0] || (line[0] & 0xFFu) == 0) {
            lo = 0;  // ends that differ, or clear (the upload borrows colours into those): all of it
            hi = w - 1;
            break;
        }
        for (int x = 0; x < w; ++x)
            if (line[x] != line[0]) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    }
    // A texel of margin either side, as far as filtering reaches.
    const int x0 = std::max(lo - 1, 0), x1 = std::min(hi + 2, w);
    if ((x1 - x0) * 5 >= w * 4) {  // the sides are not worth their ramps
        Add(t0, t1, true, 0u, 0u);
        return;
    }
    const float f0 = static_cast<float>(x0) / static_cast<float>(w),
                f1 = static_cast<float>(x1) / static_cast<float>(w);
    Add(t0, t1, true, 0u, 0u, f0, f1);
    // Either side the ends' colours, rows r0..r1-1, ramped between their centres as filtering does.
    for (const auto& [a, b] : {std::pair{0.0f, f0}, std::pair{f1, 1.0f}}) {
        if (b <= a) continue;
        if (t0 < static_cast<float>(r0) + 0.5f)
            Add(t0, static_cast<float>(r0) + 0.5f, false, ends_[static_cast<std::size_t>(r0)],
                ends_[static_cast<std::size_t>(r0)], a, b);
        Ramps(ends_, r0, r1, a, b);
        if (t1 > static_cast<float>(r1) - 0.5f)
            Add(static_cast<float>(r1) - 0.5f, t1, false, ends_[static_cast<std::size_t>(r1 - 1)],
                ends_[static_cast<std::size_t>(r1 - 1)], a, b);
    }
}

void RowBands::Ramps(const std::vector<std::uint32_t>& colours, int first, int end, float x0, float x1) {
    // Greedy: each ramp reaches as far as every row between its ends stays within the tolerance.
    auto fits = [&](int a, int b) {
        const std::uint32_t ca = colours[static_cast<std::size_t>(a)],
                            cb = colours[static_cast<std::size_t>(b)];
        for (int j = a + 1; j < b; ++j) {
            const float f = static_cast<float>(j - a) / static_cast<float>(b - a);
            const std::uint32_t cj = colours[static_cast<std::size_t>(j)];
            for (int shift = 0; shift < 32; shift += 8) {
                const float want = Channel(ca, shift) + (Channel(cb, shift) - Channel(ca, shift)) * f;
                if (std::fabs(Channel(cj, shift) - want) > kTolerance) return false;
            }
        }
        return true;
    };
    for (int a = first; a + 1 < end;) {
        int b = a + 1;
        while (b + 1 < end && fits(a, b + 1)) ++b;
        Add(static_cast<float>(a) + 0.5f, static_cast<float>(b) + 0.5f, false,
            colours[static_cast<std::size_t>(a)], colours[static_cast<std::size_t>(b)], x0, x1);
        a = b;
    }
}

void RowBands::Build(const Picture& picture) {
    bands_.clear();
    rampRows_ = 0.0f;
    pictureId = picture.id();
    revision = picture.revision();
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return;
    const auto px = picture.pixels();
    const auto width = static_cast<std::size_t>(w);
    rowColour_.assign(static_cast<std::size_t>(h), 0u);
    ends_.assign(static_cast<std::size_t>(h), 0u);
    uniform_.assign(static_cast<std::size_t>(h), 0u);
    for (std::size_t row = 0; row < static_cast<std::size_t>(h); ++row) {
        const std::uint32_t first = px[row * width];
        bool same = true;
        for (std::size_t x = 1; x < width && same; ++x) same = px[row * width + x] == first;
        uniform_[row] = same ? 1 : 0;
        ends_[row] = first;
        rowColour_[row] = same ? first : 0u;
    }
    // A fully transparent row takes the colour of the row above, else below, with no alpha: the
    // texture's upload does the same, so that filtering towards it fades the colour out instead
    // of darkening it.
    for (std::size_t row = 0; row < static_cast<std::size_t>(h); ++row) {
        if (!uniform_[row] || (rowColour_[row] & 0xFFu) != 0) continue;
        std::uint32_t borrowed = 0;
        if (row > 0 && (px[(row - 1) * width] & 0xFFu) != 0 && uniform_[row - 1])
            borrowed = px[(row - 1) * width];
        else if (row + 1 < static_cast<std::size_t>(h) && uniform_[row + 1] &&
                 (px[(row + 1) * width] & 0xFFu) != 0)
            borrowed = px[(row + 1) * width];
        rowColour_[row] = borrowed & 0xFFFFFF00u;
    }
    const float height = static_cast<float>(h);
    for (int r = 0; r < h;) {
        int end = r;
        const bool same = uniform_[static_cast<std::size_t>(r)] != 0;
        while (end < h && (uniform_[static_cast<std::size_t>(end)] != 0) == same) ++end;
        if (!same) {
            Varying(picture, r, end);
        } else {
            const std::uint32_t top = rowColour_[static_cast<std::size_t>(r)];
            const std::uint32_t bottom = rowColour_[static_cast<std::size_t>(end - 1)];
            if (r == 0) Add(0.0f, 0.5f, false, top, top);  // clamped at the edge
            Ramps(rowColour_, r, end, 0.0f, 1.0f);
            if (end == h) Add(height - 0.5f, height, false, bottom, bottom);
        }
        r = end;
    }
}

}  // namespace engine::render

#include "engine/render/Coverage.h"

#include <algorithm>

namespace engine::render {

namespace {

/// Joins the two neighbouring runs with the narrowest gap between them.
void JoinNarrowest(Coverage::Part* runs, int& n) {
    int best = 0;
    for (int i = 1; i + 1 < n; ++i)
        if (runs[i + 1].x0 - runs[i].x1 < runs[best + 1].x0 - runs[best].x1) best = i;
    runs[best].x1 = runs[best + 1].x1;
    for (int i = best + 1; i + 1 < n; ++i) runs[i] = runs[i + 1];
    --n;
}

}  // namespace

Coverage Coverage::Of(const Picture& picture, std::vector<int>& columns) {
    Coverage c;
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return c;
    // Per column: the first and last row with any alpha (h and -1 when clear).
    columns.assign(2 * static_cast<std::size_t>(w), 0);
    for (int x = 0; x < w; ++x) {
        columns[2 * static_cast<std::size_t>(x)] = h;
        columns[2 * static_cast<std::size_t>(x) + 1] = -1;
    }
    const auto px = picture.pixels();
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            if ((px[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x)] &
                 0xFFu) != 0) {
                int& first = columns[2 * static_cast<std::size_t>(x)];
                int& last = columns[2 * static_cast<std::size_t>(x) + 1];
                first = std::min(first, row);
                last = std::max(last, row);
            }
    auto shows = [&](int x) { return columns[2 * static_cast<std::size_t>(x) + 1] >= 0; };
    // Runs of columns that show, as [x0, x1) before the margin; one spare slot, joined at once.
    Part runs[kMaxParts + 1];
    int n = 0;
    for (int x = 0; x < w;) {
        if (!shows(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < w && shows(end)) ++end;
        if (n > 0 && x - runs[n - 1].x1 < kMinGap) {
            runs[n - 1].x1 = end;
        } else {
            runs[n++] = Part{x, 0, end, 0};
            if (n > kMaxParts) JoinNarrowest(runs, n);
        }
        x = end;
    }
    long long area = 0;
    for (int i = 0; i < n; ++i) {
        Part p = runs[i];
        int first = h, last = -1;
        for (int x = p.x0; x < p.x1; ++x) {
            first = std::min(first, columns[2 * static_cast<std::size_t>(x)]);
            last = std::max(last, columns[2 * static_cast<std::size_t>(x) + 1]);
        }
        // A texel of margin all round: filtering reaches half a texel past each one that shows.
        p.x0 = std::max(p.x0 - 1, 0);
        p.x1 = std::min(p.x1 + 1, w);
        p.y0 = std::max(first - 1, 0);
        p.y1 = std::min(last + 2, h);
        c.parts[c.count++] = p;
        area += static_cast<long long>(p.x1 - p.x0) * (p.y1 - p.y0);
    }
    // Parts that leave little out are not worth their extra quads.
    if (c.count > 0 && area * 10 >= static_cast<long long>(w) * h * 9) {
        c.count = 1;
        c.parts[0] = Part{0, 0, w, h};
        c.whole = true;
    }
    return c;
}

}  // namespace engine::render

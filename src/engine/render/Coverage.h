#pragma once
// Where a picture is not fully transparent, as a few rectangles of texels. A sprite drawn only over
// these changes exactly the pixels it changed drawn whole: a texel of alpha 0 blends to nothing, and
// each rectangle keeps a texel of margin, as far as linear filtering reaches from a texel that
// shows. A software GL shades every pixel a quad covers, so a strip of islands with sea between
// them costs what the islands cover, not the whole strip.

#include <cstdint>
#include <vector>

#include "engine/render/Picture.h"

namespace engine::render {

struct Coverage {
    static constexpr int kMaxParts = 4;
    /// Columns of gap narrower than this join the parts either side: a quad more costs more than
    /// a few clear columns.
    static constexpr int kMinGap = 8;
    struct Part {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< texels, top-left origin, x1 and y1 past the end
    };
    int count = 0;  ///< 0: nothing shows
    Part parts[kMaxParts];
    bool whole = false;  ///< one part, the whole picture (nothing worth leaving out)

    /// Reads `picture`; `columns` is scratch storage kept by the caller (no allocation once large
    /// enough).
    static Coverage Of(const Picture& picture, std::vector<int>& columns);
};

}  // namespace engine::render

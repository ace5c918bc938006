#pragma once
// A picture read as horizontal bands, so that a renderer can draw most of a large gradient without
// sampling a texture. A run of rows that are each one colour becomes colour ramps between row
// centres, which is what linear filtering of those rows gives; only rows that vary across (a sun
// on a sky) stay textured, and of those only the columns that differ from the row's ends (the
// sun's), with ramps of the ends' colours either side. Bands of one height do not overlap. A software GL
// shades an untextured triangle with interpolated colours several times faster than a textured one (llvmpipe,
// a whole 1080 x 1920 layer: about 1.5 ms against 9 ms sampled nearest and 13 ms linear), and the sea and the
// sky are most of a frame.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Picture.h"

namespace engine::render {

struct RowBand {
    float t0 = 0.0f, t1 = 0.0f;    ///< texel rows down from the picture's top edge, t0 < t1
    bool textured = false;         ///< sample the picture here; else a ramp from c0 at t0 to c1 at t1
    std::uint32_t c0 = 0, c1 = 0;  ///< 0xRRGGBBAA
    float x0 = 0.0f, x1 = 1.0f;    ///< the part of the width it covers, 0..1 from the left
};

class RowBands {
public:
    /// Largest difference, in 8-bit steps per channel, between a row and the ramp that stands for it.
    static constexpr float kTolerance = 1.0f;

    /// Reads `picture`. The bands cover 0..height() without gap or overlap, top first. Keeps its
    /// storage, so reading a picture of the same height again does not allocate.
    void Build(const Picture& picture);
    std::span<const RowBand> bands() const { return bands_; }
    /// Texel rows covered by ramps (0 when every row varies across, or for an empty picture).
    float rampRows() const { return rampRows_; }

    std::uint64_t pictureId = 0;  ///< what was read, for a cache
    std::uint32_t revision = 0;
    std::int64_t lastUsed = 0;

private:
    /// Ramps over the centres of rows first..end-1 of `colours`, across x0..x1 of the width.
    void Ramps(const std::vector<std::uint32_t>& colours, int first, int end, float x0, float x1);
    void Add(float t0, float t1, bool textured, std::uint32_t c0, std::uint32_t c1, float x0 = 0.0f,
             float x1 = 1.0f);
    /// A run of rows first..end-1 that vary: textured where they differ from their ends.
    void Varying(const Picture& picture, int first, int end);

    std::vector<RowBand> bands_;
    std::vector<std::uint32_t> rowColour_;  ///< of each uniform row, 0 for one that varies
    std::vector<std::uint32_t> ends_;       ///< each row's first pixel
    std::vector<std::uint8_t> uniform_;
    float rampRows_ = 0.0f;
};

}  // namespace engine::render

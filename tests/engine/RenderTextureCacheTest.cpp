/*
 * Drives a texture cache through a small software renderer and checks where it places pictures and
 * which texels it writes there. The fixture hands the cache a renderer that draws into a 64 x 64
 * surface; a region the cache returns is then copied onto that surface and compared as plain
 * numbers. One test covers the layout of a shared page: the gap between pictures, the repeated
 * edges and the picture too large for it. The other follows one picture through repaint, resize
 * and release, watching its position and the upload count.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Painter.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace engine::render;

/// A texture cache on SDL's software renderer, told to pack pictures as it does for a GPU renderer,
/// with the frame read back through rectangle copies (texel for texel, no filtering).
class RenderTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(sdl_, nullptr);
        cache_.Attach(sdl_, false);
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The cache is cleared
    // while the renderer still lives, because SDL_DestroyRenderer destroys the textures made from
    // it; the surface goes last, as the renderer draws into it.
    void TearDown() override {
        cache_.Clear();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (target_) SDL_FreeSurface(target_);
    }
    static Picture Quarters(int w, int h, std::uint32_t a, std::uint32_t b) {
        Picture p("quarters", w, h);
        Painter(p).Clear(Rgba(a));
        // Only the quarter at the picture's origin gets the second colour, 4 x 3 texels of an 8 x
        // 6 picture, so a flipped or shifted copy compares unequal.
        Painter(p).FillRect({0, 0}, {static_cast<float>(w) / 2, static_cast<float>(h) / 2}, Rgba(b));
        return p;
    }
    /// The texels of `r` widened by `rim` on every side, copied to the target's top-left corner;
    /// each as 0xRRGGBBAA, row by row from the top.
    std::vector<std::uint32_t> Read(const TextureRegion& r, int rim) {
        int tw = 0, th = 0;
        SDL_QueryTexture(r.texture, nullptr, nullptr, &tw, &th);
        const int x0 = static_cast<int>(r.u0 * static_cast<float>(tw)) - rim;
        const int y0 = static_cast<int>(r.v0 * static_cast<float>(th)) - rim;
        const int w = static_cast<int>(r.u1 * static_cast<float>(tw)) + rim - x0;
        const int h = static_cast<int>(r.v1 * static_cast<float>(th)) + rim - y0;
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
        SDL_RenderClear(sdl_);
        // Without blending the copy carries colour and alpha over unchanged; blending is switched
        // back on after the copy, since the texture belongs to the cache.
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect src{x0, y0, w, h}, dst{0, 0, w, h};
        SDL_RenderCopy(sdl_, r.texture, &src, &dst);
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        // SDL may queue draw commands, so the surface's pixels are current only after the flush.
        SDL_RenderFlush(sdl_);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pitch counts bytes and may exceed the row's width, so the row is found by
                // bytes before it is read as 32-bit texels.
                const auto* row = static_cast<const Uint8*>(target_->pixels) + y * target_->pitch;
                const Uint32 argb = reinterpret_cast<const Uint32*>(row)[x];
                // Moves alpha from the top byte to the bottom: opaque red 0xFFFF0000 becomes
                // 0xFF000000 | 0xFF = 0xFF0000FF.
                out.push_back((argb << 8) | (argb >> 24));
            }
        return out;
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    TextureCache cache_;
};

TEST_F(RenderTextureCacheTest, SmallPicturesShareAPageWithTheirEdgesRepeatedAround) {
    const Picture a = Quarters(8, 6, 0xFF0000FFu, 0x00FF00FFu), b = Quarters(10, 4, 0x0000FFFFu, 0xFFFFFFFFu);
    // One texel wider than the atlas takes, so it must get a texture of its own, spanned from 0 to
    // 1.
    Picture big("big", TextureCache::kAtlasMaxSide + 1, 4);
    const TextureRegion ra = cache_.Region(a, 1), rb = cache_.Region(b, 1), rbig = cache_.Region(big, 1);
    ASSERT_TRUE(ra.texture && rb.texture && rbig.texture);
    EXPECT_TRUE(ra.atlas && rb.atlas && !rbig.atlas);
    EXPECT_EQ(ra.texture, rb.texture);
    EXPECT_EQ(cache_.atlasPages(), 1);
    EXPECT_TRUE(ra.opaque);
    EXPECT_EQ(rbig.u0, 0.0f);
    EXPECT_EQ(rbig.u1, 1.0f);
    // Apart by at least both rims.
    const float side = TextureCache::kAtlasPageSide, pad = 2.0f * TextureCache::kAtlasPadding / side;
    // A gap on one side along one axis is enough to keep two rectangles apart, so one of the four
    // comparisons has to hold.
    EXPECT_TRUE(ra.u1 + pad <= rb.u0 || rb.u1 + pad <= ra.u0 || ra.v1 + pad <= rb.v0 || rb.v1 + pad <= ra.v0);
    EXPECT_FLOAT_EQ((ra.u1 - ra.u0) * side, 8.0f);
    EXPECT_FLOAT_EQ((ra.v1 - ra.v0) * side, 6.0f);

    // The picture texel for texel, and its rim repeats the nearest edge texel.
    const int rim = TextureCache::kAtlasPadding, w = 8 + 2 * rim;
    const std::vector<std::uint32_t> texels = Read(ra, rim);
    // A wrong size ends the test here, before the loop indexes past the end.
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(w * (6 + 2 * rim)));
    for (int y = 0; y < 6 + 2 * rim; ++y)
        for (int x = 0; x < w; ++x) {
            // Clamping maps rim texels to the nearest edge: column 0 gives -rim, so 0, and the
            // last column gives 7 + rim, so 7. Rows are flipped: y = rim is the picture's top row,
            // 5.
            const int px = std::clamp(x - rim, 0, 7),
                      py = 5 - std::clamp(y - rim, 0, 5);  // y up in the picture
            EXPECT_EQ(texels[static_cast<std::size_t>(y * w + x)], a.At(px, py)) << x << "," << y;
        }
}

TEST_F(RenderTextureCacheTest, ChangedPicturesStayPutResizedOnesMoveReleasedSlotsAreTakenAgain) {
    Picture a = Quarters(8, 8, 0xFF0000FFu, 0x00FF00FFu);
    const TextureRegion first = cache_.Region(a, 1);
    // Taken after the first upload, so the later checks count from here.
    const int uploads = cache_.uploads();
    EXPECT_EQ(cache_.Region(a, 2).u0, first.u0);
    EXPECT_EQ(cache_.uploads(), uploads) << "unchanged: not written again";

    Painter(a).Clear(Rgba(0x0000FFFFu));
    a.MarkChanged();
    const TextureRegion changed = cache_.Region(a, 3);
    EXPECT_EQ(changed.u0, first.u0);
    EXPECT_EQ(changed.v0, first.v0);
    EXPECT_EQ(cache_.uploads(), uploads + 1);
    EXPECT_EQ(Read(changed, 0).front(), 0x0000FFFFu);

    a.Resize(16, 16);
    // No MarkChanged call follows this paint; after the resize Region must deliver the new texels
    // without one.
    Painter(a).Clear(Rgba(0xFFFFFFFFu));
    const TextureRegion moved = cache_.Region(a, 4);
    EXPECT_FALSE(moved.u0 == first.u0 && moved.v0 == first.v0);
    EXPECT_EQ(Read(moved, 0).back(), 0xFFFFFFFFu);

    // The 8 x 8 slot went free with the resize; a picture of that size takes it.
    const Picture b = Quarters(8, 8, 0x00FF00FFu, 0x00FF00FFu);
    const TextureRegion reused = cache_.Region(b, 5);
    EXPECT_EQ(reused.u0, first.u0);
    EXPECT_EQ(reused.v0, first.v0);
    EXPECT_EQ(Read(reused, 0).front(), 0x00FF00FFu);
    EXPECT_EQ(cache_.size(), 2);
    cache_.Release({a.id(), b.id()});
    EXPECT_EQ(cache_.size(), 0);
    EXPECT_FALSE(cache_.Holds(b));
}

}  // namespace

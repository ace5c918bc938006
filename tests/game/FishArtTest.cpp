/*
 * Checks the drawn fish and particle pictures by their pixels, both alone and against the
 * colliders that go with them. The shipped recipe book is loaded once, and the fish tests share
 * one set of art drawn from it, so no test may change that set. Collider shapes are in local units
 * with 0 at the picture's centre; PixelOf turns such a point into a pixel, which is how a shape is
 * laid over a picture. Expected levels come from the asset table, and hashes stand in for whole
 * pictures where drawings are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace {

using engine::render::Picture;
using scenes::art::ColliderShape;
using scenes::art::SpeciesArt;

// Alpha is the lowest byte of a pixel; the three bytes above it hold the colour.
float AlphaAt(const Picture& p, int x, int y) {
    return static_cast<float>(p.At(x, y) & 0xFFu) / 255.0f;
}

// The size goes in before the pixels, so the same pixel data laid out at another width gives
// another hash. Values are taken apart by shifting, low byte first, so the result doesn't depend
// on the machine's byte order. The name isn't hashed.
std::uint64_t Hash(const Picture& p) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over size and pixels
    auto mix = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint32_t>(p.width()));
    mix(static_cast<std::uint32_t>(p.height()));
    for (std::uint32_t px : p.pixels()) mix(px);
    return h;
}

/// True when every pixel within `inset` of the picture's edge is fully transparent.
bool BorderIsClear(const Picture& p, int inset) {
    // A picture with no pixels passes too, so the result means something only next to a size
    // check.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const bool edge = x < inset || y < inset || x >= p.width() - inset || y >= p.height() - inset;
            if (edge && (p.At(x, y) & 0xFFu) != 0u) return false;
        }
    return true;
}

/// Local units (0 at the picture's centre) to the picture's pixel.
glm::ivec2 PixelOf(const SpeciesArt& art, glm::vec2 local) {
    // In a picture 256 pixels wide, local x 0 gives 0.5 * 256 = column 128. y isn't flipped, so
    // row 0 is the lowest local y. floor sends a point just outside the left edge to -1, where a
    // plain cast would give column 0.
    const glm::vec2 px =
        (local / art.worldSize + 0.5f) * glm::vec2(art.picture.width(), art.picture.height());
    return {static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y))};
}

// Points on the outline count as inside. For a capsule the nearest point of its middle segment is
// found first: a size of 4 by 2 gives r = 1 and half = 1, so a point 1.9 along the axis clamps to
// 1 and lies 0.9 away, inside.
bool Contains(const ColliderShape& s, glm::vec2 p) {
    const glm::vec2 d = p - s.centre;
    switch (s.kind) {
        case ColliderShape::Circle:
            return glm::length(d) <= s.radius;
        case ColliderShape::Box:
            return std::fabs(d.x) <= 0.5f * s.size.x && std::fabs(d.y) <= 0.5f * s.size.y;
        case ColliderShape::Capsule: {
            const float r = 0.5f * std::min(s.size.x, s.size.y);
            const float half = 0.5f * std::max(s.size.x, s.size.y) - r;
            // `horizontal` picks the axis while r and half come from the shorter and longer side,
            // so the flag has to agree with the longer side of `size`.
            const glm::vec2 axis = s.horizontal ? glm::vec2(1, 0) : glm::vec2(0, 1);
            const float t = std::clamp(glm::dot(d, axis), -half, half);
            return glm::length(d - axis * t) <= r;
        }
    }
    return false;
}

/// The box a shape fills, as (min, max) in local units.
void Extent(const ColliderShape& s, glm::vec2& min, glm::vec2& max) {
    const glm::vec2 half = s.kind == ColliderShape::Circle ? glm::vec2(s.radius) : 0.5f * s.size;
    min = s.centre - half;
    max = s.centre + half;
}

/// Share of the shape's area (sampled on a grid) where the picture is nearly opaque.
float OpaqueShareInside(const SpeciesArt& art, const ColliderShape& s, const Picture& picture) {
    // Samples 41 by 41 points of the shape's box, edges included, and counts those within the
    // shape. `picture` must have the size of the fish's own, as PixelOf works from `art`. A shape
    // that no sample hits gives 0 and so fails any minimum above it.
    glm::vec2 min, max;
    Extent(s, min, max);
    int inside = 0, opaque = 0;
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 40; ++i) {
            const glm::vec2 p = glm::mix(min, max, glm::vec2(i, j) / 40.0f);
            if (!Contains(s, p)) continue;
            ++inside;
            const glm::ivec2 px = PixelOf(art, p);
            if (AlphaAt(picture, px.x, px.y) > 0.6f) ++opaque;
        }
    return inside == 0 ? 0.0f : static_cast<float>(opaque) / static_cast<float>(inside);
}

/// The catalogue's level of every species number, read from the shipped rows.
std::map<int, int> CatalogueLevels() {
    // A row holds name, level and species number, split at tabs; one with fewer fields is skipped.
    // A missing file gives an empty map and a repeated number replaces the earlier entry, so the
    // caller has to check the count.
    std::ifstream in(std::string(SALTLINE_ASSET_DIR) + "/FishData.tsv");
    std::map<int, int> levels;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string name, level, number;
        if (std::getline(row, name, '\t') && std::getline(row, level, '\t') &&
            std::getline(row, number, '\t'))
            levels[std::stoi(number)] = std::stoi(level);
    }
    return levels;
}

/// The shipped recipe book, read once.
const scenes::art::FishRecipeBook& Book() {
    static const scenes::art::FishRecipeBook book = [] {
        engine::Log log;
        log.SetEcho(false);
        return scenes::art::FishRecipeBook::LoadFromAssets(SALTLINE_ASSET_DIR, log);
    }();
    return book;
}

class FishArt : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The art is static because each TEST_F gets a new
    // fixture object, which would otherwise have to draw all of it again.
    static void SetUpTestSuite() { art_ = new std::vector<SpeciesArt>(scenes::art::MakeSpeciesArt(Book())); }
    static void TearDownTestSuite() {
        delete art_;
        art_ = nullptr;
    }
    static const std::vector<SpeciesArt>& Art() { return *art_; }
    static std::vector<SpeciesArt>* art_;
};
std::vector<SpeciesArt>* FishArt::art_ = nullptr;

TEST_F(FishArt, OneEntryPerSpeciesInCatalogueOrder) {
    ASSERT_EQ(Art().size(), 45u);
    const std::map<int, int> catalogue = CatalogueLevels();
    ASSERT_EQ(catalogue.size(), 45u);
    // With 45 entries in the map, at() succeeding for 0 to 44 also shows that the species numbers
    // have no gap; a missing one would throw.
    for (int i = 0; i < 45; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scenes::art::SpeciesLevel(i), catalogue.at(i));
        EXPECT_EQ(Art()[static_cast<std::size_t>(i)].picture.name, scenes::art::SpeciesIdentifier(i));
    }
    EXPECT_EQ(scenes::art::SpeciesIdentifier(0), "FISH_LV1_001");
    EXPECT_EQ(scenes::art::SpeciesIdentifier(25), "FISH_LV2_012");
    EXPECT_EQ(scenes::art::SpeciesIdentifier(44), "FISH_LV6_001");
}

TEST(FishRecipeBook, NumbersOutsideTheCatalogueAreRefused) {
    // Covers one step past each end as well as INT_MIN, which is written as a difference because
    // 2147483648 alone doesn't fit in an int.
    for (int bad : {-1, 45, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(scenes::art::SpeciesLevel(bad), 0);
        EXPECT_EQ(scenes::art::SpeciesIdentifier(bad), "");
        // Compares addresses, so a bad number must give the one shared recipe, and the next line
        // rules out that it was clamped to species 0.
        EXPECT_EQ(&Book().Recipe(bad), &Book().Recipe(-1));  // the placeholder
        EXPECT_NE(&Book().Recipe(bad), &Book().Recipe(0));
        EXPECT_TRUE(Book().IsFallback(bad));
    }
}

TEST_F(FishArt, EveryPictureHasABodyAndAClearBorder) {
    for (const SpeciesArt& a : Art()) {
        SCOPED_TRACE(a.picture.name);
        const Picture& p = a.picture;
        ASSERT_GT(p.width(), 16);
        ASSERT_GT(p.height(), 8);
        EXPECT_GE(p.width(), 128);  // crisp at a few hundred screen pixels
        EXPECT_LE(p.width(), 1400);
        int opaque = 0, visible = 0;
        for (std::uint32_t px : p.pixels()) {
            opaque += (px & 0xFFu) == 255u;
            visible += (px & 0xFFu) >= 128u;
        }
        EXPECT_GT(opaque, p.width() + p.height()) << "not even an opaque outline";
        EXPECT_GT(visible, p.width() * p.height() / 8) << "too little of the picture shows the fish";
        EXPECT_TRUE(BorderIsClear(p, 2));
        // Picture and world size share one aspect ratio, so a pixel is as wide as it is high in
        // the world and the fish isn't stretched.
        EXPECT_FLOAT_EQ(a.worldSize.x / a.worldSize.y, static_cast<float>(p.width()) / p.height());
    }
}

TEST_F(FishArt, BodyColliderFitsThePictureAndHoldsItsCentre) {
    for (const SpeciesArt& a : Art()) {
        SCOPED_TRACE(a.picture.name);
        glm::vec2 min, max;
        Extent(a.body, min, max);
        EXPECT_GE(min.x, -0.5f * a.worldSize.x);
        EXPECT_GE(min.y, -0.5f * a.worldSize.y);
        EXPECT_LE(max.x, 0.5f * a.worldSize.x);
        EXPECT_LE(max.y, 0.5f * a.worldSize.y);
        EXPECT_TRUE(Contains(a.body, {0.0f, 0.0f}));
        const glm::ivec2 centre = PixelOf(a, {0.0f, 0.0f});
        EXPECT_GT(AlphaAt(a.picture, centre.x, centre.y), 0.6f) << "the picture's centre is not on the fish";
        // Fits: the shape lies on the fish, and covers a good part of the body's length.
        EXPECT_GT(OpaqueShareInside(a, a.body, a.picture), 0.85f);
        EXPECT_GT(max.x - min.x, 0.3f * a.worldSize.x);
        // Contains reads `radius` for circles only, but this asks for one above zero whatever the
        // body's kind.
        EXPECT_GT(a.body.radius, 0.0f);
    }
}

TEST_F(FishArt, ShieldsSitInFrontOfTheHeadOfDeepSpeciesOnly) {
    int shields = 0;
    for (int i = 0; i < 45; ++i) {
        const SpeciesArt& a = Art()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(a.picture.name);
        if (!a.hasShield) {
            EXPECT_EQ(a.shieldPicture.width(), 0);
            continue;
        }
        ++shields;
        EXPECT_GE(scenes::art::SpeciesLevel(i), 3);
        glm::vec2 bodyMin, bodyMax, min, max;
        Extent(a.body, bodyMin, bodyMax);
        Extent(a.shield, min, max);
        EXPECT_GT(a.shield.centre.x, a.body.centre.x);
        EXPECT_GT(max.x, bodyMax.x) << "the shield must meet a harpoon before the body does";
        EXPECT_GE(min.x, -0.5f * a.worldSize.x);
        EXPECT_LE(max.x, 0.5f * a.worldSize.x);
        EXPECT_GE(min.y, -0.5f * a.worldSize.y);
        EXPECT_LE(max.y, 0.5f * a.worldSize.y);
        // Its picture overlays the fish's one for one, with the plate where its collider is.
        EXPECT_EQ(a.shieldPicture.width(), a.picture.width());
        EXPECT_EQ(a.shieldPicture.height(), a.picture.height());
        EXPECT_TRUE(BorderIsClear(a.shieldPicture, 2));
        const glm::ivec2 at = PixelOf(a, a.shield.centre);
        EXPECT_GT(AlphaAt(a.shieldPicture, at.x, at.y) + AlphaAt(a.picture, at.x, at.y), 0.3f);
        // Looks 30% of the body's length behind its centre, on the picture's middle row. The head
        // is at the larger x, so the plate must be fully transparent there.
        EXPECT_EQ(AlphaAt(a.shieldPicture, PixelOf(a, {a.body.centre.x - 0.3f * a.body.size.x, 0.0f}).x,
                          PixelOf(a, {0.0f, 0.0f}).y),
                  0.0f)
            << "the plate covers only the head";
    }
    // Without a minimum, art with no shields at all would pass the loop.
    EXPECT_GE(shields, 3);
}

TEST_F(FishArt, ShieldsAreSolidPlatesAndLightInTheirOwnShape) {
    for (const SpeciesArt& a : Art()) {
        if (!a.hasShield) {
            EXPECT_EQ(a.shieldFlash.width(), 0);
            continue;
        }
        SCOPED_TRACE(a.picture.name);
        // Seen from across the sea before a shot: most of the plate is near-opaque, not a tint.
        int drawn = 0, solid = 0;
        for (std::uint32_t px : a.shieldPicture.pixels()) {
            const std::uint32_t alpha = px & 0xFFu;
            // Nearly invisible pixels, alpha 8 or less, are left out of the total so that they
            // can't pull the solid share down. 153 is 0.6 * 255.
            drawn += alpha > 8u ? 1 : 0;
            solid += alpha >= 153u ? 1 : 0;  // 60 %
        }
        ASSERT_GT(drawn, 0);
        EXPECT_GE(static_cast<float>(solid), 0.8f * static_cast<float>(drawn))
            << solid << " of " << drawn << " plate pixels are solid";
        // The hit's glint: the plate's own outline in white, pixel for pixel.
        ASSERT_EQ(a.shieldFlash.width(), a.shieldPicture.width());
        ASSERT_EQ(a.shieldFlash.height(), a.shieldPicture.height());
        const auto plate = a.shieldPicture.pixels(), glint = a.shieldFlash.pixels();
        for (std::size_t i = 0; i < plate.size(); ++i) {
            ASSERT_EQ(glint[i] & 0xFFu, plate[i] & 0xFFu) << "pixel " << i;
            // OR-ing in the alpha byte leaves the three colour bytes to decide, and all ones means
            // white. Where the plate is fully transparent the glint's colour isn't checked.
            if ((plate[i] & 0xFFu) != 0u) {
                ASSERT_EQ(glint[i] | 0xFFu, 0xFFFFFFFFu) << "pixel " << i;
            }
        }
    }
}

TEST_F(FishArt, SizesGrowByLevel) {
    std::map<int, std::vector<float>> lengths;
    for (int i = 0; i < 45; ++i)
        lengths[scenes::art::SpeciesLevel(i)].push_back(Art()[static_cast<std::size_t>(i)].worldSize.x);
    ASSERT_EQ(lengths.size(), 6u);
    float lastMean = 0.0f, lastMin = 0.0f, largestBelow6 = 0.0f;
    // The map runs in rising level order, so each level is compared with the one before it. Only
    // the mean and the shortest length have to rise: a long species may outgrow a short one of the
    // next level, except at level 6, which is held against the longest of all the others.
    for (auto& [level, values] : lengths) {
        SCOPED_TRACE(level);
        float sum = 0.0f;
        for (float v : values) sum += v;
        const float mean = sum / static_cast<float>(values.size());
        const float min = *std::min_element(values.begin(), values.end());
        EXPECT_GT(mean, lastMean);
        EXPECT_GT(min, lastMin);
        lastMean = mean;
        lastMin = min;
        if (level < 6)
            largestBelow6 = std::max(largestBelow6, *std::max_element(values.begin(), values.end()));
    }
    for (float v : lengths[1]) EXPECT_LT(v, 1.4f);
    EXPECT_GT(lengths[6][0], 1.8f * largestBelow6) << "the level-6 species must dwarf the rest";
}

TEST_F(FishArt, SilhouetteIsBlackWhereTheFishIsOpaque) {
    for (const SpeciesArt& a : Art()) {
        SCOPED_TRACE(a.picture.name);
        const Picture s = scenes::art::MakeFishSilhouette(a);
        ASSERT_EQ(s.width(), a.picture.width());
        ASSERT_EQ(s.height(), a.picture.height());
        EXPECT_EQ(s.name, a.picture.name + "_silhouette");
        EXPECT_NE(s.id(), a.picture.id());
        for (std::size_t i = 0; i < s.pixels().size(); ++i) {
            const std::uint32_t fish = a.picture.pixels()[i];
            const std::uint32_t dark = s.pixels()[i];
            // Equal alpha keeps the fish's soft edges, so the silhouette has exactly its outline.
            // The mask on the next line takes the three colour bytes, which are 0 for black.
            ASSERT_EQ(dark & 0xFFu, fish & 0xFFu) << "pixel " << i;
            ASSERT_EQ(dark & 0xFFFFFF00u, 0u) << "pixel " << i;
        }
    }
}

TEST_F(FishArt, NoTwoSpeciesShareAPictureAndDrawingRepeatsExactly) {
    std::set<std::uint64_t> hashes;
    for (const SpeciesArt& a : Art()) hashes.insert(Hash(a.picture));
    EXPECT_EQ(hashes.size(), 45u);
    // Draws everything a second time from the same book. Equal hashes show that the result doesn't
    // hang on state left by the first drawing, such as a running random sequence.
    const std::vector<SpeciesArt> again = scenes::art::MakeSpeciesArt(Book());
    ASSERT_EQ(again.size(), Art().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hash(again[i].picture), Hash(Art()[i].picture));
        EXPECT_EQ(Hash(again[i].shieldPicture), Hash(Art()[i].shieldPicture));
        EXPECT_EQ(again[i].body.centre, Art()[i].body.centre);
    }
}

TEST(ParticleArt, EachEffectIsDrawnCentredOnClearGround) {
    const scenes::art::ParticleArt art = scenes::art::MakeParticleArt();
    std::set<std::uint64_t> hashes;
    for (const Picture* p : {&art.splashRing, &art.baitArea, &art.bubble, &art.goldBurst, &art.shieldGlint}) {
        SCOPED_TRACE(p->name);
        ASSERT_GT(p->width(), 0);
        EXPECT_TRUE(BorderIsClear(*p, 1));
        int visible = 0;
        for (std::uint32_t px : p->pixels()) visible += (px & 0xFFu) > 128u;
        EXPECT_GT(visible, p->width() * p->height() / 40);
        hashes.insert(Hash(*p));
    }
    EXPECT_EQ(hashes.size(), 5u);
    EXPECT_GT(AlphaAt(art.goldBurst, 128, 128), 0.9f);  // the burst's bright core
    EXPECT_EQ(AlphaAt(art.splashRing, 64, 64), 0.0f);   // the ring is hollow
    // The bait's ring is the splash ring at four times the pixels, so it stays smooth when it is
    // stretched over the bait's whole attraction area.
    EXPECT_EQ(art.baitArea.width(), 4 * art.splashRing.width());
    EXPECT_EQ(AlphaAt(art.baitArea, 256, 256), 0.0f);
    // Samples both rings 45 small pixels right of the centre: column 64 + 45 = 109 in the small
    // picture and 256 + 180 = 436 in the large one. The tolerance leaves room for the finer steps
    // of the larger picture.
    EXPECT_NEAR(AlphaAt(art.baitArea, 256 + 4 * 45, 256), AlphaAt(art.splashRing, 64 + 45, 64), 0.05f);
    EXPECT_GT(AlphaAt(art.shieldGlint, 64, 64), 0.9f);
}

}  // namespace

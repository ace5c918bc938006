// Renders the cross-promotion clips from the game's own procedural art and encodes them as Ogg
// Theora: the clips are made at build time, so no binary video sits in the repository.
//
//     cliprender --assets DIR --out DIR
//
// Each clip is one of our studio's other games: a few seconds of its sea, fish and scenery that
// loop without a seam (every motion completes a whole number of cycles in the clip's length).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Paint.h"
#include "engine/render/Painter.h"
#include "engine/render/Picture.h"
#include "engine/video/TheoraWriter.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/fish/FishPainter.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/sky/SkyArt.h"

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Picture;

constexpr int kSide = 160;  ///< pixels; the button shows it at about this size on a phone
constexpr int kFps = 24;
constexpr int kFrames = 72;  ///< three seconds
constexpr float kTwoPi = 6.2831853f;

Color Hex(std::uint32_t rgb, float a = 1.0f) {
    return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f, a);
}

/// `source` scaled to `width` pixels wide (box filter), keeping its aspect; `mirror` faces it left.
Picture Scaled(const Picture& source, int width, bool mirror = false) {
    const int w = std::max(1, width);
    const int h = std::max(1, source.height() * w / std::max(1, source.width()));
    Picture out(source.name, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int x0 = x * source.width() / w, x1 = std::max(x0 + 1, (x + 1) * source.width() / w);
            const int y0 = y * source.height() / h, y1 = std::max(y0 + 1, (y + 1) * source.height() / h);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = source.At(sx, sy);
                    const float pa = static_cast<float>(p & 0xFF) / 255.0f;
                    r += static_cast<float>(p >> 24) * pa;
                    g += static_cast<float>((p >> 16) & 0xFF) * pa;
                    b += static_cast<float>((p >> 8) & 0xFF) * pa;
                    a += pa;
                    ++n;
                }
            if (a <= 0.0f) continue;
            const auto c = [&](float v) {
                return static_cast<std::uint32_t>(std::clamp(v / a, 0.0f, 255.0f));
            };
            const auto alpha =
                static_cast<std::uint32_t>(std::clamp(a / static_cast<float>(n) * 255.0f, 0.0f, 255.0f));
            out.Set(mirror ? w - 1 - x : x, y, (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | alpha);
        }
    }
    return out;
}

/// Wraps a position along a track of `span` pixels so that `cycles` whole laps fit the clip.
int Lap(float phase, int cycles, int span, int start) {
    const float v = std::fmod(static_cast<float>(start) + phase * static_cast<float>(cycles * span),
                              static_cast<float>(span));
    return static_cast<int>(v);
}

struct Clip {
    const char* file;
    std::function<void(Painter&, float phase)> draw;  ///< phase 0..1 over the clip
};

bool Render(const Clip& clip, const std::string& outDir) {
    const std::string path = (std::filesystem::path(outDir) / clip.file).string();
    engine::video::TheoraWriter writer;
    if (!writer.Open(path, kSide, kSide, kFps)) {
        std::fprintf(stderr, "cliprender: %s: %s\n", clip.file, writer.error().c_str());
        return false;
    }
    Picture frame("frame", kSide, kSide);
    Painter painter(frame);
    for (int i = 0; i < kFrames; ++i) {
        clip.draw(painter, static_cast<float>(i) / static_cast<float>(kFrames));
        if (!writer.WriteFrame(frame)) break;
    }
    if (!writer.Close()) {
        std::fprintf(stderr, "cliprender: %s: %s\n", clip.file, writer.error().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = ".", out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--assets")
            assets = argv[i + 1];
        else if (key == "--out")
            out = argv[i + 1];
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    engine::Log log;
    log.SetEcho(true);
    const scenes::art::FishRecipeBook book = scenes::art::FishRecipeBook::LoadFromAssets(assets, log);
    scenes::art::FishPainter fishPainter;
    auto fish = [&](int species, int width, bool mirror = false) {
        const Picture art =
            fishPainter
                .Make(book.Recipe(species), scenes::art::SpeciesLevel(species),
                      scenes::art::SpeciesIdentifier(species), static_cast<unsigned>(species) + 1u)
                .picture;
        return Scaled(art, width, mirror);
    };
    const auto scene = scenes::art::MakeScenePictures();
    const Picture bubble = Scaled(scene->bubble, 12);
    const auto sky = scenes::art::MakeSkyPictures();
    const Picture island = Scaled(sky->islands, 150);
    const Picture coin = Scaled(scene->coin, 28);

    // Reef Rush: a school of shallow fish dashing through bright water.
    const Picture reefA = fish(0, 84), reefB = fish(3, 64), reefC = fish(16, 96, true);
    // Lantern Deep: one glowing fish of the deep bobbing in the dark.
    const Picture lantern = fish(40, 120);
    // Gull Harbor: an island on the horizon, a fish leaping from the bay, coins to collect.
    const Picture leaper = fish(27, 76);

    const std::vector<Clip> clips = {
        {"reef-rush.ogv",
         [&](Painter& p, float t) {
             p.FillRect({0, 0}, {kSide, kSide},
                        Paint::Linear({0, kSide}, Hex(0x3fd6d0), {0, 0}, Hex(0x1a6fa8)));
             for (int i = 0; i < 5; ++i)
                 p.DrawPicture(bubble, {18 + i * 30, Lap(t, 1 + i % 2, kSide + 12, i * 37) - 12});
             p.DrawPicture(
                 reefA, {Lap(t, 2, kSide + 84, 0) - 84, 96 + static_cast<int>(6 * std::sin(kTwoPi * t * 2))});
             p.DrawPicture(reefB, {Lap(t, 3, kSide + 64, 90) - 64, 50});
             p.DrawPicture(reefC, {kSide - Lap(t, 1, kSide + 96, 40), 8});
         }},
        {"lantern-deep.ogv",
         [&](Painter& p, float t) {
             p.FillRect({0, 0}, {kSide, kSide},
                        Paint::Linear({0, kSide}, Hex(0x14285a), {0, 0}, Hex(0x04060f)));
             const float bob = std::sin(kTwoPi * t);
             const glm::vec2 at{20.0f, 30.0f + 14.0f * bob};
             p.FillEllipse(
                 at + glm::vec2(60, 30), {70, 50},
                 Paint::Radial(at + glm::vec2(60, 30), 70, Hex(0x6fe3ff, 0.35f), Hex(0x6fe3ff, 0.0f)));
             p.DrawPicture(lantern, {static_cast<int>(at.x), static_cast<int>(at.y)});
             for (int i = 0; i < 6; ++i) {
                 const float a = kTwoPi * (t + static_cast<float>(i) / 6.0f);
                 p.FillEllipse({80 + 62 * std::cos(a), 90 + 48 * std::sin(a)}, {2.5f, 2.5f},
                               Hex(0xbff6ff, 0.8f));
             }
         }},
        {"gull-harbor.ogv",
         [&](Painter& p, float t) {
             p.FillRect({0, 60}, {kSide, 100},
                        Paint::Linear({0, kSide}, Hex(0x7cc8f2), {0, 60}, Hex(0xfbe6c4)));
             p.DrawPicture(island, {Lap(t, 1, kSide + 150, 60) - 150, 58});
             p.FillRect({0, 0}, {kSide, 62}, Paint::Linear({0, 62}, Hex(0x2fa8c9), {0, 0}, Hex(0x135a86)));
             // Two leaps per clip: a parabola out of the water and back.
             const float leap = std::fmod(t * 2.0f, 1.0f);
             const float height = 4.0f * leap * (1.0f - leap);
             p.DrawPicture(leaper, {20 + static_cast<int>(80 * leap), 20 + static_cast<int>(90 * height)});
             p.DrawPicture(coin, {120, 110 + static_cast<int>(8 * std::sin(kTwoPi * t * 3))});
         }},
    };
    bool ok = true;
    for (const Clip& clip : clips) ok = Render(clip, out) && ok;
    return ok ? 0 : 1;
}

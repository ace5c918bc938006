#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <ogg/ogg.h>
#include "engine/TestAllocations.h"

#include "engine/core/Engine.h"
#include "engine/video/TheoraDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/TestClips.h"

namespace {

namespace fs = std::filesystem;
using engine::render::Picture;
using engine::video::TheoraDecoder;
using test_clips::Channel;

constexpr int kFrames = 12;

fs::path Dir() {
    const fs::path dir = fs::path(::testing::TempDir()) / ("saltline-video-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

/// One known clip for the whole file, written once.
const std::string& KnownClip() {
    static const std::string path = [] {
        const std::string p = (Dir() / "known.ogv").string();
        EXPECT_TRUE(test_clips::WriteClip(p, kFrames));
        return p;
    }();
    return path;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Frames decoded until the stream ends or fails.
int DecodeAll(TheoraDecoder& d, Picture& out) {
    int n = 0;
    while (d.NextFrame(&out) && n < 10 * kFrames) ++n;
    return n;
}

void ExpectNear(std::uint32_t got, int r, int g, int b, int tolerance, const char* what) {
    EXPECT_NEAR(Channel(got, 0), r, tolerance) << what;
    EXPECT_NEAR(Channel(got, 1), g, tolerance) << what;
    EXPECT_NEAR(Channel(got, 2), b, tolerance) << what;
}

/// Where the frames start: the third page (the writer puts the identification header alone on the
/// first page, the comment and setup headers on the second).
std::size_t FramesAt(const std::vector<std::uint8_t>& clip) {
    for (std::size_t page = 0, i = 0; i + 4 <= clip.size(); ++i)
        if (std::equal(clip.begin() + static_cast<long>(i), clip.begin() + static_cast<long>(i) + 4,
                       "OggS") &&
            ++page == 3)
            return i;
    return 0;
}

/// The pages of a made-up second stream: its first page (begin of stream) and one later page.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> OtherStreamPages() {
    ogg_stream_state os;
    ogg_stream_init(&os, 4242);
    auto page = [&](const char* text, bool bos) {
        std::vector<std::uint8_t> body(text, text + std::strlen(text));
        ogg_packet p{};
        p.packet = body.data();
        p.bytes = static_cast<long>(body.size());
        p.b_o_s = bos ? 1 : 0;
        ogg_stream_packetin(&os, &p);
        ogg_page pg;
        std::vector<std::uint8_t> out;
        while (ogg_stream_flush(&os, &pg)) {
            out.insert(out.end(), pg.header, pg.header + pg.header_len);
            out.insert(out.end(), pg.body, pg.body + pg.body_len);
        }
        return out;
    };
    auto first = page("\x01vorbis, as a clip's sound would be", true);
    auto later = page("more of the sound", false);
    ogg_stream_clear(&os);
    return {first, later};
}

TEST(TheoraDecoder, DecodesEveryFrameOfARealClipWithItsPixels) {
    TheoraDecoder d;
    ASSERT_TRUE(d.Open(KnownClip())) << d.error();
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 48);
    EXPECT_DOUBLE_EQ(d.fps(), 10.0);
    Picture out;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(d.NextFrame(&out)) << "frame " << i << ": " << d.error();
        if (i != 5) continue;
        // The band's grey names the frame; top and bottom keep their colours (and their sides).
        const int grey = test_clips::BandLevel(5);
        ExpectNear(out.At(4, 24), grey, grey, grey, 12, "band of frame 5");
        ExpectNear(out.At(40, 40), 220, 40, 40, 16, "top half");
        ExpectNear(out.At(40, 6), 40, 60, 220, 16, "bottom half");
    }
    EXPECT_FALSE(d.NextFrame(&out));
    EXPECT_EQ(d.framesDecoded(), kFrames);
    EXPECT_TRUE(d.error().empty());
}

TEST(TheoraDecoder, RewindPlaysTheClipAgainWithoutAllocating) {
    TheoraDecoder d;
    ASSERT_TRUE(d.Open(KnownClip()));
    Picture out;
    ASSERT_EQ(DecodeAll(d, out), kFrames);  // the first pass sizes every buffer
    int second = 0;
    const long long allocations = test_allocations::AllocationsDuring([&] {
        d.Rewind();
        second = DecodeAll(d, out);
    });
    EXPECT_EQ(second, kFrames);
    EXPECT_EQ(allocations, 0);
    ExpectNear(out.At(4, 24), test_clips::BandLevel(kFrames - 1), test_clips::BandLevel(kFrames - 1),
               test_clips::BandLevel(kFrames - 1), 12, "last frame again");
}

// Open grows the page buffers, so even the first pass through a clip takes nothing from the heap.
TEST(TheoraDecoder, TheFirstPassAfterOpenAllocatesNothing) {
    TheoraDecoder d;
    ASSERT_TRUE(d.Open(KnownClip()));
    Picture out;
    ASSERT_TRUE(d.NextFrame(&out));  // sizes the picture
    int frames = 1;
    const long long allocations = test_allocations::AllocationsDuring([&] { frames += DecodeAll(d, out); });
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(allocations, 0);
}

TEST(TheoraDecoder, DamagedFilesEndInAnErrorOrFewerFramesNeverACrash) {
    const std::vector<std::uint8_t> good = Bytes(KnownClip());
    const std::size_t framesAt = FramesAt(good);
    ASSERT_GT(framesAt, 200u);
    ASSERT_LT(framesAt + 100, good.size());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool opens;  ///< the headers survive
    };
    auto truncated = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    auto garbled = [&](std::size_t from, std::size_t every) {
        std::vector<std::uint8_t> b = good;
        for (std::size_t i = from; i < b.size(); i += every) b[i] ^= 0x5A;
        return b;
    };
    std::vector<std::uint8_t> noise(4000);
    std::uint32_t s = 12345;
    for (auto& byte : noise) byte = static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
    std::vector<std::uint8_t> text(std::begin("OggS but not really a clip"),
                                   std::end("OggS but not really a clip"));
    const Case cases[] = {
        {"a few bytes", truncated(10), false},
        {"the first page only", truncated(60), false},
        {"cut inside the headers", truncated(framesAt - 10), false},
        {"garbled from the start", garbled(0, 3), false},
        {"random noise", noise, false},
        {"text that starts like Ogg", text, false},
        {"cut halfway through the frames", truncated((framesAt + good.size()) / 2), true},
        {"cut one byte short", truncated(good.size() - 1), true},
        {"garbled frames", garbled(framesAt + 40, 7), true},
        {"garbled page headers of the frames", garbled(framesAt + 5, 4096), true},
    };
    for (const Case& c : cases) {
        TheoraDecoder d;
        const bool opened = d.OpenBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(opened, c.opens) << c.name << ": " << d.error();
        if (!opened) {
            EXPECT_FALSE(d.error().empty()) << c.name;
            continue;
        }
        Picture out;
        EXPECT_LE(DecodeAll(d, out), kFrames) << c.name;
        d.Rewind();
        EXPECT_LE(DecodeAll(d, out), kFrames) << c.name;
    }
}

TEST(TheoraDecoder, SkipsOtherStreamsOfTheFile) {
    // A clip with its sound beside it plays as a muted clip: every frame, nothing else.
    const std::vector<std::uint8_t> good = Bytes(KnownClip());
    const std::size_t framesAt = FramesAt(good);
    ASSERT_GT(framesAt, 0u);
    const auto [first, later] = OtherStreamPages();
    std::vector<std::uint8_t> mixed = first;
    mixed.insert(mixed.end(), good.begin(), good.begin() + static_cast<long>(framesAt));
    mixed.insert(mixed.end(), later.begin(), later.end());
    mixed.insert(mixed.end(), good.begin() + static_cast<long>(framesAt), good.end());
    TheoraDecoder d;
    ASSERT_TRUE(d.OpenBytes(mixed.data(), mixed.size())) << d.error();
    Picture out;
    EXPECT_EQ(DecodeAll(d, out), kFrames);
    EXPECT_TRUE(d.error().empty()) << d.error();
}

TEST(TheoraDecoder, MissingOrEmptyFilesSaySo) {
    TheoraDecoder d;
    EXPECT_FALSE(d.Open((Dir() / "no-such-clip.ogv").string()));
    EXPECT_EQ(d.error(), "cannot be read");
    const std::string empty = (Dir() / "empty.ogv").string();
    std::ofstream{empty};
    EXPECT_FALSE(d.Open(empty));
    EXPECT_EQ(d.error(), "is empty");
    Picture out;
    EXPECT_FALSE(d.NextFrame(&out));
}

// ---- the player ----

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() : engine_(true, 1) {
        engine::Scene& scene = engine_.NewScene("video");
        player_ = scene.CreateObject("Screen")->AddComponent<engine::video::VideoPlayer>();
        clip_ = {"known", KnownClip()};
    }
    engine::Engine engine_;
    engine::video::VideoPlayer* player_ = nullptr;
    engine::video::VideoClip clip_;
};

TEST_F(VideoPlayerTest, ShowsTheFrameDueAndLoopsOrStopsAtTheEnd) {
    player_->SetClip(&clip_);
    player_->Play();
    ASSERT_TRUE(player_->isPlaying());
    EXPECT_EQ(player_->frame(), 0);  // at once, before any time passes
    struct Step {
        double seconds;
        int frame;
    };
    // 10 fps, 12 frames: 1.2 s a pass.
    const Step looping[] = {{0.05, 0}, {0.33, 3}, {0.5, 8}, {0.3, 11}, {0.1, 0}, {0.27, 3}};
    for (const Step& s : looping) {
        player_->Advance(s.seconds);
        EXPECT_EQ(player_->frame(), s.frame) << "after " << s.seconds;
    }
    ExpectNear(player_->texture().At(4, 24), test_clips::BandLevel(3), test_clips::BandLevel(3),
               test_clips::BandLevel(3), 12, "frame 3 of the second pass");

    player_->isLooping = false;
    player_->Advance(2.0);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->frame(), kFrames - 1);
    player_->Play();
    EXPECT_EQ(player_->frame(), 0);
}

TEST_F(VideoPlayerTest, PlayingFramesAllocatesNothing) {
    player_->SetClip(&clip_);
    player_->Play();
    player_->Advance(1.3);  // one whole pass grows the page buffers once
    const long long allocations = test_allocations::AllocationsDuring([&] {
        for (int i = 0; i < 200; ++i) player_->Advance(1.0 / 60.0);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(player_->isPlaying());
}

// Clips prepared ahead are played, and switched between, without opening anything: no allocation,
// and each shows its own frames from its first, as a freshly opened one does.
TEST_F(VideoPlayerTest, PreparedClipsPlayAndSwitchWithoutAllocating) {
    static const std::string shortClip = [] {
        const std::string p = (Dir() / "short.ogv").string();
        EXPECT_TRUE(test_clips::WriteClip(p, 5));
        return p;
    }();
    const engine::video::VideoClip other{"short", shortClip};
    const engine::video::VideoClip missing{"missing", (Dir() / "gone.ogv").string()};
    const engine::video::VideoClip* const prepared[] = {&clip_, &other, &missing, &clip_};
    for (const engine::video::VideoClip* clip : prepared) player_->Prepare(clip);
    EXPECT_EQ(player_->openClips(), 2) << "the missing clip is left for Play to report";
    player_->SetClip(&clip_);
    player_->Play();  // sizes the picture
    struct Step {
        const engine::video::VideoClip* clip;
        double seconds;
        int frame;
    };
    const Step steps[] = {{&clip_, 0.35, 3}, {&other, 0.45, 4}, {&other, 0.1, 0}, {&clip_, 0.0, 0},
                          {&clip_, 0.55, 5}, {&other, 0.25, 2}, {&clip_, 0.35, 3}};
    for (const Step& s : steps) {
        int band = -1;
        const long long allocations = test_allocations::AllocationsDuring([&] {
            if (player_->clip() != s.clip) {
                player_->SetClip(s.clip);
                player_->Play();
            }
            player_->Advance(s.seconds);
            band = static_cast<int>(Channel(player_->texture().At(4, 24), 0));
        });
        EXPECT_EQ(allocations, 0) << s.clip->name << " to frame " << s.frame;
        EXPECT_EQ(player_->frame(), s.frame) << s.clip->name;
        EXPECT_NEAR(band, test_clips::BandLevel(s.frame), 12) << s.clip->name << " frame " << s.frame;
    }
    EXPECT_EQ(player_->openClips(), 2);
    EXPECT_FALSE(player_->failed());
}

TEST_F(VideoPlayerTest, ABadClipFailsWithOneErrorLine) {
    const engine::video::VideoClip missing{"missing", (Dir() / "gone.ogv").string()};
    player_->SetClip(&missing);
    player_->Play();
    player_->Play();
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_TRUE(player_->failed());
    int errors = 0;
    for (const auto& line : engine_.log.Lines())
        if (line.level == engine::LogLevel::Error) {
            ++errors;
            EXPECT_NE(line.text.find("\"missing\""), std::string::npos) << line.text;
        }
    EXPECT_EQ(errors, 1);
    // A good clip afterwards plays and clears the failure.
    player_->SetClip(&clip_);
    player_->Play();
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_FALSE(player_->failed());
}

}  // namespace

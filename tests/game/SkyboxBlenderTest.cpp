// The sky track: while a clip plays its material is the scene's sky and "_Blend" follows the clip's
// curve over its normalised time; a clip without a material changes nothing; a paused timeline
// leaves the sky as it was; the game's day cycle hands over between clips without a jump.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/TestAllocations.h"
#include "engine/core/Engine.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineLoader.h"
#include "game/scenery/MovingObject.h"
#include "game/scenery/Parallax.h"
#include "game/scenery/SkyAmbient.h"
#include "game/scenery/SkyboxBlenderBehaviour.h"
#include "game/scenery/SkyboxBlenderClip.h"
#include "game/scenery/SkyboxBlenderMixerBehaviour.h"
#include "game/scenery/SkyboxBlenderTrack.h"

namespace {

using engine::render::Picture;
using engine::render::SkyMaterial;
using namespace engine::timeline;

class SkyboxBlenderTest : public ::testing::Test {
protected:
    SkyboxBlenderTest() {
        RegisterSkyboxBlenderTrack(types_);
        context_.types = &types_;
        context_.findMaterial = [this](std::string_view name) -> engine::render::Material* {
            for (SkyMaterial* m : {&day_, &night_})
                if (m->name == name) return m;
            return nullptr;
        };
    }
    /// Loads `clips` (the lines after the header and the track) into a 10 s timeline, and a
    /// director that plays it from 0.
    PlayableDirector* Play(const std::string& clips) {
        TimelineLoad load = LoadTimelineText("timeline T 10\ntrack SkyboxBlenderTrack Sky\n" + clips,
                                             "sky.timeline", context_);
        EXPECT_TRUE(load.asset) << load.error;
        if (!load.asset) return nullptr;
        // Kept for the fixture's life: an earlier director of the same test still points at its own.
        assets_.push_back(std::move(load.asset));
        auto* d = scene_.CreateObject("Director")->AddComponent<PlayableDirector>();
        d->playOnAwake = false;
        d->playableAsset = assets_.back().get();
        d->Play();
        return d;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunFrame(0.25);
    }
    float Blend() const { return scene_.skybox ? scene_.skybox->GetFloat("_Blend") : -1.0f; }

    Picture dayPicture_{"day", 1, 1}, twilightPicture_{"twilight", 1, 1}, nightPicture_{"night", 1, 1};
    SkyMaterial day_{"Day", &dayPicture_, &twilightPicture_};
    SkyMaterial night_{"Night", &nightPicture_, &twilightPicture_};
    TrackTypes types_;
    LoadContext context_;
    std::vector<std::unique_ptr<TimelineAsset>> assets_;
    engine::Engine engine_{true, 1};
    engine::Scene& scene_ = engine_.NewScene("sky");
};

TEST_F(SkyboxBlenderTest, BlendIsTheCurveAtZeroOnTheFirstFrameAndNearItsEndOnTheLast) {
    ASSERT_TRUE(Play("clip Fade 0 2\nskyboxBlender Night\nanimationCurve 0:0.2 1:0.8\n"));
    EXPECT_EQ(scene_.skybox, &night_);
    EXPECT_FLOAT_EQ(Blend(), 0.2f);
    Frames(7);  // the clip's last frame: 1.75 s of 2
    EXPECT_FLOAT_EQ(Blend(), 0.2f + 0.6f * 0.875f);
    EXPECT_NEAR(Blend(), 0.8f, 0.6f * 0.25f / 2.0f);
    // Past its end the sky stays as the clip left it.
    Frames(4);
    EXPECT_EQ(scene_.skybox, &night_);
    EXPECT_FLOAT_EQ(Blend(), 0.2f + 0.6f * 0.875f);
}

TEST_F(SkyboxBlenderTest, TheSecondClipSwitchesTheSkyAtItsStart) {
    ASSERT_TRUE(
        Play("clip A 0 1\nskyboxBlender Day\nanimationCurve 0:0 1:1\n"
             "clip B 1 1\nskyboxBlender Night\nanimationCurve 0:0.5 1:0.5\n"));
    Frames(3);  // 0.75 s
    EXPECT_EQ(scene_.skybox, &day_);
    EXPECT_FLOAT_EQ(day_.GetFloat("_Blend"), 0.75f);
    Frames(1);  // 1 s: B's first frame
    EXPECT_EQ(scene_.skybox, &night_);
    EXPECT_FLOAT_EQ(night_.GetFloat("_Blend"), 0.5f);
    EXPECT_FLOAT_EQ(day_.GetFloat("_Blend"), 0.75f);  // the material left behind keeps its blend
}

TEST_F(SkyboxBlenderTest, AClipWithoutAMaterialChangesNothing) {
    for (const char* material : {"", "skyboxBlender none\n"}) {
        scene_.skybox = &day_;
        day_.SetFloat("_Blend", 0.3f);
        ASSERT_TRUE(Play(std::string("clip Empty 0 2\n") + material + "animationCurve 0:1 1:1\n"));
        Frames(4);
        EXPECT_EQ(scene_.skybox, &day_) << material;
        EXPECT_FLOAT_EQ(Blend(), 0.3f) << material;
    }
    scene_.skybox = nullptr;
    ASSERT_TRUE(Play("clip Empty 0 2\nanimationCurve 0:1 1:1\n"));
    Frames(2);
    EXPECT_EQ(scene_.skybox, nullptr);
}

TEST_F(SkyboxBlenderTest, APausedTimelineLeavesTheSkyAsItWas) {
    PlayableDirector* d = Play("clip Fade 0 4\nskyboxBlender Day\nanimationCurve 0:0 1:1\n");
    ASSERT_TRUE(d);
    Frames(2);
    d->Pause();
    Frames(6);
    EXPECT_EQ(scene_.skybox, &day_);
    EXPECT_FLOAT_EQ(Blend(), 0.125f);
    d->Resume();
    Frames(1);
    EXPECT_FLOAT_EQ(Blend(), 0.1875f);
}

TEST_F(SkyboxBlenderTest, MapRemapsLinearlyAndAClipOfNoLengthShowsItsEnd) {
    struct Case {
        float value, low1, high1, low2, high2, want;
    };
    const Case cases[] = {
        {5, 0, 10, 0, 1, 0.5f}, {0, -1, 1, 0, 10, 5}, {15, 10, 20, 100, 200, 150}, {2, 0, 1, 0, 1, 2}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SkyboxBlenderBehaviour::Map(c.value, c.low1, c.high1, c.low2, c.high2), c.want);

    // The loader refuses a clip of no length; a behaviour handed one shows the curve's end.
    SkyboxBlenderBehaviour b;
    b.skyboxBlender = &day_;
    b.animationCurve = engine::AnimationCurve::Linear();
    b.PrepareFrame({0.0, 0.0, 0.0f, &scene_});
    EXPECT_EQ(scene_.skybox, &day_);
    EXPECT_FLOAT_EQ(Blend(), 1.0f);
}

TEST_F(SkyboxBlenderTest, TheTrackMakesOneMixerAndEachPlaybackCopiesTheTemplate) {
    SkyboxBlenderTrack track;
    auto mixer = track.CreateTrackMixer(3);
    ASSERT_NE(dynamic_cast<SkyboxBlenderMixerBehaviour*>(mixer.get()), nullptr);
    EXPECT_EQ(static_cast<SkyboxBlenderMixerBehaviour&>(*mixer).inputCount, 3);
    SkyboxBlenderClip clip;
    EXPECT_EQ(clip.clipCaps(), ClipCaps::None);
    clip.template_.skyboxBlender = &day_;
    auto playable = clip.CreatePlayable();
    clip.template_.skyboxBlender = &night_;  // a later edit of the template is not the copy's
    EXPECT_EQ(static_cast<SkyboxBlenderBehaviour&>(*playable).skyboxBlender, &day_);
    // A material without "_Blend" is refused on load.
    std::string error;
    context_.findMaterial = [&](std::string_view) -> engine::render::Material* { return &day_; };
    EXPECT_TRUE(clip.SetProperty("skyboxBlender", "Day", context_, error));
    engine::render::Material noBlend("NoBlend");
    context_.findMaterial = [&](std::string_view) -> engine::render::Material* { return &noBlend; };
    EXPECT_FALSE(clip.SetProperty("skyboxBlender", "NoBlend", context_, error));
    EXPECT_EQ(error, "the material 'NoBlend' has no float \"_Blend\"");
}

TEST_F(SkyboxBlenderTest, TheGamesDayCycleHandsOverBetweenClipsWithoutAJump) {
    // The game's two materials share their second sky, as the scene builds them.
    day_.name = "DaySky";
    night_.name = "NightSky";
    TimelineLoad load = LoadTimelineFile(app::AssetDir() + "/SkyCycle.timeline", context_);
    ASSERT_TRUE(load.asset) << load.error;
    ASSERT_EQ(load.asset->tracks.size(), 1u);
    const auto& clips = load.asset->tracks[0]->clips;
    ASSERT_GE(clips.size(), 4u);
    // What shows: each sky picture's weight in the mix.
    auto shown = [](const SkyboxBlenderBehaviour& b, float t) {
        const auto& sky = static_cast<const SkyMaterial&>(*b.skyboxBlender);
        const float blend = b.animationCurve.Evaluate(t);
        std::map<const Picture*, float> weights;
        weights[sky.firstSky] += 1.0f - blend;
        weights[sky.secondSky] += blend;
        return weights;
    };
    std::set<const engine::render::Material*> materials;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto& now = static_cast<const SkyboxBlenderClip&>(*clips[i].asset).template_;
        const auto& next =
            static_cast<const SkyboxBlenderClip&>(*clips[(i + 1) % clips.size()].asset).template_;
        ASSERT_TRUE(now.skyboxBlender) << clips[i].displayName;
        materials.insert(now.skyboxBlender);
        // Back to back and covering the whole timeline, so the sky is always driven.
        const double nextStart = i + 1 < clips.size() ? clips[i + 1].start : load.asset->duration;
        EXPECT_DOUBLE_EQ(clips[i].end(), nextStart) << clips[i].displayName;
        auto a = shown(now, 1.0f), b = shown(next, 0.0f);
        for (const Picture* p : {&dayPicture_, &twilightPicture_, &nightPicture_})
            EXPECT_NEAR(a[p], b[p], 1e-4f) << clips[i].displayName << " -> next, picture " << p->name;
    }
    EXPECT_EQ(materials.size(), 2u);
    EXPECT_DOUBLE_EQ(clips.front().start, 0.0);
}

TEST_F(SkyboxBlenderTest, PlayingTheSkyAndTheSceneryAllocatesNothingPerFrame) {
    PlayableDirector* d = Play(
        "clip A 0 2\nskyboxBlender Day\nanimationCurve 0:0:0:0 1:1:0:0\n"
        "clip B 2 2\nskyboxBlender Night\nanimationCurve 0:1 1:0\n");
    ASSERT_TRUE(d);
    d->extrapolationMode = DirectorWrapMode::Loop;
    engine::GameObject* boat = scene_.CreateObject("Boat");
    engine::GameObject* strip = scene_.CreateObject("Strip");
    auto* sprite = strip->AddComponent<engine::render::SpriteRenderer>();
    sprite->size = {10.0f, 1.0f};
    auto* layer = strip->AddComponent<Parallax>();
    layer->Player = boat;
    layer->ParallaxSpeed = 0.5f;
    auto* drift = scene_.CreateObject("Cloud")->AddComponent<MovingObject>();
    drift->speed = -3.0f;
    drift->startPos = {10.0f, 0.0f, 0.0f};
    drift->endPosX = -10.0f;
    scene_.CreateObject("Tint")->AddComponent<SkyAmbient>()->Add(sprite);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            boat->transform()->localPosition.x += 0.7f;
            engine_.RunFrame(1.0 / 60.0);
        }
    };
    frames(30);  // every hook has had its first call
    // Eight seconds: both clips twice, the loop, anchor steps and the drifter's returns.
    EXPECT_EQ(test_allocations::AllocationsDuring([&] { frames(480); }), 0);
    EXPECT_NE(layer->startPosX, 0.0f);
}

TEST_F(SkyboxBlenderTest, EveryTruncatedOrDamagedCopyOfTheGamesTimelineLoadsOrNamesItsFault) {
    day_.name = "DaySky";
    night_.name = "NightSky";
    std::ifstream in(app::AssetDir() + "/SkyCycle.timeline");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ASSERT_GT(text.size(), 100u);
    auto check = [&](const std::string& damaged) {
        TimelineLoad load = LoadTimelineText(damaged, "f", context_);
        if (load.asset) {
            EXPECT_TRUE(load.error.empty());
            for (const auto& track : load.asset->tracks)
                for (const TimelineClip& clip : track->clips) {
                    EXPECT_GT(clip.duration, 0.0);
                    EXPECT_LE(clip.end(), load.asset->duration);
                }
            return;
        }
        EXPECT_EQ(load.error.rfind("f:", 0), 0u) << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
    };
    for (std::size_t n = 0; n <= text.size(); ++n) check(text.substr(0, n));
    for (std::size_t i = 0; i < text.size(); ++i)
        for (char c : {'\0', ' ', ':', '9', '-', 'x', '\n', '#'}) {
            std::string damaged = text;
            damaged[i] = c;
            check(damaged);
        }
}

}  // namespace

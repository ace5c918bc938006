/*
 * Checks how AudioSource components drive channels of the audio system, on the silent backend so
 * that no sound device is needed. Sources sit on scene objects and point at clips held by the
 * fixture; what they did is read back from the audio system through the source's channel id. A
 * test that sets fields which take effect on waking does so between BeginBuilding and
 * FinishBuilding, while the others use the source straight after adding it.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using Kind = engine::AudioEvent::Kind;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.log.SetEcho(false);
        engine_.audio.Init(true, engine_.log);
        engine_.audio.AttachTime(engine_.time);
        clip_.samples.assign(4410, 0.1f);  // 0.1 s
    }
    engine::Engine engine_;
    // Taken from engine_, so it has to be declared after it.
    engine::Scene& scene_ = engine_.NewScene("Audio");
    AudioClip clip_{"hit", 44100, {}};
    AudioClip other_{"shield", 44100, std::vector<float>(44100, 0.1f)};
};

TEST_F(AudioSourceTest, AwakeMakesANamedChannelAtTheSourceVolume) {
    // While the scene is being built the source does not wake, so the volume set after
    // AddComponent is still in time for the new channel.
    scene_.BeginBuilding();
    auto* speaker = scene_.CreateObject("Speaker")->AddComponent<AudioSource>();
    speaker->volume = 0.4f;
    scene_.FinishBuilding();
    ASSERT_GE(speaker->channel(), 0);
    EXPECT_EQ(engine_.audio.ChannelName(speaker->channel()), "Speaker");
    EXPECT_FLOAT_EQ(engine_.audio.Volume(speaker->channel()), 0.4f);
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AudioSourceTest, PlayStopAndVolumeGoThroughItsChannel) {
    auto* speaker = scene_.CreateObject("Speaker")->AddComponent<AudioSource>();
    speaker->clip = &clip_;
    speaker->Play();
    EXPECT_TRUE(speaker->isPlaying());
    speaker->SetVolume(0.0f);  // muted, still playing
    EXPECT_TRUE(speaker->isPlaying());
    speaker->clip = &other_;
    speaker->Play();
    EXPECT_EQ(engine_.audio.PlayingClip(speaker->channel()), &other_);
    speaker->Stop();
    EXPECT_FALSE(speaker->isPlaying());

    // The volume belongs to the channel and outlasts a change of clip, so the second play is
    // recorded at 0. Replacing the clip adds no Stop of its own.
    const auto events = engine_.audio.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::Play);
    EXPECT_EQ(events[1].kind, Kind::Volume);
    EXPECT_EQ(events[2].kind, Kind::Play);
    EXPECT_FLOAT_EQ(events[2].volume, 0.0f);
    EXPECT_EQ(events[2].clip, "shield");
    EXPECT_EQ(events[3].kind, Kind::Stop);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAndDeactivationStops) {
    scene_.BeginBuilding();
    engine::GameObject* object = scene_.CreateObject("Sea");
    auto* waves = object->AddComponent<AudioSource>();
    waves->clip = &other_;
    waves->loop = true;
    waves->playOnAwake = true;
    scene_.FinishBuilding();
    EXPECT_TRUE(waves->isPlaying());
    // The clip loops, so it would not end by itself; only the deactivation can have stopped it.
    object->SetActive(false);
    EXPECT_FALSE(waves->isPlaying());
}

TEST_F(AudioSourceTest, CloneGetsAChannelOfItsOwn) {
    engine::GameObject* original = scene_.CreateObject("Fish");
    auto* first = original->AddComponent<AudioSource>();
    first->clip = &clip_;
    // The copy keeps the clip pointer, as its Play below works without setting one, but must not
    // keep the channel id, or playing the copy would make the original read as playing too.
    engine::GameObject* copy = scene_.Instantiate(*original);
    auto* second = copy->GetComponent<AudioSource>();
    ASSERT_NE(second, nullptr);
    ASSERT_GE(second->channel(), 0);
    EXPECT_NE(second->channel(), first->channel());
    second->Play();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(AudioSourceTest, RebuildingTheSceneReusesChannels) {
    for (int load = 0; load < 5; ++load) {
        engine::Scene& scene = engine_.NewScene("Game");
        scene.CreateObject("Effects")->AddComponent<AudioSource>();
        scene.CreateObject("Music")->AddComponent<AudioSource>();
    }
    // Five loads add ten sources, yet two channels remain: the sources of the replaced scene give
    // theirs back.
    EXPECT_EQ(engine_.audio.channelCount(), 2);
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsSkipped) {
    auto* speaker = scene_.CreateObject("Speaker")->AddComponent<AudioSource>();
    speaker->Play();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(engine_.log.Contains("without a clip", engine::LogLevel::Warning));
}

}  // namespace

/*
 * Checks the audio system's channels, its bounded record of events and its two backends. Most
 * tests run the silent backend on a clock set by hand, so a clip ends exactly when the test moves
 * time past its length. The mixer tests open SDL's dummy device instead, where playback runs in
 * real time and clips must be converted before they play. In both, channels are addressed by the
 * id CreateChannel returned, and clips are known by their address, so a clip has to stay alive
 * while the system may use it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestAllocations.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace {

using engine::AudioClip;
using engine::AudioEvent;
using engine::AudioSystem;
using engine::Log;
using engine::LogLevel;
using Kind = engine::AudioEvent::Kind;

// Makes a quiet 440 Hz sine. The clip's length follows from its sample count over its rate, so 2 s
// at 22050 gives 44100 samples; a fraction of a sample is cut off.
AudioClip Tone(const char* name, double seconds, int sampleRate = 44100) {
    AudioClip clip{name, sampleRate, {}};
    clip.samples.resize(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] =
            0.25f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / sampleRate));
    return clip;
}

// A headless audio system on a hand-driven frame clock.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.SetEcho(false);
        // Init returns true only when a real device was opened, so false is the expected answer
        // for a headless system.
        EXPECT_FALSE(audio_.Init(/*headless=*/true, log_));
        audio_.AttachTime(time_);
    }
    // Nothing else moves this clock. The system reads it live after AttachTime, both to stamp
    // events and to decide whether a one-shot has ended.
    void At(std::int64_t frame, double seconds) {
        time_.frameCount = frame;
        time_.realtimeSinceStartup = seconds;
    }

    // The log and the clock are declared before the audio system that uses them, so they are
    // destroyed after it.
    Log log_;
    engine::Time time_;
    AudioSystem audio_;
    AudioClip whoosh_ = Tone("whoosh", 0.35);
    AudioClip waves_ = Tone("waves", 2.0);
};

TEST_F(AudioSystemTest, RecordSeesPlayStopAndVolumeInOrder) {
    EXPECT_STREQ(audio_.backendName(), "silent");
    EXPECT_TRUE(log_.Contains("silent backend", LogLevel::Info));
    const int effects = audio_.CreateChannel("Effects");
    const int music = audio_.CreateChannel("Music");

    At(10, 0.5);
    audio_.SetVolume(effects, 0.5f);
    audio_.Play(effects, whoosh_, false);
    At(11, 0.6);
    audio_.Play(music, waves_, true);
    audio_.SetVolume(music, 0.25f);
    audio_.SetVolume(music, 0.25f);  // no change, no record
    At(12, 0.7);
    // The clip started at 0.5 and lasts 0.35 s, so at 0.7 it is still playing and the stop is
    // recorded. Had it already run out, there would be nothing to record.
    audio_.Stop(effects);
    audio_.Stop(effects);  // nothing playing any more: no record

    const auto events = audio_.Events();
    ASSERT_EQ(events.size(), 5u);
    // Each row is a full event. A volume change names the clip playing at that moment, or nothing
    // when the channel is idle, and loop is set only on the play itself: Music's volume change
    // says false although its clip loops.
    const struct {
        Kind kind;
        std::int64_t frame;
        const char* channel;
        const char* clip;
        float volume;
        bool loop;
    } expected[] = {
        {Kind::Volume, 10, "Effects", "", 0.5f, false},
        {Kind::Play, 10, "Effects", "whoosh", 0.5f, false},
        {Kind::Play, 11, "Music", "waves", 1.0f, true},
        {Kind::Volume, 11, "Music", "waves", 0.25f, false},
        {Kind::Stop, 12, "Effects", "whoosh", 0.5f, false},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].frame, expected[i].frame);
        EXPECT_EQ(events[i].channel, expected[i].channel);
        EXPECT_EQ(events[i].clip, expected[i].clip);
        EXPECT_FLOAT_EQ(events[i].volume, expected[i].volume);
        EXPECT_EQ(events[i].loop, expected[i].loop);
    }
    EXPECT_DOUBLE_EQ(events[4].time, 0.7);

    const nlohmann::json json = audio_.ToJson();
    EXPECT_EQ(json["backend"], "silent");
    EXPECT_EQ(json["events"].size(), 5u);
    // Whole objects are compared, so a key added to or dropped from the JSON fails here too.
    EXPECT_EQ(json["events"][1], nlohmann::json::parse(R"({"event": "play", "time": 0.5, "frame": 10,
        "channel": "Effects", "clip": "whoosh", "volume": 0.5, "loop": false})"));
    EXPECT_EQ(json["channels"][1], nlohmann::json::parse(R"({"id": 1, "name": "Music", "volume": 0.25,
        "playing": true, "clip": "waves"})"));
}

TEST_F(AudioSystemTest, NewPlayCutsOffWhatTheChannelPlayed) {
    const int effects = audio_.CreateChannel("Effects");
    audio_.Play(effects, waves_, true);
    EXPECT_EQ(audio_.PlayingClip(effects), &waves_);
    audio_.Play(effects, whoosh_, false);
    EXPECT_EQ(audio_.PlayingClip(effects), &whoosh_);
    EXPECT_TRUE(audio_.IsPlaying(effects));
    // The cut clip was looped: had it survived, the channel would still play after the one-shot.
    At(60, 1.0);
    EXPECT_FALSE(audio_.IsPlaying(effects));
    EXPECT_EQ(audio_.PlayingClip(effects), nullptr);
}

TEST_F(AudioSystemTest, OneShotEndsOnTheFrameClockAndLoopsRunUntilStopped) {
    const int effects = audio_.CreateChannel("Effects");
    const int music = audio_.CreateChannel("Music");
    // Starting at 2.0 instead of 0 shows that the end is measured from the play: 2.0 plus 0.35
    // falls between the two moments checked, 2.34 and 2.36.
    At(0, 2.0);
    audio_.Play(effects, whoosh_, false);
    audio_.Play(music, waves_, true);
    At(20, 2.34);
    EXPECT_TRUE(audio_.IsPlaying(effects));
    At(21, 2.36);
    EXPECT_FALSE(audio_.IsPlaying(effects));
    At(6000, 100.0);
    EXPECT_TRUE(audio_.IsPlaying(music));
    audio_.Stop(music);
    EXPECT_FALSE(audio_.IsPlaying(music));
    // A clip without samples never plays.
    const AudioClip empty{"empty", 44100, {}};
    audio_.Play(effects, empty, true);
    EXPECT_FALSE(audio_.IsPlaying(effects));
}

TEST_F(AudioSystemTest, VolumeIsClampedAndBadChannelsAreSkipped) {
    const int effects = audio_.CreateChannel("Effects");
    // NaN needs a case of its own, since every ordered comparison with it is false and a plain
    // clamp can let it through. It counts as silence.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f},
                                             {-1.0f, 0.0f},
                                             {7.0f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& [asked, kept] : cases) {
        audio_.SetVolume(effects, asked);
        EXPECT_FLOAT_EQ(audio_.Volume(effects), kept) << asked;
    }
    // The volume changes above were recorded, so the record is emptied to show that calls on bad
    // ids add nothing.
    audio_.ClearEvents();
    // Only channel 0 exists, so these are one below the range, the first id past it and one far
    // beyond.
    for (int bad : {-1, 1, 1000}) {
        audio_.Play(bad, whoosh_, false);
        audio_.Stop(bad);
        audio_.SetVolume(bad, 0.5f);
        EXPECT_FALSE(audio_.IsPlaying(bad));
        EXPECT_EQ(audio_.PlayingClip(bad), nullptr);
        EXPECT_EQ(audio_.ChannelName(bad), "");
    }
    EXPECT_TRUE(audio_.Events().empty());
    EXPECT_TRUE(log_.Contains("does not exist", LogLevel::Warning));
}

TEST_F(AudioSystemTest, RecordKeepsTheLatestEventsInOrder) {
    const int effects = audio_.CreateChannel("Effects");
    // 500 more than the record holds. Each pass adds exactly one event, as cutting off the
    // previous play records no stop, so the first 500 give way and the oldest one kept is from
    // frame 500.
    const int total = static_cast<int>(AudioSystem::kMaxEvents) + 500;
    for (int i = 0; i < total; ++i) {
        At(i, i / 60.0);
        audio_.Play(effects, whoosh_, false);
    }
    const auto events = audio_.Events();
    ASSERT_EQ(events.size(), AudioSystem::kMaxEvents);
    for (std::size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i].frame, static_cast<std::int64_t>(500 + i));
}

// The record is made when the system starts: a game recording from its first frame on, past the
// point where the oldest records give way, takes nothing from the heap (names longer than a short
// string's inline room included), and a cleared record starts over in the same storage.
TEST_F(AudioSystemTest, RecordingAllocatesNothingFromTheFirstEvent) {
    const int effects = audio_.CreateChannel("Effects channel for harpoon hits");
    const AudioClip clip = Tone("a harpoon striking a shielded fish", 0.1);
    const int total = static_cast<int>(AudioSystem::kMaxEvents) + 500;
    // The names and the clip are made before counting starts, so only the system's own work is
    // measured. The volume alternates between 1.0 and 0.5 because setting the same value again
    // would record nothing; with a play in each pass as well, the record wraps well within the
    // loop.
    const long long made = test_allocations::AllocationsDuring([&] {
        for (int i = 0; i < total; ++i) {
            At(i, i / 60.0);
            audio_.Play(effects, clip, false);
            audio_.SetVolume(effects, i % 2 ? 0.5f : 1.0f);
        }
        audio_.ClearEvents();
        At(total, total / 60.0);
        audio_.Play(effects, clip, true);
    });
    EXPECT_EQ(made, 0);
    const auto events = audio_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, total);
    EXPECT_EQ(events[0].clip, "a harpoon striking a shielded fish");
    EXPECT_TRUE(events[0].loop);
}

TEST_F(AudioSystemTest, ReleasedChannelIdIsReused) {
    const int effects = audio_.CreateChannel("Effects");
    const int music = audio_.CreateChannel("Music");
    audio_.Play(music, waves_, true);
    audio_.ReleaseChannel(music);
    EXPECT_FALSE(audio_.IsPlaying(music));
    // The released id has no owner until CreateChannel hands it out again, so a late call through
    // it must not start anything.
    audio_.Play(music, waves_, true);  // a stale id is refused
    EXPECT_FALSE(audio_.IsPlaying(music));
    EXPECT_EQ(audio_.channelCount(), 1);
    const int again = audio_.CreateChannel("Music again");
    EXPECT_EQ(again, music);
    EXPECT_FLOAT_EQ(audio_.Volume(again), 1.0f);
    EXPECT_EQ(audio_.ChannelName(again), "Music again");
    // Effects was never released, so a third channel needs a new id and cannot take over one in
    // use.
    EXPECT_NE(audio_.CreateChannel("Third"), effects);
    EXPECT_EQ(audio_.channelCount(), 3);
}

TEST_F(AudioSystemTest, ReleasedClipIsNoLongerPlaying) {
    const int music = audio_.CreateChannel("Music");
    audio_.Play(music, waves_, true);
    // A looping clip never ends by itself, so releasing it has to take it off the channels that
    // still play it.
    audio_.ReleaseClip(waves_);
    EXPECT_FALSE(audio_.IsPlaying(music));
    EXPECT_EQ(audio_.PlayingClip(music), nullptr);
}

// The SDL_mixer backend on SDL's dummy driver: real mixing, no speaker.
class MixerAudioSystemTest : public ::testing::Test {
protected:
    // SDL picks its driver from the environment when audio starts, so the variable has to be set
    // before Init.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.SetEcho(false);
        // After a failed Init the system runs on the silent backend, and the tests below would be
        // checking the wrong one; skipping here keeps their bodies from running.
        if (!audio_.Init(/*headless=*/false, log_)) GTEST_SKIP() << "no audio device on this machine";
    }
    Log log_;
    AudioSystem audio_;
};

TEST_F(MixerAudioSystemTest, PlaysCutsAndEndsOnTheDevice) {
    EXPECT_STREQ(audio_.backendName(), "SDL_mixer");
    const int effects = audio_.CreateChannel("Effects");
    const int music = audio_.CreateChannel("Music");
    const AudioClip waves = Tone("waves", 1.0, 22050);  // converted to the device's rate
    const AudioClip blip = Tone("blip", 0.05);
    audio_.Play(music, waves, true);
    audio_.Play(effects, waves, true);
    audio_.Play(effects, blip, false);
    EXPECT_EQ(audio_.PlayingClip(effects), &blip);
    // The device plays in real time, so the test waits for the 0.05 s clip to end. The deadline
    // turns a channel that never falls silent into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (audio_.IsPlaying(effects) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio_.IsPlaying(effects)) << "the cut looped clip kept the channel busy";
    EXPECT_TRUE(audio_.IsPlaying(music));
    audio_.SetVolume(music, 0.2f);
    audio_.Stop(music);
    EXPECT_FALSE(audio_.IsPlaying(music));
    // The clips are locals and go before the fixture's audio system does, so they are released
    // first.
    audio_.ReleaseClip(waves);
    audio_.ReleaseClip(blip);
    // Three plays, one volume change and one stop. The clip that ran out by itself and the two
    // releases leave no event.
    EXPECT_EQ(audio_.Events().size(), 5u);
}

// A long clip is readied a block at a time between frames; a play before it is ready still plays,
// and a pause holds the channel without ending it.
TEST_F(MixerAudioSystemTest, PreparesLongClipsInBlocksAndPausesChannels) {
    const int music = audio_.CreateChannel("Music");
    const AudioClip loop = Tone("loop", 2.0, 22050);
    const AudioClip other = Tone("other", 2.0, 22050);
    // Counting starts at 1 so that the call which finally succeeds is included. With a time budget
    // of 0 each call does one block, and the limit of 100 ends the loop if the clip never becomes
    // ready.
    int calls = 1;
    while (!audio_.Prepare(loop, 0.0) && calls < 100) ++calls;
    EXPECT_GT(calls, 5) << "a block per call when there is no time to spare";
    EXPECT_LT(calls, 100);
    EXPECT_TRUE(audio_.Prepare(loop, 0.0)) << "once ready, it stays ready";
    EXPECT_FALSE(audio_.Prepare(other, 0.0));
    audio_.Play(music, other, true);  // before its preparation ended
    EXPECT_TRUE(audio_.IsPlaying(music));
    // One zero-budget call was not enough before the play, so ready at the first call now means
    // the play finished the preparation itself.
    EXPECT_TRUE(audio_.Prepare(other, 0.0));
    audio_.Play(music, loop, true);
    audio_.SetPaused(true);
    EXPECT_TRUE(audio_.paused());
    EXPECT_TRUE(audio_.IsPlaying(music));
    audio_.SetPaused(false);
    EXPECT_TRUE(audio_.IsPlaying(music));
    audio_.Stop(music);
    audio_.ReleaseClip(loop);
    audio_.ReleaseClip(other);
}

TEST_F(MixerAudioSystemTest, SecondSystemFallsBackToSilence) {
    Log log;
    log.SetEcho(false);
    // The fixture's system already holds the mixer, so this Init returns false and falls back. The
    // fallback is logged as a warning, whereas asking for headless logs the silent backend only as
    // information.
    AudioSystem second;
    EXPECT_FALSE(second.Init(false, log));
    EXPECT_STREQ(second.backendName(), "silent");
    EXPECT_TRUE(log.Contains("silent backend", LogLevel::Warning));
    // The first one keeps its device after the second goes.
}

}  // namespace

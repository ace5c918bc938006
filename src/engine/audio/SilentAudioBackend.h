#pragma once
// The audio backend of headless runs, tests and devices without sound: nothing is heard, but each
// channel knows what it plays and for how long, on the frame clock, so "is it still playing" reads
// the same as on a device.

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    // The calls are AudioBackend's; IsPlaying reads `now` against each clip's length.
    const char* Name() const override { return "silent"; }
    void SetChannelCount(int count) override;
    void Play(int channel, const AudioClip& clip, bool loop, float volume, double now) override;
    void Stop(int channel) override;
    void SetVolume(int, float) override {}
    bool IsPlaying(int channel, double now) const override;
    void Forget(const AudioClip& clip) override;
    /// Nothing sounds; a channel's end is reckoned on the engine's clock, which a pause holds too.
    void SetPaused(bool) override {}
    /// Silence keeps nothing per clip.
    bool Prepare(const AudioClip&, double) override { return true; }

private:
    struct Channel {
        const AudioClip* clip = nullptr;  ///< nullptr when stopped
        double endTime = 0.0;             ///< frame time when a one-shot clip is over
        bool loop = false;
    };
    bool Valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels_.size()); }

    std::vector<Channel> channels_;
};

}  // namespace engine

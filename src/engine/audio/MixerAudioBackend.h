#pragma once
// The device's sound through SDL_mixer: one mixer channel per AudioSystem channel. A clip is turned
// into the device's sample format once, on its first play, and kept (per clip) until Forget or the
// backend goes. Only one of these can exist at a time: SDL_mixer is one per process.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class Log;

class MixerAudioBackend final : public AudioBackend {
public:
    /// Opens the default audio device. Returns nullptr with the reason in `why` when there is none,
    /// or when another MixerAudioBackend holds the mixer.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& why);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    /// "48000 Hz, 2 channels" as the device was opened.
    const std::string& deviceDescription() const { return description_; }
    /// Where conversion problems are reported (optional).
    void SetLog(Log* log) { log_ = log; }

    // The calls are AudioBackend's; IsPlaying asks the mixer and ignores `now`.
    void SetChannelCount(int count) override;
    void Play(int channel, const AudioClip& clip, bool loop, float volume, double now) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel, double now) const override;
    void Forget(const AudioClip& clip) override;
    void SetPaused(bool paused) override;

private:
    MixerAudioBackend() = default;

    struct Converted {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> bytes;  ///< the chunk's samples; the chunk does not own them
        const float* source = nullptr;    ///< the clip's samples when converted, to notice a changed clip
        std::size_t sourceCount = 0;
        int sourceRate = 0;
    };
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    void Free(Converted& converted);
    bool Valid(int channel) const { return channel >= 0 && channel < channelCount_; }

    Log* log_ = nullptr;
    std::unordered_map<const AudioClip*, Converted> converted_;
    int channelCount_ = 0;
    int deviceRate_ = 0;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::string description_;
};

}  // namespace engine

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
struct _SDL_AudioStream;
typedef struct _SDL_AudioStream SDL_AudioStream;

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
    /// Converts the clip into the device's format now rather than on its first play, a block of
    /// samples at a time (a 16 s loop takes over 10 ms at once).
    bool Prepare(const AudioClip& clip, double budgetSeconds) override;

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
    /// The converted entry of `clip` when it is still current (else nullptr).
    Converted* Current(const AudioClip& clip);
    /// A fresh entry for `clip`, or nullptr (logged) when it cannot be played.
    Converted* Fresh(const AudioClip& clip);
    /// Flushes `stream` (which has every sample) into `c`'s chunk and frees it.
    Mix_Chunk* Finish(const AudioClip& clip, Converted& c, SDL_AudioStream* stream);
    void PutCleaned(SDL_AudioStream* stream, const AudioClip& clip, std::size_t from, std::size_t count);
    void DropPending();
    /// A clip being converted by Prepare, block by block.
    struct Pending {
        const AudioClip* clip = nullptr;
        SDL_AudioStream* stream = nullptr;
        std::size_t next = 0;  ///< the first sample not yet put
    } pending_;
    std::vector<float> block_;  ///< one block of cleaned samples, reused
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

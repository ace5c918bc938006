#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

std::atomic<bool> mixerTaken{false};

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
// Ten minutes at any rate keeps the converted bytes well inside the chunk's 32-bit length.
constexpr std::size_t kLongestClipSeconds = 600;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& why) {
    if (mixerTaken.exchange(true)) {
        why = "the mixer is already in use by another audio system";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio subsystem (") + SDL_GetError() + ")";
        mixerTaken = false;
        return nullptr;
    }
    // 1024 frames at 44.1 kHz is 23 ms: late enough to be safe on phones, soon enough for a hit.
    if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        why = std::string("no audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerTaken = false;
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    Mix_QuerySpec(&backend->deviceRate_, &backend->deviceFormat_, &backend->deviceChannels_);
    backend->description_ = std::to_string(backend->deviceRate_) + " Hz, " +
                            std::to_string(backend->deviceChannels_) + " channels";
    // Channels are made on demand; the mixer starts with 8 of its own.
    Mix_AllocateChannels(0);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, converted] : converted_) Free(converted);
    converted_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

void MixerAudioBackend::SetChannelCount(int count) {
    if (count <= channelCount_) return;
    channelCount_ = Mix_AllocateChannels(count);
}

void MixerAudioBackend::Free(Converted& converted) {
    // Mix_FreeChunk halts every channel still playing it before the bytes go.
    if (converted.chunk) Mix_FreeChunk(converted.chunk);
    converted.chunk = nullptr;
    converted.bytes.clear();
    converted.bytes.shrink_to_fit();
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    auto it = converted_.find(&clip);
    if (it != converted_.end()) {
        const Converted& c = it->second;
        if (c.source == clip.samples.data() && c.sourceCount == clip.samples.size() &&
            c.sourceRate == clip.sampleRate)
            return c.chunk;
        Free(it->second);  // the clip was rebuilt in place since its first play
    } else {
        it = converted_.emplace(&clip, Converted{}).first;
    }
    Converted& c = it->second;
    c.source = clip.samples.data();
    c.sourceCount = clip.samples.size();
    c.sourceRate = clip.sampleRate;
    if (clip.samples.empty()) return nullptr;
    if (clip.sampleRate < kLowestRate || clip.sampleRate > kHighestRate ||
        clip.samples.size() > kLongestClipSeconds * static_cast<std::size_t>(clip.sampleRate)) {
        if (log_)
            log_->Warning("audio: clip '" + clip.name +
                          "' cannot be played (sample rate or length out of range)");
        return nullptr;
    }

    // Clipped (and NaN silenced) here, once, rather than trusting every recipe.
    std::vector<float> clean(clip.samples.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const float s = clip.samples[i];
        clean[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate, deviceFormat_,
                                                 static_cast<Uint8>(deviceChannels_), deviceRate_);
    bool converted =
        stream &&
        SDL_AudioStreamPut(stream, clean.data(), static_cast<int>(clean.size() * sizeof(float))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        const int available = SDL_AudioStreamAvailable(stream);
        c.bytes.resize(static_cast<std::size_t>(std::max(available, 0)));
        converted = available > 0 && SDL_AudioStreamGet(stream, c.bytes.data(), available) == available;
    }
    if (stream) SDL_FreeAudioStream(stream);
    if (converted) c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) {
        if (log_) log_->Warning("audio: could not convert clip '" + clip.name + "' (" + SDL_GetError() + ")");
        c.bytes.clear();
    }
    return c.chunk;
}

void MixerAudioBackend::Play(int channel, const AudioClip& clip, bool loop, float volume, double) {
    if (!Valid(channel)) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) {
        Mix_HaltChannel(channel);  // still cuts off what played before, as a play would
        return;
    }
    Mix_Volume(channel, MixerVolume(volume));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void MixerAudioBackend::Stop(int channel) {
    if (Valid(channel)) Mix_HaltChannel(channel);
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
    if (Valid(channel)) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerAudioBackend::IsPlaying(int channel, double) const {
    return Valid(channel) && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudioBackend::Forget(const AudioClip& clip) {
    const auto it = converted_.find(&clip);
    if (it == converted_.end()) return;
    Free(it->second);
    converted_.erase(it);
}

}  // namespace engine

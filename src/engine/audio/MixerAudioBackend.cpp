/*
 * Plays clips through SDL_mixer, converting each to the device's format and keeping the result for
 * later plays. Open claims the mixer and opens the device; the destructor undoes this in reverse.
 * Play asks ChunkFor, which returns the stored chunk if Current finds it still matches the clip,
 * or else runs Fresh, PutCleaned and Finish in one go. Prepare does the same work in slices,
 * keeping its half-fed stream in pending_ between calls. Entries in converted_ are keyed by the
 * clip's address, so Forget must run before a clip changes or goes.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// SDL_mixer has one device and one set of channels per process, so one backend at a time may hold
// it. Open claims it with exchange, which tests and sets in one step; a failed Open or the
// destructor gives it back.
std::atomic<bool> mixerTaken{false};

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
// Ten minutes at any rate keeps the converted bytes well inside the chunk's 32-bit length.
constexpr std::size_t kLongestClipSeconds = 600;

// Maps 0..1 to the mixer's whole steps of 0 to 128, rounding to the nearest: 0.5 gives 64.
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
        // Each failure undoes the steps before it, so a later Open can try again from the start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerTaken = false;
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // The flags above let the device choose another rate or channel count, so clips are converted
    // to what it reports here, not to what was asked for.
    Mix_QuerySpec(&backend->deviceRate_, &backend->deviceFormat_, &backend->deviceChannels_);
    backend->description_ = std::to_string(backend->deviceRate_) + " Hz, " +
                            std::to_string(backend->deviceChannels_) + " channels";
    // Channels are made on demand; the mixer starts with 8 of its own.
    Mix_AllocateChannels(0);
    return backend;
}

// Chunks are freed while the mixer is still open, and the claim is given up last, so another Open
// cannot succeed before the device is closed.
MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    DropPending();
    for (auto& [clip, converted] : converted_) Free(converted);
    converted_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

void MixerAudioBackend::SetChannelCount(int count) {
    // Allocating fewer channels would make the mixer stop and drop the ones above the new count.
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

// Compares the storage address, sample count and rate seen at conversion. New values written into
// the same storage do not show here, which is why Forget comes before a change. The entry found
// may hold a null chunk: that clip was refused or failed to convert.
MixerAudioBackend::Converted* MixerAudioBackend::Current(const AudioClip& clip) {
    const auto it = converted_.find(&clip);
    if (it == converted_.end()) return nullptr;
    const Converted& c = it->second;
    const bool same = c.source == clip.samples.data() && c.sourceCount == clip.samples.size() &&
                      c.sourceRate == clip.sampleRate;
    return same ? &it->second : nullptr;
}

MixerAudioBackend::Converted* MixerAudioBackend::Fresh(const AudioClip& clip) {
    auto it = converted_.find(&clip);
    if (it != converted_.end())
        Free(it->second);  // the clip was rebuilt in place since its first play
    else
        it = converted_.emplace(&clip, Converted{}).first;
    Converted& c = it->second;
    // Stamped before the checks below, so a refused clip leaves an entry that Current finds. Later
    // plays then stay silent without repeating the warning.
    c.source = clip.samples.data();
    c.sourceCount = clip.samples.size();
    c.sourceRate = clip.sampleRate;
    if (clip.samples.empty()) return nullptr;
    // At 44,100 Hz the length limit is 600 * 44,100 = 26,460,000 samples.
    if (clip.sampleRate < kLowestRate || clip.sampleRate > kHighestRate ||
        clip.samples.size() > kLongestClipSeconds * static_cast<std::size_t>(clip.sampleRate)) {
        if (log_)
            log_->Warning("audio: clip '" + clip.name +
                          "' cannot be played (sample rate or length out of range)");
        return nullptr;
    }
    return &c;
}

void MixerAudioBackend::PutCleaned(SDL_AudioStream* stream, const AudioClip& clip, std::size_t from,
                                   std::size_t count) {
    // Clipped (and NaN silenced) here, once, rather than trusting every recipe.
    block_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float s = clip.samples[from + i];
        block_[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    SDL_AudioStreamPut(stream, block_.data(), static_cast<int>(count * sizeof(float)));
}

// Takes over the stream and frees it whether or not the conversion works; a null stream counts as
// a failure. The flush comes first because the stream may hold back its last samples while waiting
// for more input.
Mix_Chunk* MixerAudioBackend::Finish(const AudioClip& clip, Converted& c, SDL_AudioStream* stream) {
    bool converted = stream && SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        const int available = SDL_AudioStreamAvailable(stream);
        c.bytes.resize(static_cast<std::size_t>(std::max(available, 0)));
        converted = available > 0 && SDL_AudioStreamGet(stream, c.bytes.data(), available) == available;
    }
    if (stream) SDL_FreeAudioStream(stream);
    // The chunk points into c.bytes without copying, so the bytes must not be resized or freed
    // while the chunk exists.
    if (converted) c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) {
        if (log_) log_->Warning("audio: could not convert clip '" + clip.name + "' (" + SDL_GetError() + ")");
        c.bytes.clear();
    }
    return c.chunk;
}

void MixerAudioBackend::DropPending() {
    if (pending_.stream) SDL_FreeAudioStream(pending_.stream);
    pending_ = Pending{};
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    if (Converted* c = Current(clip)) return c->chunk;
    if (pending_.clip == &clip) DropPending();  // played before its preparation ended: all at once
    Converted* c = Fresh(clip);
    if (!c) return nullptr;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate, deviceFormat_,
                                                 static_cast<Uint8>(deviceChannels_), deviceRate_);
    if (stream) PutCleaned(stream, clip, 0, clip.samples.size());
    return Finish(clip, *c, stream);
}

// Returns false while samples remain to be fed, and the next call for the same clip goes on from
// pending_.next. One clip is prepared at a time: asking for another throws away the progress of
// the first.
bool MixerAudioBackend::Prepare(const AudioClip& clip, double budgetSeconds) {
    if (Current(clip)) return true;
    if (pending_.clip != &clip) {
        DropPending();
        if (clip.samples.empty() || clip.sampleRate < kLowestRate || clip.sampleRate > kHighestRate ||
            clip.samples.size() > kLongestClipSeconds * static_cast<std::size_t>(clip.sampleRate)) {
            ChunkFor(clip);  // nothing to convert: the entry (and the warning) as a play would make them
            return true;
        }
        pending_.clip = &clip;
        pending_.stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate, deviceFormat_,
                                             static_cast<Uint8>(deviceChannels_), deviceRate_);
    }
    // A tenth of a second of samples a block: small enough to stop near the budget.
    const std::size_t blockSize = static_cast<std::size_t>(clip.sampleRate) / 10 + 1;
    const Uint64 begin = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (pending_.stream && pending_.next < clip.samples.size()) {
        const std::size_t count = std::min(blockSize, clip.samples.size() - pending_.next);
        PutCleaned(pending_.stream, clip, pending_.next, count);
        pending_.next += count;
        // Tested after the block is fed, so each call moves forward even with a budget of 0.
        if (static_cast<double>(SDL_GetPerformanceCounter() - begin) / frequency >= budgetSeconds) break;
    }
    // A stream that could not be made falls through to Finish, which warns and leaves an entry
    // without a chunk, so the caller is told it is done instead of asking for ever.
    if (pending_.stream && pending_.next < clip.samples.size()) return false;
    Converted* c = Fresh(clip);
    // Finish frees the stream, so pending_ must let go of it first.
    SDL_AudioStream* stream = std::exchange(pending_.stream, nullptr);
    pending_ = Pending{};
    if (c)
        Finish(clip, *c, stream);
    else if (stream)
        SDL_FreeAudioStream(stream);
    return true;
}

void MixerAudioBackend::Play(int channel, const AudioClip& clip, bool loop, float volume, double) {
    if (!Valid(channel)) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) {
        Mix_HaltChannel(channel);  // still cuts off what played before, as a play would
        return;
    }
    // Set before the start so that the first samples already sound at this volume.
    Mix_Volume(channel, MixerVolume(volume));
    // The mixer takes the number of extra rounds: -1 repeats until halted, 0 plays once.
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void MixerAudioBackend::Stop(int channel) {
    if (Valid(channel)) Mix_HaltChannel(channel);
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
    if (Valid(channel)) Mix_Volume(channel, MixerVolume(volume));
}

// A paused channel still counts as playing, since Mix_Playing does not look at the pause.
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
    // A clip made later at the same address would otherwise carry on with this one's half-fed
    // stream.
    if (pending_.clip == &clip) DropPending();
    const auto it = converted_.find(&clip);
    if (it == converted_.end()) return;
    Free(it->second);
    converted_.erase(it);
}

}  // namespace engine

/*
 * Turns channel ids into backend calls and keeps a record of them. channels_ holds each id's name,
 * volume and last clip, while backend_ knows whether a channel still sounds, so PlayingClip
 * combines the two. Play, Stop and SetVolume check the id, act on the backend and write into the
 * ring events_, which Events unrolls and ToJson dumps. backend_ is silent from construction, so
 * calls work before Init; Init and Shutdown swap it while the ids stay valid.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

const char* AudioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Play:
            return "play";
        case AudioEvent::Kind::Stop:
            return "stop";
        case AudioEvent::Kind::Volume:
            return "volume";
    }
    return "unknown";
}

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::Init(bool headless, Log& log) {
    log_ = &log;
    // A second Init finds the slots already made and keeps the record as it stands.
    if (events_.empty()) {
        events_.resize(kMaxEvents);
        for (AudioEvent& e : events_) {
            e.channel.reserve(kNameRoom);
            e.clip.reserve(kNameRoom);
        }
    }
    std::unique_ptr<AudioBackend> backend;
    std::string why = "headless";
    if (!headless) {
        // The device may be ours already (a second Init): let it go before opening it again.
        backend_.reset();
        if (auto mixer = MixerAudioBackend::Open(why)) {
            mixer->SetLog(&log);
            log.Info("audio: SDL_mixer backend, " + mixer->deviceDescription());
            backend = std::move(mixer);
        }
    }
    // Taken before the fallback below fills `backend`, so it is true only when a device opened.
    const bool onDevice = backend != nullptr;
    if (!backend) {
        backend = std::make_unique<SilentAudioBackend>();
        if (headless)
            log.Info("audio: silent backend (headless)");
        else
            log.Warning("audio: silent backend, " + why);
    }
    backend_ = std::move(backend);
    // A new backend knows nothing of earlier channels: it needs the count first, then each volume.
    backend_->SetChannelCount(static_cast<int>(channels_.size()));
    for (std::size_t i = 0; i < channels_.size(); ++i)
        backend_->SetVolume(static_cast<int>(i), channels_[i].volume);
    return onDevice;
}

void AudioSystem::Shutdown() {
    backend_ = std::make_unique<SilentAudioBackend>();
    // Nothing plays on the new backend, so the clip pointers are dropped; names and ids stay
    // usable.
    for (Channel& c : channels_) c.clip = nullptr;
    backend_->SetChannelCount(static_cast<int>(channels_.size()));
}

int AudioSystem::CreateChannel(std::string_view name) {
    // Reusing ids keeps the mixer's channel count at the most sources alive at once, however often
    // scenes are rebuilt.
    int id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        channels_[static_cast<std::size_t>(id)] = Channel{std::string(name), 1.0f, nullptr, true};
    } else {
        channels_.push_back(Channel{std::string(name), 1.0f, nullptr, true});
        id = static_cast<int>(channels_.size()) - 1;
        backend_->SetChannelCount(static_cast<int>(channels_.size()));
    }
    // A reused id still has its last owner's volume in the backend, so this brings it in line with
    // the new Channel. Going straight to the backend leaves no Volume entry in the record.
    backend_->SetVolume(id, 1.0f);
    return id;
}

void AudioSystem::ReleaseChannel(int channel) {
    if (!Valid(channel, "ReleaseChannel")) return;
    // Stop has to come before inUse is cleared, since it skips ids that are not in use. A second
    // release of the same id fails the check above, so an id cannot enter freeIds_ twice.
    Stop(channel);
    channels_[static_cast<std::size_t>(channel)].inUse = false;
    freeIds_.push_back(channel);
}

// The empty name is static so that the returned reference outlives the call.
const std::string& AudioSystem::ChannelName(int channel) const {
    static const std::string none;
    return Exists(channel) ? channels_[static_cast<std::size_t>(channel)].name : none;
}

bool AudioSystem::Valid(int channel, const char* call) const {
    if (Exists(channel)) return true;
    if (log_)
        log_->Warning(std::string("audio: ") + call + " on channel " + std::to_string(channel) +
                      ", which does not exist");
    return false;
}

double AudioSystem::Now() const {
    return time_ ? time_->realtimeSinceStartup : 0.0;
}

void AudioSystem::Play(int channel, const AudioClip& clip, bool loop) {
    if (!Valid(channel, "Play")) return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Kept so that Stop and PlayingClip can name the clip later. A clip this one cuts off gets no
    // Stop entry of its own; the new Play entry is the only trace.
    c.clip = &clip;
    backend_->Play(channel, clip, loop, c.volume, Now());
    Record(AudioEvent::Kind::Play, c, &clip, c.volume, loop);
}

void AudioSystem::Stop(int channel) {
    if (!Valid(channel, "Stop")) return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Asked before the backend stops, as the answer would be false afterwards. A one-shot that has
    // already ended is thus not recorded as cut off.
    const bool wasPlaying = backend_->IsPlaying(channel, Now());
    backend_->Stop(channel);
    if (wasPlaying) Record(AudioEvent::Kind::Stop, c, c.clip, c.volume, false);
    c.clip = nullptr;
}

void AudioSystem::SetVolume(int channel, float volume) {
    if (!Valid(channel, "SetVolume")) return;
    // NaN is tested first because clamp would let it through, and as NaN equals nothing, the test
    // for an unchanged volume below could not hold again.
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    if (volume == c.volume) return;
    c.volume = volume;
    backend_->SetVolume(channel, volume);
    Record(AudioEvent::Kind::Volume, c, PlayingClip(channel), volume, false);
}

float AudioSystem::Volume(int channel) const {
    return Exists(channel) ? channels_[static_cast<std::size_t>(channel)].volume : 0.0f;
}

bool AudioSystem::IsPlaying(int channel) const {
    return Exists(channel) && backend_->IsPlaying(channel, Now());
}

// The channel's clip pointer stays set after a one-shot ends, so it counts only while the backend
// reports the channel as playing.
const AudioClip* AudioSystem::PlayingClip(int channel) const {
    return IsPlaying(channel) ? channels_[static_cast<std::size_t>(channel)].clip : nullptr;
}

// Clips are matched by address. Clearing the pointers keeps a later Stop or ToJson from reading
// the name of a clip that is gone.
void AudioSystem::ReleaseClip(const AudioClip& clip) {
    backend_->Forget(clip);
    for (Channel& c : channels_)
        if (c.clip == &clip) c.clip = nullptr;
}

void AudioSystem::Record(AudioEvent::Kind kind, const Channel& channel, const AudioClip* clip, float volume,
                         bool loop) {
    // Every slot is made up front (Init) and overwritten in place: its strings keep their storage.
    // Before Init (tests that drive the system bare) the slots are made on the first record.
    if (events_.size() < kMaxEvents) events_.resize(kMaxEvents);
    AudioEvent* slot;
    // While the ring fills, next_ stays 0 and entries go to slots 0, 1, 2 and so on. Once 1000 are
    // held, the next one overwrites slot 0, the oldest, and next_ moves to 1, which is now the
    // oldest.
    if (count_ < kMaxEvents) {
        slot = &events_[(next_ + count_) % kMaxEvents];
        ++count_;
    } else {
        slot = &events_[next_];
        next_ = (next_ + 1) % kMaxEvents;
    }
    AudioEvent& e = *slot;
    e.kind = kind;
    e.time = Now();
    e.frame = time_ ? time_->frameCount : 0;
    // Names are copied, so an entry stays readable after its clip is destroyed or its channel id
    // is reused.
    e.channel.assign(channel.name);
    if (clip)
        e.clip.assign(clip->name);
    else
        e.clip.clear();
    e.volume = volume;
    e.loop = loop;
}

std::vector<AudioEvent> AudioSystem::Events() const {
    std::vector<AudioEvent> ordered;
    ordered.reserve(count_);
    // Starts at the oldest slot and wraps: with a full ring and next_ at 3, it reads 3 to 999,
    // then 0, 1 and 2.
    for (std::size_t i = 0; i < count_; ++i) ordered.push_back(events_[(next_ + i) % kMaxEvents]);
    return ordered;
}

void AudioSystem::ClearEvents() {
    // The slots stay, with their storage.
    next_ = 0;
    count_ = 0;
}

nlohmann::json AudioSystem::ToJson() const {
    nlohmann::json channels = nlohmann::json::array();
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // Released channels keep their place in the vector, because the index is the id, and are
        // left out here.
        if (!channels_[i].inUse) continue;
        const AudioClip* playing = PlayingClip(static_cast<int>(i));
        channels.push_back({{"id", i},
                            {"name", channels_[i].name},
                            {"volume", channels_[i].volume},
                            {"playing", playing != nullptr},
                            {"clip", playing ? playing->name : ""}});
    }
    nlohmann::json events = nlohmann::json::array();
    // Plays per clip name over the record, so a script checks that a clip sounded without knowing
    // where in the record it fell.
    nlohmann::json plays = nlohmann::json::object();
    for (const AudioEvent& e : Events()) {
        // A name not seen yet counts from 0. Different clips that share a name are counted
        // together.
        if (e.kind == AudioEvent::Kind::Play) plays[e.clip] = plays.value(e.clip, 0) + 1;
        nlohmann::json entry = {{"event", AudioEventKindName(e.kind)},
                                {"time", e.time},
                                {"frame", e.frame},
                                {"channel", e.channel},
                                {"clip", e.clip},
                                {"volume", e.volume}};
        if (e.kind == AudioEvent::Kind::Play) entry["loop"] = e.loop;
        events.push_back(std::move(entry));
    }
    return {{"backend", backendName()},
            {"channels", std::move(channels)},
            {"events", std::move(events)},
            {"plays", std::move(plays)}};
}

void AudioSystem::SetPaused(bool paused) {
    // Repeated calls with the same value do not reach the backend.
    if (paused == paused_) return;
    paused_ = paused;
    if (backend_) backend_->SetPaused(paused);
}

}  // namespace engine

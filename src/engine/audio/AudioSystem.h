#pragma once
// The engine's sound: named channels, each playing one clip at a time at its own volume. A device
// plays through SDL_mixer; headless runs, or a machine whose audio device does not open, use the
// silent backend, which times clips on the frame clock instead. Either way every play, stop and
// volume change is recorded (the last kMaxEvents) for tests and the state dump.
//
// Main thread only. Channels are made while building the scene and live as long as the system.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class Log;
struct Time;

/// One entry of the audio record.
struct AudioEvent {
    enum class Kind { Play, Stop, Volume };
    Kind kind = Kind::Play;
    double time = 0.0;       ///< Time::realtimeSinceStartup at the call (0 without an attached Time)
    std::int64_t frame = 0;  ///< Time::frameCount at the call
    std::string channel;     ///< the channel's name
    std::string clip;     ///< Play: the clip's name; Stop: the clip cut off; Volume: the clip playing, if any
    float volume = 1.0f;  ///< Play: the channel's volume at the start; Volume: the new volume
    bool loop = false;    ///< Play only
};

/// "play", "stop" or "volume".
const char* AudioEventKindName(AudioEvent::Kind kind);

class AudioSystem {
public:
    static constexpr std::size_t kMaxEvents = 1000;

    /// Silent until Init.
    AudioSystem();
    /// Closes the device when it holds one.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the audio device unless `headless`; falls back to the silent backend when it does not
    /// open. Logs which backend plays. Returns true when sound reaches a device. Until Init the
    /// silent backend plays. Channels made earlier carry over.
    bool Init(bool headless, Log& log);
    /// Where records and the silent backend's clock take frame time from (must outlive this).
    void AttachTime(const Time& time) { time_ = &time; }
    /// Stops everything and closes the device; the silent backend takes over. Idempotent.
    void Shutdown();
    /// "SDL_mixer" or "silent".
    const char* backendName() const { return backend_->Name(); }
    /// Pauses every channel where it is (the app lost focus or went to the background), or resumes.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// Readies `clip` for its first play (the device's conversion of a long loop takes milliseconds),
    /// spending about `budgetSeconds` a call; true once done.
    bool Prepare(const AudioClip& clip, double budgetSeconds) {
        return !backend_ || backend_->Prepare(clip, budgetSeconds);
    }

    /// Makes a channel (names need not be unique) and returns its id, >= 0; a released id is reused
    /// first. Volume starts at 1.
    int CreateChannel(std::string_view name);
    /// Stops the channel and frees its id for a later CreateChannel; calls on it are then skipped.
    void ReleaseChannel(int channel);
    /// Channel ids in use.
    int channelCount() const { return static_cast<int>(channels_.size() - freeIds_.size()); }
    /// The channel's name; empty for an id that is not a channel.
    const std::string& ChannelName(int channel) const;

    /// Starts `clip` from its beginning, cutting off what the channel was playing. `clip` must stay
    /// alive while it plays; call ReleaseClip before changing or destroying one that was played.
    /// A bad channel id is skipped with a warning.
    void Play(int channel, const AudioClip& clip, bool loop);
    /// Cuts off what the channel plays (recorded only when something was playing).
    void Stop(int channel);
    /// Sets the channel's volume, clamped to 0..1 (NaN is 0), for what plays now and later.
    /// Recorded only when it changes.
    void SetVolume(int channel, float volume);
    /// The channel's volume (0 for a bad id).
    float Volume(int channel) const;
    /// True while the channel plays: a one-shot clip until its end, a looped one until stopped.
    bool IsPlaying(int channel) const;
    /// The clip the channel plays now, or nullptr.
    const AudioClip* PlayingClip(int channel) const;
    /// Forgets everything kept for `clip`, stopping channels that play it.
    void ReleaseClip(const AudioClip& clip);

    /// The record, oldest first.
    std::vector<AudioEvent> Events() const;
    void ClearEvents();
    /// {"backend": "silent", "channels": [{"id", "name", "volume", "playing", "clip"}], "events": [...],
    /// "plays": {clip name: plays of it in the record}}.
    nlohmann::json ToJson() const;

private:
    struct Channel {
        std::string name;
        float volume = 1.0f;
        const AudioClip* clip = nullptr;  ///< last clip started (it may have ended since)
        bool inUse = true;                ///< false once released, until its id is reused
    };
    bool Exists(int channel) const {
        return channel >= 0 && channel < static_cast<int>(channels_.size()) &&
               channels_[static_cast<std::size_t>(channel)].inUse;
    }
    bool Valid(int channel, const char* call) const;
    double Now() const;
    void Record(AudioEvent::Kind kind, const Channel& channel, const AudioClip* clip, float volume,
                bool loop);

    Log* log_ = nullptr;
    const Time* time_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    bool paused_ = false;
    std::vector<Channel> channels_;  ///< indexed by id
    std::vector<int> freeIds_;       ///< released ids, reused last-released first
    // The record: kMaxEvents slots made on the first Init, their names with room for kNameRoom
    // characters, so recording from the first frame on reuses them and allocates nothing.
    static constexpr std::size_t kNameRoom = 48;
    std::vector<AudioEvent> events_;
    std::size_t next_ = 0;   ///< the oldest record
    std::size_t count_ = 0;  ///< records held, at most kMaxEvents
};

}  // namespace engine

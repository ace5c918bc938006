#pragma once
// Where AudioSystem's channels make sound: SDL_mixer on a device, or silence. The system keeps the
// channel list, volumes and the record; a backend only plays. Main thread only.

namespace engine {

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// "SDL_mixer" or "silent", for the log and the state dump.
    virtual const char* Name() const = 0;
    /// Makes room for channels 0..count-1 (count only grows). Called before any use of a new channel.
    virtual void SetChannelCount(int count) = 0;
    /// Starts `clip` from its beginning on `channel`, cutting off what it was playing. `now` is the
    /// frame's real time in seconds. The clip must stay alive while it plays (or until Forget).
    virtual void Play(int channel, const AudioClip& clip, bool loop, float volume, double now) = 0;
    /// Silences `channel`; a silent channel is left as it is.
    virtual void Stop(int channel) = 0;
    /// Volume 0..1 of `channel`, for what plays now and later.
    virtual void SetVolume(int channel, float volume) = 0;
    /// True while `channel` plays (a looped clip until stopped).
    virtual bool IsPlaying(int channel, double now) const = 0;
    /// Drops anything kept for `clip` (it is about to change or go), stopping channels that play it.
    virtual void Forget(const AudioClip& clip) = 0;
    /// Holds every channel where it is (the app is paused), or lets them go on from there.
    virtual void SetPaused(bool paused) = 0;
    /// Does ahead of time the work a first Play of `clip` would (a scene loading between frames),
    /// spending about `budgetSeconds` a call; true once it is all done. The clip must not change
    /// between the calls.
    virtual bool Prepare(const AudioClip& clip, double budgetSeconds) = 0;
};

}  // namespace engine

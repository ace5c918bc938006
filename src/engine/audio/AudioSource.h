#pragma once
// A component that plays clips on a channel of its own, named after its object. The channel is made
// on Awake (or on the first call that needs it) and freed with the source; a cloned source gets a
// channel of its own.
// Disabling the component or its object stops what it plays.

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Cloneable<AudioSource> {
public:
    const AudioClip* clip = nullptr;  ///< what Play plays; not owned, must outlive the scene
    float volume = 1.0f;              ///< 0..1, applied on Awake, SetVolume and Play
    bool loop = false;                ///< Play loops the clip until Stop
    bool playOnAwake = false;         ///< Awake starts `clip`

    AudioSource() = default;
    /// A copy (a clone of a template) shares the settings but not the channel.
    AudioSource(const AudioSource& other);
    /// Frees the channel for the next source (scenes are rebuilt; channels are not kept for ever).
    ~AudioSource() override;

    const char* TypeName() const override { return "AudioSource"; }

    /// Plays `clip` from its beginning at `volume`, cutting off what this source played.
    /// Without a clip it is skipped with a warning.
    void Play();
    /// Cuts off what this source plays.
    void Stop();
    /// Sets `volume` (clamped to 0..1) and applies it at once, also to what plays now.
    void SetVolume(float newVolume);
    /// True while this source's clip plays.
    bool isPlaying() const;
    /// The AudioSystem channel, or -1 before one was made.
    int channel() const { return channel_; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    int Channel();

    int channel_ = -1;
};

}  // namespace engine

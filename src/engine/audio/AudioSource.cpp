/*
 * Plays a component's clip through one AudioSystem channel that is made when first needed. Awake,
 * Play and SetVolume go through Channel(), which creates the channel once and keeps its id in
 * channel_. Stop, OnDisable and isPlaying only read channel_, so they do nothing on a source that
 * has none. Play hands the volume over again, so a value written straight to the field counts from
 * then on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

// channel_ starts at -1 because a shared id would be released by both destructors.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      channel_(-1) {}

AudioSource::~AudioSource() {
    // The object is still whole here (its scene owns it until after this), so the engine is reachable.
    if (channel_ >= 0 && gameObject()) engine().audio.ReleaseChannel(channel_);
}

int AudioSource::Channel() {
    if (channel_ < 0 && gameObject()) {
        channel_ = engine().audio.CreateChannel(gameObject()->name);
        engine().audio.SetVolume(channel_, volume);
    }
    return channel_;
}

void AudioSource::Awake() {
    Channel();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (channel_ >= 0) engine().audio.Stop(channel_);
}

void AudioSource::Play() {
    if (!clip) {
        if (gameObject()) log().Warning("AudioSource on " + gameObject()->name + ": Play without a clip");
        return;
    }
    const int id = Channel();
    if (id < 0) return;
    engine().audio.SetVolume(id, volume);
    engine().audio.Play(id, *clip, loop);
}

void AudioSource::Stop() {
    if (channel_ >= 0) engine().audio.Stop(channel_);
}

void AudioSource::SetVolume(float newVolume) {
    volume = std::isnan(newVolume) ? 0.0f : std::clamp(newVolume, 0.0f, 1.0f);
    const int id = Channel();
    if (id >= 0) engine().audio.SetVolume(id, volume);
}

bool AudioSource::isPlaying() const {
    return channel_ >= 0 && engine().audio.IsPlaying(channel_);
}

}  // namespace engine

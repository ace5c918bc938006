/*
 * Play records a clip's address and end time per channel, and IsPlaying compares that with the
 * caller's `now`, so nothing needs updating between calls.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {

void SilentAudioBackend::SetChannelCount(int count) {
    // Only grows: a smaller count leaves the extra channels valid and playing.
    if (count > static_cast<int>(channels_.size())) channels_.resize(static_cast<std::size_t>(count));
}

void SilentAudioBackend::Play(int channel, const AudioClip& clip, bool loop, float, double now) {
    if (!Valid(channel)) return;
    // A 0.5 s clip started at 10.0 ends at 10.5.
    channels_[static_cast<std::size_t>(channel)] = {&clip, now + clip.DurationSeconds(), loop};
}

void SilentAudioBackend::Stop(int channel) {
    if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].clip = nullptr;
}

bool SilentAudioBackend::IsPlaying(int channel, double now) const {
    if (!Valid(channel)) return false;
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Reads the caller's clip, so Forget must come before it is destroyed; an empty clip never
    // plays, even looped.
    if (!c.clip || c.clip->samples.empty()) return false;
    return c.loop || now < c.endTime;
}

void SilentAudioBackend::Forget(const AudioClip& clip) {
    for (Channel& c : channels_)
        if (c.clip == &clip) c.clip = nullptr;
}

}  // namespace engine

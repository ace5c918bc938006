#pragma once
// A sound as the program made it: mono float samples. Clips are synthesised at start (see Synth.h)
// and live as long as the scene that plays them.

#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;            ///< shown in the audio record and the state dump
    int sampleRate = 44100;      ///< samples per second, 8,000 to 192,000 for a device to play it
    std::vector<float> samples;  ///< mono, -1..1 (louder samples are clipped when played)

    /// Length in seconds (0 for an empty clip or a sample rate <= 0).
    double DurationSeconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace engine

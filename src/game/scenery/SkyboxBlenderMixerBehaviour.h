#pragma once
// The sky track's mixer. It does not blend: each clip's behaviour applies itself, and clips of the
// track never overlap. It keeps the number of inputs the track was built with.

#include "engine/timeline/PlayableBehaviour.h"

class SkyboxBlenderMixerBehaviour : public engine::timeline::PlayableBehaviour {
public:
    explicit SkyboxBlenderMixerBehaviour(int inputs) : inputCount(inputs) {}
    int inputCount = 0;  ///< one per clip of the track
};

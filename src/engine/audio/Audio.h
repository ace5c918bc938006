#pragma once
// The audio module in one include: clips, the engine's AudioSystem and the AudioSource component.
// (Synth.h, the toolkit that makes clips, is included where clips are made.)

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

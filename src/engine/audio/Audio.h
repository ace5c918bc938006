#pragma once
// PLACEHOLDER until the audio module lands.
namespace engine { class AudioSystem { public: }; }

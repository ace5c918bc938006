#error "Only the engine talks to SDL: include the engine module that wraps it (engine/platform, engine/render, engine/audio)."

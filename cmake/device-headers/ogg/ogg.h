#error "Only the engine talks to libogg: use engine/video/VideoPlayer.h."

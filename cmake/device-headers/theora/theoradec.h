#error "Only the engine talks to libtheora: use engine/video/VideoPlayer.h."

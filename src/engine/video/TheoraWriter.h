#pragma once
// Encodes pictures into an Ogg Theora file: how the build renders the cross-promotion clips from
// the game's own art, and how tests make clips with known frames. Not for use during play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Picture.h"

namespace engine::video {

class TheoraWriter {
public:
    TheoraWriter();
    /// Finishes the file when it is still open.
    ~TheoraWriter();
    TheoraWriter(const TheoraWriter&) = delete;
    TheoraWriter& operator=(const TheoraWriter&) = delete;

    /// Starts a clip of `width` x `height` pixels (1..2048 each) at `fps` frames per second
    /// (1..240), `quality` 0..63 (higher is better). False, with error() saying why, on bad sizes or
    /// a file that cannot be written.
    bool Open(const std::string& path, int width, int height, int fps, int quality = 48);
    /// Adds one frame; `frame` must have the clip's size. Alpha is ignored (the clip is opaque).
    bool WriteFrame(const render::Picture& frame);
    /// Writes the last frame and the end of the stream. False when anything failed on the way.
    bool Close();
    const std::string& error() const { return error_; }
    int framesWritten() const { return frames_; }

private:
    struct State;  ///< libogg and libtheora state, in TheoraWriter.cpp

    bool Fail(std::string why);
    /// Encodes the held frame (`last` marks the end of the stream) and writes the pages it made.
    bool EncodePending(bool last);
    bool WritePages(bool flush);

    std::unique_ptr<State> state_;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    bool pending_ = false;  ///< a converted frame waits: the encoder must know which one is last
    std::vector<std::uint8_t> y_, cb_, cr_;
};

}  // namespace engine::video

#pragma once
// Decodes the first Theora stream of an Ogg file into RGBA pictures, one frame at a time. Other
// streams in the file (a clip's Vorbis audio) are skipped: the game's clips play muted.
//
// The file is outside input: every size and count read from it is bounded (file bytes, header
// pages, streams, frame size, frame rate), and a damaged file ends in an error text, never a
// crash. The whole file is read into memory when opened (clips are short), so decoding a frame
// touches no disk. Open passes over every page once (decoding nothing), so libogg's buffers have
// grown to the largest page before the first frame: decoding allocates nothing from the first
// frame on, looping included (Rewind keeps every buffer).
//
// libogg and libtheora stay behind this header: nothing that includes it sees their types.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Picture.h"

namespace engine::video {

class TheoraDecoder {
public:
    static constexpr std::size_t kMaxFileBytes = 64u << 20;  ///< larger files are refused
    static constexpr int kMaxSide = 2048;                    ///< frame width and height, pixels
    static constexpr int kMaxHeaderPages = 256;  ///< pages read before the headers must be complete
    static constexpr int kMaxStreams = 16;       ///< logical streams seen before the Theora one
    static constexpr int kMaxBadPackets = 8;     ///< damaged packets in a row before giving up

    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    /// Reads and checks the file at `path`. False, with error() saying why, when it is missing,
    /// too large, not Ogg Theora or damaged in its headers. Reopening closes the previous file.
    bool Open(const std::string& path);
    /// As Open, from bytes in memory (copied).
    bool OpenBytes(const std::uint8_t* data, std::size_t size);
    void Close();
    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }

    int width() const { return width_; }    ///< the picture's width, pixels
    int height() const { return height_; }  ///< the picture's height, pixels
    double fps() const { return fps_; }     ///< frames per second (> 0 once open)

    /// Decodes the next frame. With `convert` the frame is written into `out` (resized to the
    /// picture at the first call; no allocation after that) and `out` is marked changed; without,
    /// it is only decoded, which a player uses to catch up on frames it will not show. False at
    /// the end of the stream, or when the stream turns out damaged (error() then says so).
    bool NextFrame(render::Picture* out, bool convert = true);
    /// Frames decoded since Open or the last Rewind.
    int framesDecoded() const { return frames_; }
    /// Back to the first frame. Keeps the decoder and every buffer: a loop allocates nothing.
    void Rewind();

private:
    struct Ogg;  ///< libogg and libtheora state, in TheoraDecoder.cpp

    bool Fail(std::string why);
    bool Start();
    /// Reads the whole file through the page and packet buffers once, then rewinds.
    void GrowBuffers();
    /// Feeds the next chunk of the file to the page reader; false once the file is used up.
    bool Feed();
    /// The next packet of the Theora stream; 1 got one, 0 end of file, -1 damaged.
    int NextPacket();
    void Convert(render::Picture& out);

    std::unique_ptr<Ogg> ogg_;
    std::vector<std::uint8_t> bytes_;
    std::size_t readAt_ = 0;  ///< next byte of bytes_ to feed
    std::string error_;
    bool open_ = false;
    int width_ = 0;
    int height_ = 0;
    double fps_ = 0.0;
    int frames_ = 0;
    int headerPackets_ = 0;  ///< packets of the Theora stream that are headers (skipped on Rewind)
    int badPackets_ = 0;
    std::vector<int> chromaTerms_;  ///< one row's red, green and blue chroma terms, per pixel
};

}  // namespace engine::video

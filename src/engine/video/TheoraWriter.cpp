/*
 * Turns pictures into 4:2:0 Theora frames and writes them to disk as Ogg pages through libtheora
 * and libogg. Open sets up the encoder and writes the stream headers, WriteFrame converts a
 * picture into the shared planes, and Close ends the stream. Encoding runs one frame behind: a
 * converted frame waits in the planes until the next call shows whether it is the last. A failure
 * releases the encoder and the file, after which frames are refused until Open succeeds again.
 */
#include "engine/video/TheoraWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <algorithm>
#include <cstdio>

namespace engine::video {

namespace {

constexpr int kMaxSide = 2048;

int Clamp8(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

// Owns the encoder, the stream and the file together, so resetting state_ lets go of all of them
// from any point of a half-finished Open.
struct TheoraWriter::State {
    std::FILE* file = nullptr;
    ogg_stream_state stream{};
    bool streamReady = false;
    th_info info{};
    th_enc_ctx* encoder = nullptr;

    State() { th_info_init(&info); }
    ~State() {
        if (encoder) th_encode_free(encoder);
        th_info_clear(&info);
        if (streamReady) ogg_stream_clear(&stream);
        if (file) std::fclose(file);
    }
};

TheoraWriter::TheoraWriter() = default;

// Close does the finishing, but its result is lost here; call Close directly to learn of a failed
// write.
TheoraWriter::~TheoraWriter() {
    if (state_) Close();
}

// Destroys the State, so a caller's reference to it dangles afterwards and the caller must return
// at once. The result is always false so that a caller can return the call itself.
bool TheoraWriter::Fail(std::string why) {
    state_.reset();
    pending_ = false;
    error_ = std::move(why);
    return false;
}

bool TheoraWriter::Open(const std::string& path, int width, int height, int fps, int quality) {
    state_.reset();
    error_.clear();
    frames_ = 0;
    pending_ = false;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Fail("the clip size must be 1..2048 pixels a side");
    if (fps < 1 || fps > 240) return Fail("the frame rate must be 1..240");
    width_ = width;
    height_ = height;
    state_ = std::make_unique<State>();
    State& s = *state_;
    th_info& info = s.info;
    // The coded frame is whole macroblocks; the picture region crops it back to the clip's size.
    info.frame_width = static_cast<ogg_uint32_t>((width + 15) & ~15);
    // A height of 100 gives 115 & ~15 = 112; one of 96 stays 96.
    info.frame_height = static_cast<ogg_uint32_t>((height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = quality < 0 ? 0 : (quality > 63 ? 63 : quality);
    s.encoder = th_encode_alloc(&info);
    if (!s.encoder) return Fail("the encoder refused the clip's settings");
    // The second argument is the stream's serial number; a constant does, as the file holds one
    // stream.
    if (ogg_stream_init(&s.stream, 0x5a17) != 0) return Fail("out of memory");
    s.streamReady = true;
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) return Fail("cannot write " + path);

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    int r = 0;
    while ((r = th_encode_flushheader(s.encoder, &comment, &packet)) > 0) {
        ogg_stream_packetin(&s.stream, &packet);
        // The identification header sits alone on the first page, as Ogg readers expect.
        if (first && !WritePages(true)) {
            th_comment_clear(&comment);
            return false;
        }
        first = false;
    }
    th_comment_clear(&comment);
    if (r < 0) return Fail("the encoder could not make its headers");
    // Ends the header pages here, so that the first frame's packet starts on a fresh page, as
    // Theora in Ogg requires.
    if (!WritePages(true)) return false;

    const std::size_t lumaSize = static_cast<std::size_t>(info.frame_width) * info.frame_height;
    // Black in studio range is luma 16 and chroma 128. WriteFrame fills only the picture's part,
    // so the padding up to whole macroblocks keeps these values for the whole clip.
    y_.assign(lumaSize, 16);
    cb_.assign(lumaSize / 4, 128);
    cr_.assign(lumaSize / 4, 128);
    return true;
}

bool TheoraWriter::WritePages(bool flush) {
    State& s = *state_;
    ogg_page page;
    while (flush ? ogg_stream_flush(&s.stream, &page) : ogg_stream_pageout(&s.stream, &page)) {
        if (std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), s.file) !=
                static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), s.file) !=
                static_cast<std::size_t>(page.body_len))
            return Fail("the clip could not be written");
    }
    return true;
}

bool TheoraWriter::EncodePending(bool last) {
    State& s = *state_;
    const auto fw = static_cast<int>(s.info.frame_width);
    const auto fh = static_cast<int>(s.info.frame_height);
    th_ycbcr_buffer planes;
    planes[0] = {fw, fh, fw, y_.data()};
    planes[1] = {fw / 2, fh / 2, fw / 2, cb_.data()};
    planes[2] = {fw / 2, fh / 2, fw / 2, cr_.data()};
    if (th_encode_ycbcr_in(s.encoder, planes) != 0) return Fail("the encoder refused a frame");
    pending_ = false;
    ogg_packet packet;
    int r = 0;
    // One frame can yield more than one packet, so the encoder is drained until it returns 0. With
    // last set it marks the final packet as the end of the stream.
    while ((r = th_encode_packetout(s.encoder, last ? 1 : 0, &packet)) > 0)
        ogg_stream_packetin(&s.stream, &packet);
    if (r < 0) return Fail("the encoder failed on a frame");
    return WritePages(last);
}

bool TheoraWriter::WriteFrame(const render::Picture& frame) {
    if (!state_) return false;
    if (frame.width() != width_ || frame.height() != height_) return Fail("a frame has the wrong size");
    // The frame held from the previous call goes out before its planes are overwritten; this call
    // proves that it was not the last.
    if (pending_ && !EncodePending(false)) return false;
    const int fw = static_cast<int>(state_->info.frame_width);
    const auto px = frame.pixels();
    // BT.601 studio range, the colour space players assume when a clip names none.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                       static_cast<std::size_t>(x)];
            const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 0xFF),
                      b = static_cast<int>((p >> 8) & 0xFF);
            // Rows are fw apart, not width_. White gives 16 + ((220 * 255 + 128) >> 8) = 16 + 219
            // = 235, black gives 16.
            y_[static_cast<std::size_t>(y) * static_cast<std::size_t>(fw) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(Clamp8(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)));
        }
    }
    // Chroma from the mean of each 2 x 2 block (the last row or column repeats at odd sizes).
    const int cw = fw / 2;
    for (int cy = 0; cy < (height_ + 1) / 2; ++cy) {
        for (int cx = 0; cx < (width_ + 1) / 2; ++cx) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // At width 5, cx = 2 covers columns 4 and 5; the second is held at 4.
                    const int sx = std::min(2 * cx + dx, width_ - 1), sy = std::min(2 * cy + dy, height_ - 1);
                    const std::uint32_t p =
                        px[static_cast<std::size_t>(sy) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(sx)];
                    r += static_cast<int>(p >> 24);
                    g += static_cast<int>((p >> 16) & 0xFF);
                    b += static_cast<int>((p >> 8) & 0xFF);
                }
            r /= 4;
            g /= 4;
            b /= 4;
            const std::size_t at =
                static_cast<std::size_t>(cy) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(cx);
            // Pure blue gives 128 + ((112 * 255 + 128) >> 8) = 240; a grey gives 128, as the three
            // factors sum to 0.
            cb_[at] = static_cast<std::uint8_t>(Clamp8(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)));
            cr_[at] = static_cast<std::uint8_t>(Clamp8(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)));
        }
    }
    pending_ = true;
    // Counts the frames taken in, the one still waiting included.
    ++frames_;
    return true;
}

bool TheoraWriter::Close() {
    if (!state_) return false;
    if (pending_ && !EncodePending(true)) return false;
    if (!WritePages(true)) return false;
    // The fclose in the State's destructor reports nothing, so this flush is where a late write
    // error, such as a full disk, is caught.
    const bool ok = std::fflush(state_->file) == 0;
    state_.reset();
    if (!ok) error_ = "the clip could not be written";
    return ok;
}

}  // namespace engine::video

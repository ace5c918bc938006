#include "engine/video/TheoraDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine::video {

namespace {

/// Bytes handed to the page reader at a time: small enough that a truncated file is noticed
/// early, large enough that a frame takes only a few calls.
constexpr std::size_t kFeedChunk = 4096;
/// Theora has exactly three header packets (identification, comment, setup).
constexpr int kTheoraHeaders = 3;

/// One row of pixels from its luma and its chroma terms. The pointers never overlap (the terms are
/// the decoder's scratch, the output the picture's storage); saying so lets the loop vectorise,
/// which int and uint32_t pointers, allowed to alias, would otherwise stop.
void ConvertRow(const unsigned char* __restrict yRow, const int* __restrict rTerm,
                const int* __restrict gTerm, const int* __restrict bTerm, std::uint32_t* __restrict dst,
                int width) {
    for (int x = 0; x < width; ++x) {
        const int c = 298 * (yRow[x] - 16);
        const auto r = static_cast<std::uint32_t>(std::clamp((c + rTerm[x]) >> 8, 0, 255));
        const auto g = static_cast<std::uint32_t>(std::clamp((c + gTerm[x]) >> 8, 0, 255));
        const auto b = static_cast<std::uint32_t>(std::clamp((c + bTerm[x]) >> 8, 0, 255));
        dst[x] = (r << 24) | (g << 16) | (b << 8) | 0xFFu;
    }
}

}  // namespace

struct TheoraDecoder::Ogg {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool syncReady = false;
    bool streamReady = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int skipPackets = 0;  ///< header packets still to pass over after a Rewind

    Ogg() {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~Ogg() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamReady) ogg_stream_clear(&stream);
        if (syncReady) ogg_sync_clear(&sync);
    }
};

TheoraDecoder::TheoraDecoder() = default;
TheoraDecoder::~TheoraDecoder() = default;

void TheoraDecoder::Close() {
    ogg_.reset();
    bytes_.clear();
    readAt_ = 0;
    open_ = false;
    width_ = height_ = 0;
    fps_ = 0.0;
    frames_ = 0;
    headerPackets_ = 0;
    badPackets_ = 0;
}

bool TheoraDecoder::Fail(std::string why) {
    Close();
    error_ = std::move(why);
    return false;
}

bool TheoraDecoder::Open(const std::string& path) {
    Close();
    error_.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail("cannot be read");
    const std::streamoff size = in.tellg();
    if (size <= 0) return Fail("is empty");
    if (static_cast<std::uint64_t>(size) > kMaxFileBytes) return Fail("is larger than 64 MiB");
    bytes_.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes_.data()), size)) return Fail("cannot be read");
    return Start();
}

bool TheoraDecoder::OpenBytes(const std::uint8_t* data, std::size_t size) {
    Close();
    error_.clear();
    if (!data || size == 0) return Fail("is empty");
    if (size > kMaxFileBytes) return Fail("is larger than 64 MiB");
    bytes_.assign(data, data + size);
    return Start();
}

bool TheoraDecoder::Feed() {
    if (readAt_ >= bytes_.size()) return false;
    const std::size_t n = std::min(kFeedChunk, bytes_.size() - readAt_);
    char* buffer = ogg_sync_buffer(&ogg_->sync, static_cast<long>(n));
    if (!buffer) return false;
    std::memcpy(buffer, bytes_.data() + readAt_, n);
    ogg_sync_wrote(&ogg_->sync, static_cast<long>(n));
    readAt_ += n;
    return true;
}

bool TheoraDecoder::Start() {
    ogg_ = std::make_unique<Ogg>();
    Ogg& o = *ogg_;
    if (ogg_sync_init(&o.sync) != 0) return Fail("cannot be read (out of memory)");
    o.syncReady = true;

    int pages = 0;
    int streams = 0;
    ogg_page page;
    ogg_packet packet;
    while (headerPackets_ < kTheoraHeaders) {
        // Packets already in the Theora stream come first: a page may carry several headers.
        if (o.streamReady) {
            const int got = ogg_stream_packetout(&o.stream, &packet);
            if (got < 0) return Fail("has a gap in its headers");
            if (got > 0) {
                const int h = th_decode_headerin(&o.info, &o.comment, &o.setup, &packet);
                if (h <= 0) return Fail("has a damaged Theora header");
                ++headerPackets_;
                continue;
            }
        }
        const int out = ogg_sync_pageout(&o.sync, &page);
        if (out == 0) {
            if (!Feed()) return Fail(o.streamReady ? "ends inside its headers" : "holds no Theora video");
            continue;
        }
        if (out < 0) continue;  // bytes skipped to the next page boundary
        if (++pages > kMaxHeaderPages) return Fail("has no complete Theora headers in its first pages");
        const int serial = ogg_page_serialno(&page);
        if (!o.streamReady) {
            if (!ogg_page_bos(&page)) continue;
            if (++streams > kMaxStreams) return Fail("has too many streams before its video");
            // Try this stream: its first packet says whether it is Theora.
            ogg_stream_state probe;
            if (ogg_stream_init(&probe, serial) != 0) return Fail("cannot be read (out of memory)");
            ogg_stream_pagein(&probe, &page);
            th_info probeInfo;
            th_info_init(&probeInfo);
            th_comment probeComment;
            th_comment_init(&probeComment);
            th_setup_info* probeSetup = nullptr;
            const bool theora = ogg_stream_packetout(&probe, &packet) == 1 &&
                                th_decode_headerin(&probeInfo, &probeComment, &probeSetup, &packet) > 0;
            if (probeSetup) th_setup_free(probeSetup);
            th_comment_clear(&probeComment);
            th_info_clear(&probeInfo);
            ogg_stream_clear(&probe);
            if (!theora) continue;
            // Read it again for real into the kept state.
            if (ogg_stream_init(&o.stream, serial) != 0) return Fail("cannot be read (out of memory)");
            o.streamReady = true;
        } else if (serial != o.stream.serialno) {
            continue;  // audio or another stream: the clip plays muted
        }
        if (ogg_stream_pagein(&o.stream, &page) != 0) return Fail("has a damaged page in its headers");
    }

    const th_info& info = o.info;
    const auto side = static_cast<ogg_uint32_t>(kMaxSide);
    if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > side ||
        info.frame_height > side)
        return Fail("has a frame size outside 1..2048");
    if (info.pic_width == 0 || info.pic_height == 0 || info.pic_x > info.frame_width - info.pic_width ||
        info.pic_width > info.frame_width || info.pic_height > info.frame_height ||
        info.pic_y > info.frame_height - info.pic_height)
        return Fail("has a picture outside its frame");
    if (info.fps_numerator == 0 || info.fps_denominator == 0) return Fail("has no frame rate");
    fps_ = static_cast<double>(info.fps_numerator) / static_cast<double>(info.fps_denominator);
    if (!(fps_ >= 1.0 && fps_ <= 240.0)) return Fail("has a frame rate outside 1..240");
    if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444)
        return Fail("has an unknown pixel format");

    o.decoder = th_decode_alloc(&o.info, o.setup);
    th_setup_free(o.setup);
    o.setup = nullptr;
    if (!o.decoder) return Fail("has headers the decoder refuses");
    width_ = static_cast<int>(info.pic_width);
    height_ = static_cast<int>(info.pic_height);
    chromaTerms_.assign(static_cast<std::size_t>(width_) * 3, 0);
    open_ = true;
    GrowBuffers();
    return true;
}

void TheoraDecoder::GrowBuffers() {
    // One pass over the file's pages and packets, decoding none: libogg's buffers grow to the
    // largest page now, at Open, instead of during the first frames played. What the pass meets is
    // not judged here (a damaged page is the decoding's to report, at its frame).
    Ogg& o = *ogg_;
    ogg_page page;
    ogg_packet packet;
    for (;;) {
        while (ogg_stream_packetout(&o.stream, &packet) != 0) {
        }
        const int out = ogg_sync_pageout(&o.sync, &page);
        if (out == 0) {
            if (!Feed()) break;
            continue;
        }
        if (out < 0 || ogg_page_serialno(&page) != o.stream.serialno) continue;
        ogg_stream_pagein(&o.stream, &page);
    }
    Rewind();
}

int TheoraDecoder::NextPacket() {
    Ogg& o = *ogg_;
    ogg_page page;
    ogg_packet packet;
    for (;;) {
        const int got = ogg_stream_packetout(&o.stream, &packet);
        if (got < 0) return -1;  // a gap: pages were lost
        if (got > 0) {
            if (o.skipPackets > 0) {
                --o.skipPackets;
                continue;
            }
            const int r = th_decode_packetin(o.decoder, &packet, nullptr);
            if (r == 0 || r == TH_DUPFRAME) return 1;
            return -1;
        }
        const int out = ogg_sync_pageout(&o.sync, &page);
        if (out == 0) {
            if (!Feed()) return 0;
            continue;
        }
        if (out < 0) continue;
        if (ogg_page_serialno(&page) != o.stream.serialno) continue;
        if (ogg_stream_pagein(&o.stream, &page) != 0) return -1;
    }
}

bool TheoraDecoder::NextFrame(render::Picture* out, bool convert) {
    if (!open_) return false;
    for (;;) {
        const int r = NextPacket();
        if (r == 0) return false;
        if (r < 0) {
            // libtheora keeps its last good frame, so a damaged packet costs one frame; many in a
            // row mean the rest of the file is noise.
            if (++badPackets_ > kMaxBadPackets)
                return Fail("is damaged after frame " + std::to_string(frames_));
            continue;
        }
        badPackets_ = 0;
        ++frames_;
        if (convert && out) Convert(*out);
        return true;
    }
}

void TheoraDecoder::Rewind() {
    if (!open_) return;
    Ogg& o = *ogg_;
    ogg_sync_reset(&o.sync);
    ogg_stream_reset(&o.stream);
    o.skipPackets = headerPackets_;
    readAt_ = 0;
    frames_ = 0;
    badPackets_ = 0;
}

void TheoraDecoder::Convert(render::Picture& out) {
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(ogg_->decoder, planes) != 0) return;
    const th_info& info = ogg_->info;
    const int xdec = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int ydec = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int px = static_cast<int>(info.pic_x);
    const int py = static_cast<int>(info.pic_y);
    // The decoder's planes cover the whole frame; refuse to read past any of them.
    if (planes[0].width < px + width_ || planes[0].height < py + height_) return;
    if (planes[1].width < ((px + width_ - 1) >> xdec) + 1 ||
        planes[1].height < ((py + height_ - 1) >> ydec) + 1 || planes[2].width < planes[1].width ||
        planes[2].height < planes[1].height)
        return;
    if (planes[0].stride < planes[0].width || planes[1].stride < planes[1].width ||
        planes[2].stride < planes[2].width)
        return;
    if (out.width() != width_ || out.height() != height_) out.Resize(width_, height_);
    std::uint32_t* dst = out.mutablePixels().data();
    // The chroma terms of a row are spread to every pixel once (twice per two rows at 4:2:0), so the
    // loop over the pixels is plain arithmetic on neighbouring values that the compiler vectorises.
    int* rTerm = chromaTerms_.data();
    int* gTerm = rTerm + width_;
    int* bTerm = gTerm + width_;
    std::ptrdiff_t termsRow = -1;
    for (int y = 0; y < height_; ++y) {
        const std::ptrdiff_t cy = (py + y) >> ydec;
        if (cy != termsRow) {
            termsRow = cy;
            const unsigned char* cbRow = planes[1].data + cy * planes[1].stride;
            const unsigned char* crRow = planes[2].data + cy * planes[2].stride;
            for (int x = 0; x < width_; ++x) {
                const int cx = (px + x) >> xdec;
                const int d = cbRow[cx] - 128;
                const int e = crRow[cx] - 128;
                rTerm[x] = 409 * e + 128;
                gTerm[x] = -100 * d - 208 * e + 128;
                bTerm[x] = 516 * d + 128;
            }
        }
        const unsigned char* yRow =
            planes[0].data + static_cast<std::ptrdiff_t>(py + y) * planes[0].stride + px;
        ConvertRow(yRow, rTerm, gTerm, bTerm, dst, width_);
        dst += width_;
    }
    out.MarkChanged();
}

}  // namespace engine::video

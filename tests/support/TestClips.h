#pragma once
// Small Ogg Theora clips with known frames, encoded by the engine's own writer: the top half red,
// the bottom half blue, and a grey band down the left quarter whose level tells the frame apart.

#include <cstdint>
#include <string>

#include "engine/render/Picture.h"
#include "engine/video/TheoraWriter.h"

namespace test_clips {

inline constexpr std::uint32_t kTop = 0xDC2828FFu;     ///< (220, 40, 40)
inline constexpr std::uint32_t kBottom = 0x283CDCFFu;  ///< (40, 60, 220)

/// The grey level of frame i's band.
inline int BandLevel(int frame) {
    return 20 + (frame * 15) % 220;
}

/// Writes a clip of `frames` frames; false when the writer fails.
inline bool WriteClip(const std::string& path, int frames, int width = 64, int height = 48, int fps = 10) {
    engine::video::TheoraWriter writer;
    if (!writer.Open(path, width, height, fps)) return false;
    engine::render::Picture frame("frame", width, height);
    for (int i = 0; i < frames; ++i) {
        const auto grey = static_cast<std::uint32_t>(BandLevel(i));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame.Set(x, y,
                          x < width / 4 ? (grey << 24 | grey << 16 | grey << 8 | 0xFFu)
                                        : (y >= height / 2 ? kTop : kBottom));
        if (!writer.WriteFrame(frame)) return false;
    }
    return writer.Close();
}

/// One channel of a packed RGBA pixel (0 red, 1 green, 2 blue).
inline int Channel(std::uint32_t rgba, int c) {
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xFF);
}

}  // namespace test_clips

// The video decoder's input (any .ogv a clip path names): every size and count read from the file
// is bounded; a damaged stream ends decoding with an error, never a crash or a runaway.

#include "FuzzSupport.h"
#include "engine/render/Picture.h"
#include "engine/video/TheoraDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::video::TheoraDecoder decoder;
    if (!decoder.OpenBytes(data, size)) return 0;
    engine::render::Picture frame("fuzz", 1, 1);
    // A clip's frames are bounded by the bytes that carry them; a few hundred covers any input here.
    for (int i = 0; i < 512 && decoder.NextFrame(&frame, (i % 2) == 0); ++i) {
    }
    decoder.Rewind();
    (void)decoder.NextFrame(&frame);
    return 0;
}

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
    // Every frame is decoded (that is where the input is read), but only a few are converted to
    // RGBA: the conversion reads nothing from the input beyond the planes' sizes, and converting
    // every other frame of the seed clips took nine tenths of each run under coverage
    // instrumentation, which held the target to 60 inputs a second.
    for (int i = 0; i < 512 && decoder.NextFrame(&frame, (i % 64) == 0); ++i) {
    }
    decoder.Rewind();
    (void)decoder.NextFrame(&frame, false);  // the first frame again, decoded only
    return 0;
}

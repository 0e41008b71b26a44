// The fuzz target of makeraw's decoding: any bytes, decoded as makeraw
// decodes a file and, when that succeeds, turned into the raw image. It stops
// the run (abort) when an answer breaks the decoder's contract; the
// sanitizers and the fuzzer's own limits catch the rest.

#include "pictureDecoder.h"
#include "rawPicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Picture picture;
    std::string reason;
    if (!decodePicture(data, size, picture, reason)) {
        if (reason.empty() || !picture.pixels.empty()) {
            abort();  // a failure says why and leaves no pixels
        }
        return 0;
    }
    size_t expected = size_t(picture.width) * picture.height * picture.channels;
    if (!pictureFits(picture.width, picture.height) || picture.pixels.size() != expected) {
        abort();
    }
    std::vector<unsigned char> raw =
        rawImageFromPixels(picture.pixels.data(), picture.width, picture.height,
                           picture.channels, picture.orientation);
    if (raw.size() != rawBytes) {
        abort();
    }
    return 0;
}

// The fuzz target of makeraw's decoding: any bytes, read for their headers as
// a page reads them, decoded as makeraw decodes a file and, when that
// succeeds, turned into the raw image. It stops the run (abort) when an
// answer breaks the decoder's contract; the sanitizers and the fuzzer's own
// limits catch the rest.

#include "pictureDecoder.h"
#include "rawPicture.h"

#include <cstdint>
#include <cstdlib>

// The header reader on the same bytes: clearing the orientation leaves it
// at 1 and the rest of what the headers say as it was.
static void checkHeader(const uint8_t* data, size_t size)
{
    PictureHeader header = readPictureHeader(data, size);
    std::vector<unsigned char> copy(data, data + size);
    int told = clearOrientation(copy.data(), copy.size());
    PictureHeader cleared = readPictureHeader(copy.data(), copy.size());
    if (told != header.orientation || cleared.orientation != 1 ||
        cleared.format != header.format || cleared.width != header.width ||
        cleared.height != header.height || cleared.arithmetic != header.arithmetic) {
        abort();
    }
    pictureRefusal(data, size, static_cast<long long>(size));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkHeader(data, size);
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

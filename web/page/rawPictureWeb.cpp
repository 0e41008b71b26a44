// makeraw's own steps for the textured demos' pages, so that a picture of
// one's own is held to the same bounds and becomes the same earth.raw in
// the browser as with makeraw. The page, for a file the user gives:
//   1. copies the file into the module's memory and calls pictureRefusal:
//      a non-empty message (makeraw's words) means the picture is refused
//      before the browser decodes anything;
//   2. calls takeOrientation on those bytes: it returns the EXIF
//      orientation and sets the file's own to 1, so that every browser
//      decodes the picture as stored;
//   3. decodes those bytes and hands the pixels, with the orientation, to
//      rawFromRgbaTurned, which turns the picture as makeraw does.
#include "rawPicture.h"

#include <cstring>
#include <new>
#include <string>

#include <emscripten.h>

// size bytes of the file (all of it, or its first bytes) and the size of the
// whole file. Returns a NUL-terminated UTF-8 message, empty when nothing says
// no; it holds until the next call. Given the whole file, one that is not a
// PNG or JPEG is refused however short it is, as makeraw refuses it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pictureRefusalOf(const unsigned char* bytes,
                                                             size_t size, double fileSize)
{
    static std::string refusal;
    const long long wholeSize = static_cast<long long>(fileSize);
    refusal = pictureRefusal(bytes, size, wholeSize);
    if (refusal.empty() && static_cast<long long>(size) == wholeSize &&
        readPictureHeader(bytes, size).format == PictureHeader::unknown) {
        refusal = "not a PNG or JPEG file";
    }
    return refusal.c_str();
}

// Returns the file's EXIF orientation, 1 to 8, and sets the file's own to 1.
extern "C" EMSCRIPTEN_KEEPALIVE int takeOrientation(unsigned char* bytes, size_t size)
{
    return clearOrientation(bytes, size);
}

// rgba: height rows of width pixels, top row first, 4 bytes each, the colour
// not multiplied by the alpha, as stored (not turned). Writes the rawBytes
// bytes of the raw image, turned as the orientation says, to raw and returns
// 1, or returns 0 when the picture is too large to convert or memory runs out.
extern "C" EMSCRIPTEN_KEEPALIVE int rawFromRgbaTurned(const unsigned char* rgba, int width,
                                                      int height, int orientation,
                                                      unsigned char* raw)
{
    try {
        const std::vector<unsigned char> image =
            rawImageFromPixels(rgba, width, height, 4, orientation);
        if (image.size() != rawBytes) {
            return 0;
        }
        memcpy(raw, image.data(), rawBytes);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// makeraw's raw image step for the textured demos' pages: the page decodes a
// picture in the browser and hands its pixels here, so that a picture of
// one's own becomes the same earth.raw in the browser as with makeraw.
#include "rawPicture.h"

#include <cstring>
#include <new>

#include <emscripten.h>

// rgba: height rows of width pixels, top row first, 4 bytes each, the colour
// not multiplied by the alpha. Writes the rawBytes bytes of the raw image to
// raw and returns 1, or returns 0 when the picture is too large to convert or
// memory runs out.
extern "C" EMSCRIPTEN_KEEPALIVE int rawFromRgba(const unsigned char* rgba, int width, int height,
                                                unsigned char* raw)
{
    try {
        const std::vector<unsigned char> image = rawImageFromPixels(rgba, width, height, 4);
        if (image.size() != rawBytes) {
            return 0;
        }
        memcpy(raw, image.data(), rawBytes);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

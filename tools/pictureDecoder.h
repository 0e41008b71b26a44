// Decoding the PNG or JPEG file that makeraw converts, with libpng and
// libjpeg-turbo, within bounds that hold whatever the file claims: the size
// a file declares is checked before anything of that size is allocated, a
// JPEG is read at 1/2, 1/4 or 1/8 of its size when that still leaves at
// least 1024 x 512 pixels (once turned upright), a progressive JPEG is read
// for at most maxJpegScans scans, and an arithmetic-coded one not at all.
// The decoders' warnings are never printed.
#ifndef TOOLS_PICTURE_DECODER_H
#define TOOLS_PICTURE_DECODER_H

#include <cstddef>
#include <string>
#include <vector>

// Pixels as rawImageFromPixels (rawPicture.h) takes them.
struct Picture {
    std::vector<unsigned char> pixels;  // rows top first, no gap between them
    int width = 0;
    int height = 0;
    int channels = 0;  // 3: red, green, blue; 4: and alpha
    int orientation = 1;  // the file's EXIF orientation, not yet applied
};

const int maxJpegScans = 100;  // encoders write about 10

// Decodes the file's bytes into picture, which then fits pictureFits
// (rawPicture.h). The format is told by the first bytes, never by a name. On
// failure returns false and sets reason to what makeraw says after the file's
// name ("not a PNG or JPEG file", "cannot decode PNG: ...", "picture too
// large: ..."); an arithmetic-coded JPEG is refused. May throw
// std::bad_alloc.
bool decodePicture(const unsigned char* bytes, size_t size, Picture& picture, std::string& reason);

#endif

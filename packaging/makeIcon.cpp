// makeIcon: makes a menu icon from a demo's picture.
//
//     makeIcon PICTURE SIZE OUTPUT
//
// Cuts the largest square out of the middle of PICTURE (a PNG), scales it to
// SIZE x SIZE pixels and writes it to OUTPUT as a PNG. The same picture and
// size always give the same bytes, so the icons are made afresh by every
// build instead of being kept beside the pictures they come from.

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

static const int channels = 3;  // the pictures have no transparency
static const int largestIcon = 1024;

int main(int argc, char** argv)
{
    if (argc != 4) {
        fputs("usage: makeIcon PICTURE SIZE OUTPUT\n", stderr);
        return 2;
    }
    const char* picture = argv[1];
    int size = atoi(argv[2]);
    const char* output = argv[3];
    if (size < 1 || size > largestIcon) {
        fprintf(stderr, "makeIcon: %s: not a size from 1 to %d\n", argv[2], largestIcon);
        return 2;
    }

    int width = 0, height = 0;
    unsigned char* pixels = stbi_load(picture, &width, &height, nullptr, channels);
    if (pixels == nullptr) {
        fprintf(stderr, "makeIcon: %s: %s\n", picture, stbi_failure_reason());
        return 1;
    }

    // The middle square: the demos keep their surface in the middle of the scene.
    int side = std::min(width, height);
    int left = (width - side) / 2, top = (height - side) / 2;
    int rowBytes = width * channels;
    const unsigned char* square = pixels + top * rowBytes + left * channels;

    std::vector<unsigned char> icon(size_t(size) * size * channels);
    bool scaled = stbir_resize_uint8(square, side, side, rowBytes, icon.data(), size, size,
                                     size * channels, channels) != 0;
    stbi_image_free(pixels);
    if (!scaled) {
        fprintf(stderr, "makeIcon: %s: cannot scale the picture\n", picture);
        return 1;
    }
    if (stbi_write_png(output, size, size, channels, icon.data(), size * channels) == 0) {
        fprintf(stderr, "makeIcon: %s: cannot write\n", output);
        return 1;
    }
    return 0;
}

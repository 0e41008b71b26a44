#include "rawPicture.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <cstring>

bool pictureFits(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= maxPictureSide && height <= maxPictureSide &&
        width * height <= maxPicturePixels;
}

// Lays each pixel on black: its colour times its alpha, rounded.
static std::vector<unsigned char> onBlack(const unsigned char* rgba, size_t pixels)
{
    std::vector<unsigned char> rgb(pixels * rawChannels);
    for (size_t i = 0; i < pixels; i++) {
        unsigned alpha = rgba[4 * i + 3];
        for (int c = 0; c < rawChannels; c++) {
            rgb[rawChannels * i + c] =
                static_cast<unsigned char>((rgba[4 * i + c] * alpha + 127) / 255);
        }
    }
    return rgb;
}

std::vector<unsigned char> rawImageFromPixels(const unsigned char* pixels, int width, int height,
                                              int channels)
{
    if (!pictureFits(width, height) || (channels != 3 && channels != 4)) {
        return {};
    }
    std::vector<unsigned char> opaque;
    const unsigned char* rgb = pixels;
    if (channels == 4) {
        opaque = onBlack(pixels, static_cast<size_t>(width) * height);
        rgb = opaque.data();
    }

    // Filters in linear light, so stretched edges between colours do not
    // darken. A picture already of the right size is kept as it is: stb's
    // filter would soften it even at a scale of one.
    std::vector<unsigned char> stretched(rawBytes);  // top row first
    if (width == rawWidth && height == rawHeight) {
        memcpy(stretched.data(), rgb, rawBytes);
    } else if (!stbir_resize_uint8_srgb(rgb, width, height, 0, stretched.data(), rawWidth,
                                        rawHeight, 0, rawChannels, STBIR_ALPHA_CHANNEL_NONE, 0)) {
        return {};
    }

    const size_t rowBytes = size_t(rawWidth) * rawChannels;
    std::vector<unsigned char> raw(rawBytes);
    for (int row = 0; row < rawHeight; row++) {
        memcpy(&raw[rowBytes * row], &stretched[rowBytes * (rawHeight - 1 - row)], rowBytes);
    }
    return raw;
}

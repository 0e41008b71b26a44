/*
 * Loads a picture as packed RGB bytes and measures areas of it. Every measurement passes through
 * checkInside before it touches the bytes, and shareOf and mean then fetch their pixels through
 * Image::at, which checks each one again.
 */
#include "kit/png.h"

#include <stb_image.h>

#include <stdexcept>

namespace kit {

namespace {

// A wrong area is a fault of the test, not a measure of 0: it throws.
void checkInside(const Image& image, Rect area)
{
    // Areas touching the right or bottom edge pass, since x + width may equal the picture's width.
    // Refusing empty areas also keeps the divisions below from dividing by zero.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.width > image.width || area.y + area.height > image.height)
        throw std::out_of_range("area " + toString(area) + " is not inside the " +
                                std::to_string(image.width) + "x" + std::to_string(image.height) +
                                " picture");
}

}  // namespace

Rgb Image::at(int x, int y) const
{
    checkInside(*this, Rect {x, y, 1, 1});
    // Rows lie one after another, three bytes a pixel: in a picture 4 wide, (1, 2) starts at byte
    // (2 * 4 + 1) * 3 = 27.
    const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

Image readPng(const std::string& path)
{
    Image image;
    int channels = 0;
    // The last argument makes stb_image deliver three channels whatever the file holds; channels
    // receives the file's own number.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data)
        return Image {};
    image.rgb.assign(data, data + size_t(image.width) * size_t(image.height) * 3);
    stbi_image_free(data);
    return image;
}

double shareOf(const Image& image, Rect area, Rgb colour, int tolerance)
{
    checkInside(image, area);
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += near(image.at(x, y), colour, tolerance);
    // Three matches in a 4x2 area give 0.375.
    return double(count) / (double(area.width) * area.height);
}

Rgb mean(const Image& image, Rect area)
{
    checkInside(image, area);
    long r = 0, g = 0, b = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            Rgb c = image.at(x, y);
            r += c.r, g += c.g, b += c.b;
        }
    long n = long(area.width) * area.height;
    // Integer division drops the fraction: 0 and 255 average to 127.
    return {int(r / n), int(g / n), int(b / n)};
}

}  // namespace kit

#include "rawPicture.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>

bool pictureFits(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= maxPictureSide && height <= maxPictureSide &&
        width * height <= maxPicturePixels;
}

std::string fileTooLarge(long long size)
{
    std::string sizeTold = size >= 0 ? std::to_string(size) + " bytes, " : "";
    return "file too large: " + sizeTold + "the most is " + std::to_string(maxFileBytes) + " bytes";
}

std::string pictureTooLarge(long long width, long long height)
{
    return "picture too large: " + std::to_string(width) + " × " + std::to_string(height) +
        ", the most is " + std::to_string(maxPictureSide) + " pixels a side and " +
        std::to_string(maxPicturePixels) + " pixels in all";
}

// Arithmetic coding lets a file of a few hundred bytes stand for a picture of
// any size, and its decoder reads a cut file as a whole one of another
// picture (zeros stand for the missing data). Hardly any program writes it,
// and jpegtran rewrites it without loss.
const char* const arithmeticRefused =
    "an arithmetic-coded JPEG, which makeraw does not read: "
    "jpegtran FILE > NEW.jpg rewrites it as an ordinary JPEG without loss";

bool turnedSideways(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

namespace {

unsigned readBig16(const unsigned char* bytes)
{
    return unsigned(bytes[0]) << 8 | bytes[1];
}

unsigned long readBig32(const unsigned char* bytes)
{
    return (unsigned long)readBig16(bytes) << 16 | readBig16(bytes + 2);
}

// Finds the orientation (tag 0x0112, one SHORT) in the first directory of
// the TIFF structure that EXIF data is, at `at` in the file, `length` long.
void readExif(const unsigned char* bytes, size_t at, size_t length, PictureHeader& header)
{
    const unsigned char* tiff = bytes + at;
    if (length < 8) {
        return;
    }
    bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) {
        return;
    }
    auto u16 = [&](size_t offset) {
        return little ? unsigned(tiff[offset + 1]) << 8 | tiff[offset] : readBig16(tiff + offset);
    };
    auto u32 = [&](size_t offset) {
        return little ? (unsigned long)u16(offset + 2) << 16 | u16(offset)
                      : readBig32(tiff + offset);
    };
    const unsigned tiffMagic = 42, orientationTag = 0x0112, shortType = 3;
    if (u16(2) != tiffMagic) {
        return;
    }
    unsigned long directory = u32(4);
    if (directory > length - 2) {
        return;
    }
    unsigned entries = u16(directory);
    for (unsigned i = 0; i < entries; i++) {
        size_t entry = directory + 2 + 12 * size_t(i);
        if (entry + 12 > length) {
            return;
        }
        if (u16(entry) == orientationTag && u16(entry + 2) == shortType && u32(entry + 4) == 1) {
            unsigned value = u16(entry + 8);
            header.orientation = value >= 1 && value <= 8 ? int(value) : 1;
            header.orientationAt = at + entry + 8;
            header.littleEndian = little;
            return;
        }
    }
}

// The chunks up to the first IDAT: IHDR's size and eXIf's orientation.
void readPngHeader(const unsigned char* bytes, size_t size, PictureHeader& header)
{
    const size_t signature = 8, chunkFrame = 12;  // length, type and check sum
    size_t at = signature;
    while (at + 8 <= size) {
        unsigned long length = readBig32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        size_t available = std::min<size_t>(length, size - at - 8);
        if (at == signature && memcmp(type, "IHDR", 4) == 0 && available >= 8) {
            header.width = readBig32(bytes + at + 8);
            header.height = readBig32(bytes + at + 12);
        } else if (memcmp(type, "eXIf", 4) == 0 && header.orientationAt == 0) {
            readExif(bytes, at + 8, available, header);
            if (header.orientationAt != 0 && available == length) {
                header.exifChunkAt = at;
            } else {
                header.orientationAt = 0;  // the whole chunk is needed to mend it
            }
        } else if (memcmp(type, "IDAT", 4) == 0) {
            return;
        }
        if (length > size - at - 8) {
            return;
        }
        at += chunkFrame + length;
    }
}

// The segments up to the first scan: the frame header's size and coding,
// and the first EXIF segment's orientation.
void readJpegHeader(const unsigned char* bytes, size_t size, PictureHeader& header)
{
    bool sizeRead = false, exifRead = false;
    size_t at = 2;
    while (at + 4 <= size && bytes[at] == 0xff) {
        unsigned code = bytes[at + 1];
        if (code == 0xff) {  // fill byte
            at++;
            continue;
        }
        if (code == 0x01 || (code >= 0xd0 && code <= 0xd8)) {  // no length
            at += 2;
            continue;
        }
        if (code == 0xd9 || code == 0xda) {
            return;
        }
        size_t length = readBig16(bytes + at + 2);  // its own two bytes included
        if (length < 2) {
            return;
        }
        size_t data = at + 4, available = std::min(length - 2, size - data);
        bool frame = code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
        if (frame && !sizeRead && available >= 5) {
            sizeRead = true;
            header.height = readBig16(bytes + data + 1);
            header.width = readBig16(bytes + data + 3);
            header.arithmetic = code >= 0xc9;
        } else if (code == 0xe1 && !exifRead && available >= 6 &&
                   memcmp(bytes + data, "Exif\0\0", 6) == 0) {
            exifRead = true;
            readExif(bytes, data + 6, available - 6, header);
        }
        at += 2 + length;
    }
}

unsigned long crc32(const unsigned char* bytes, size_t size)
{
    unsigned long crc = 0xffffffffUL;
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc >> 1) ^ (0xedb88320UL & (0UL - (crc & 1)));
        }
    }
    return crc ^ 0xffffffffUL;
}

}  // namespace

PictureHeader readPictureHeader(const unsigned char* bytes, size_t size)
{
    PictureHeader header;
    if (size >= 8 && memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        header.format = PictureHeader::png;
        readPngHeader(bytes, size, header);
    } else if (size >= 3 && memcmp(bytes, "\xff\xd8\xff", 3) == 0) {
        header.format = PictureHeader::jpeg;
        readJpegHeader(bytes, size, header);
    }
    return header;
}

std::string pictureRefusal(const unsigned char* bytes, size_t size, long long fileSize)
{
    if (fileSize > maxFileBytes) {
        return fileTooLarge(fileSize);
    }
    PictureHeader header = readPictureHeader(bytes, size);
    if (header.format == PictureHeader::unknown) {
        return size >= 8 ? "not a PNG or JPEG file" : "";
    }
    if (header.arithmetic) {
        return arithmeticRefused;
    }
    bool sideways = turnedSideways(header.orientation);
    long long width = sideways ? header.height : header.width;
    long long height = sideways ? header.width : header.height;
    if (width != 0 && height != 0 && !pictureFits(width, height)) {
        return pictureTooLarge(width, height);
    }
    return "";
}

int clearOrientation(unsigned char* bytes, size_t size)
{
    PictureHeader header = readPictureHeader(bytes, size);
    if (header.orientationAt == 0) {
        return 1;
    }
    bytes[header.orientationAt] = header.littleEndian ? 1 : 0;
    bytes[header.orientationAt + 1] = header.littleEndian ? 0 : 1;
    if (header.format == PictureHeader::png) {
        size_t chunk = header.exifChunkAt;
        unsigned long length = readBig32(bytes + chunk);
        unsigned long crc = crc32(bytes + chunk + 4, 4 + length);
        for (int i = 0; i < 4; i++) {
            bytes[chunk + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        }
    }
    return header.orientation;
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

// The pixel of the stored picture, `width` x `height`, that is shown at
// column x of row y (top first) when the orientation is applied.
static size_t storedPixel(int orientation, int x, int y, int width, int height)
{
    int storedX = x, storedY = y;
    switch (orientation) {
    case 2: storedX = width - 1 - x; break;
    case 3: storedX = width - 1 - x; storedY = height - 1 - y; break;
    case 4: storedY = height - 1 - y; break;
    case 5: storedX = y; storedY = x; break;
    case 6: storedX = y; storedY = height - 1 - x; break;
    case 7: storedX = width - 1 - y; storedY = height - 1 - x; break;
    case 8: storedX = width - 1 - y; storedY = x; break;
    default: break;
    }
    return size_t(width) * storedY + storedX;
}

std::vector<unsigned char> rawImageFromPixels(const unsigned char* pixels, int width, int height,
                                              int channels, int orientation)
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

    // Stretched as stored, to the size that is 1024 x 512 once turned: the
    // turn then moves 2 MB, not the whole picture.
    // Filters in linear light, so stretched edges between colours do not
    // darken. A picture already of the right size is kept as it is: stb's
    // filter would soften it even at a scale of one.
    bool sideways = turnedSideways(orientation);
    int stretchedWidth = sideways ? rawHeight : rawWidth;
    int stretchedHeight = sideways ? rawWidth : rawHeight;
    std::vector<unsigned char> stretched(rawBytes);  // top row first
    if (width == stretchedWidth && height == stretchedHeight) {
        memcpy(stretched.data(), rgb, rawBytes);
    } else if (!stbir_resize_uint8_srgb(rgb, width, height, 0, stretched.data(), stretchedWidth,
                                        stretchedHeight, 0, rawChannels, STBIR_ALPHA_CHANNEL_NONE,
                                        0)) {
        return {};
    }

    std::vector<unsigned char> raw(rawBytes);
    for (int row = 0; row < rawHeight; row++) {
        unsigned char* out = &raw[size_t(rawWidth) * rawChannels * row];
        int y = rawHeight - 1 - row;  // the raw image's rows run bottom first
        for (int x = 0; x < rawWidth; x++) {
            size_t from = storedPixel(orientation, x, y, stretchedWidth, stretchedHeight);
            memcpy(out + rawChannels * x, &stretched[rawChannels * from], rawChannels);
        }
    }
    return raw;
}

// The raw image that tremlin, fandor and pivmar read ("earth.raw"), made from
// a picture that is already decoded, and what a file's headers say before it
// is decoded. Plain functions on bytes in memory: no files, no decoder,
// nothing but the standard library and stb_image_resize, so that whatever
// decoded the picture (makeraw, or a browser page), the same file is held to
// the same bounds and the same pixels give the same raw image.
#ifndef TOOLS_RAW_PICTURE_H
#define TOOLS_RAW_PICTURE_H

#include <cstddef>
#include <string>
#include <vector>

const int rawWidth = 1024;
const int rawHeight = 512;
const int rawChannels = 3;                                           // red, green, blue
const size_t rawBytes = size_t(rawWidth) * rawHeight * rawChannels;  // 1,572,864

// The largest picture converted: its memory and the time of its resize stay
// bounded (the resize works along every row and every column, so a long thin
// picture costs as much as a square one of its longer side).
const int maxPictureSide = 32768;
const long long maxPicturePixels = 8192LL * 8192;  // 67,108,864

// The largest file read: the file, its pixels and the decoder's own memory
// stay well under a gigabyte together.
const long long maxFileBytes = 128LL << 20;  // 134,217,728

// Whether a picture of width x height pixels is one that rawImageFromPixels
// converts: both sides from 1 to maxPictureSide, at most maxPicturePixels.
bool pictureFits(long long width, long long height);

// What a picture's file says of it before it is decoded: its format, its
// size and its EXIF orientation (1 to 8, 1 when it has none: from a JPEG's
// APP1 segment or a PNG's eXIf chunk), as far as the bytes given hold them.
struct PictureHeader {
    enum Format { unknown, png, jpeg } format = unknown;
    long long width = 0, height = 0;  // as stored; 0 when not among the bytes
    bool arithmetic = false;          // a JPEG whose frame is arithmetic-coded
    int orientation = 1;
    size_t orientationAt = 0;  // where its two bytes are in the file; 0: none
    size_t exifChunkAt = 0;    // in a PNG: where the eXIf chunk begins
    bool littleEndian = false;  // how the orientation is written
};

// The format is told by the first bytes, never by a name.
PictureHeader readPictureHeader(const unsigned char* bytes, size_t size);

// Whether the orientation turns the picture a quarter turn (5 to 8), so that
// it is shown height wide and width high.
bool turnedSideways(int orientation);

// makeraw's messages about the bounds, as they follow the file's name:
// "file too large: ..." (size -1 when not known, as for a pipe), "picture too
// large: W × H, the most is ..." (the size as shown, turned), and the
// refusal of arithmetic-coded JPEGs.
std::string fileTooLarge(long long size);
std::string pictureTooLarge(long long width, long long height);
extern const char* const arithmeticRefused;

// Why a file is refused, from its first `size` bytes and the
// size of the whole file, before anything is decoded: one of the messages
// above or "not a PNG or JPEG file"; "" when nothing yet says no. The bounds
// are those of the picture as the file stores it, so this is what a decoder
// that reads the whole picture (a browser) checks first; makeraw reads a
// large JPEG in one scan at a smaller scale, and checks that as it does so.
std::string pictureRefusal(const unsigned char* bytes, size_t size, long long fileSize);

// Sets the file's orientation to 1 (and mends the PNG chunk's check sum), so
// that a decoder that honours it gives the picture as stored; returns the
// orientation that was there, for rawImageFromPixels.
int clearOrientation(unsigned char* bytes, size_t size);

// Turns a decoded picture into the raw image. pixels holds height rows of
// width pixels, the top row first, with no gap between rows; each pixel is
// `channels` bytes: 3 (red, green, blue) or 4 (red, green, blue and alpha, the
// colour not multiplied by the alpha).
//
// Each pixel is laid on black by its alpha; the picture is turned as its
// EXIF orientation says (1 to 8; any other value is taken as 1) and
// stretched to 1024 x 512 filtering in linear light (one of exactly that size
// is kept as it is), and its rows are turned bottom first. Returns the
// rawBytes bytes of the raw image; an empty vector when the picture does not
// fit (pictureFits), channels is neither 3 nor 4, or the resize cannot get its
// memory. May throw std::bad_alloc.
std::vector<unsigned char> rawImageFromPixels(const unsigned char* pixels, int width, int height,
                                              int channels, int orientation = 1);

#endif

// The raw image that tremlin, fandor and pivmar read ("earth.raw"), made from
// a picture that is already decoded. Plain functions on bytes in memory: no
// files, no decoder, nothing but the standard library and stb_image_resize,
// so that whatever decoded the picture (makeraw, or a browser page), the
// same pixels give the same raw image.
#ifndef TOOLS_RAW_PICTURE_H
#define TOOLS_RAW_PICTURE_H

#include <cstddef>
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

// Whether a picture of width x height pixels is one that rawImageFromPixels
// converts: both sides from 1 to maxPictureSide, at most maxPicturePixels.
bool pictureFits(long long width, long long height);

// Turns a decoded picture into the raw image. pixels holds height rows of
// width pixels, the top row first, with no gap between rows; each pixel is
// `channels` bytes: 3 (red, green, blue) or 4 (red, green, blue and alpha, the
// colour not multiplied by the alpha).
//
// Each pixel is laid on black by its alpha; the picture is stretched to
// 1024 x 512 filtering in linear light (one of exactly that size is kept as it
// is), and its rows are turned bottom first. Returns the rawBytes bytes of the
// raw image; an empty vector when the picture does not fit (pictureFits),
// channels is neither 3 nor 4, or the resize cannot get its memory. May throw
// std::bad_alloc.
std::vector<unsigned char> rawImageFromPixels(const unsigned char* pixels, int width, int height,
                                              int channels);

#endif

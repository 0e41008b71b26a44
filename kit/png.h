// Pictures read back from PNG files, and the measures of their areas that
// the tests compare.
#ifndef TESTS_KIT_PNG_H
#define TESTS_KIT_PNG_H

#include "kit/pixels.h"

#include <string>
#include <vector>

namespace kit {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // row by row from the top left, 3 bytes a pixel
    // Throws std::out_of_range for a pixel outside the picture.
    Rgb at(int x, int y) const;
};

// The PNG at path as RGB; width 0 when it cannot be read.
Image readPng(const std::string& path);

// The share of an area's pixels within tolerance of colour. Both measures
// throw std::out_of_range for an area that is empty or not inside the
// picture.
double shareOf(const Image& image, Rect area, Rgb colour, int tolerance = 8);
// The mean colour of an area.
Rgb mean(const Image& image, Rect area);

}  // namespace kit

#endif

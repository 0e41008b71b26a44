// The textured demos' test picture: earth.raw with a plain colour in each
// quadrant, so that a glance at four pixels tells how the picture lies.
#ifndef TESTS_E2E_TEST_PICTURE_H
#define TESTS_E2E_TEST_PICTURE_H

#include "harness.h"

#include <fstream>
#include <string>

namespace e2e {

const int imageWidth = 1024;
const int imageHeight = 512;

// A colour per quadrant, named as the picture is seen upright (the file
// holds the bottom row first).
const Rgb bottomLeft {255, 0, 0};
const Rgb bottomRight {0, 255, 0};
const Rgb topLeft {0, 0, 255};
const Rgb topRight {255, 255, 0};

inline void writeQuadrants(const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    for (int row = 0; row < imageHeight; ++row) {
        for (int column = 0; column < imageWidth; ++column) {
            const bool top = row >= imageHeight / 2, right = column >= imageWidth / 2;
            const Rgb c = top ? (right ? topRight : topLeft) : (right ? bottomRight : bottomLeft);
            file.put(char(c.r)).put(char(c.g)).put(char(c.b));
        }
    }
}

}  // namespace e2e

#endif

/*
 * Compares colours and rectangles by value and words them for messages, the stream operators going
 * through toString so that printed and built texts agree.
 */
#include "kit/pixels.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace kit {

bool near(Rgb a, Rgb b, int tolerance)
{
    // The bound is inclusive: with tolerance 2, 100 matches 102 but not 103.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
        std::abs(a.b - b.b) <= tolerance;
}

std::string toString(Rgb c)
{
    // Just enough for three ints of 11 characters, six of punctuation and the closing null.
    char text[40];
    snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool operator!=(Rgb a, Rgb b)
{
    return !(a == b);
}
std::ostream& operator<<(std::ostream& out, Rgb c)
{
    return out << toString(c);
}

std::string toString(Rect r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" +
        std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

bool operator==(Rect a, Rect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool operator!=(Rect a, Rect b)
{
    return !(a == b);
}
std::ostream& operator<<(std::ostream& out, Rect r)
{
    return out << toString(r);
}

}  // namespace kit

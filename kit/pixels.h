// Colours and areas of the screen, as the tests and tools compare them.
#ifndef TESTS_KIT_PIXELS_H
#define TESTS_KIT_PIXELS_H

#include <iosfwd>
#include <string>

namespace kit {

struct Rgb {
    int r = 0, g = 0, b = 0;
};
// Colours match when every channel differs by at most tolerance.
bool near(Rgb a, Rgb b, int tolerance = 2);
std::string toString(Rgb c);
bool operator==(Rgb a, Rgb b);
bool operator!=(Rgb a, Rgb b);
std::ostream& operator<<(std::ostream& out, Rgb c);  // so test frameworks print it

// The root window's colour on the kit's X server: whatever still shows it
// has not been drawn.
inline constexpr Rgb unpainted {255, 0, 255};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
std::string toString(Rect r);
bool operator==(Rect a, Rect b);
bool operator!=(Rect a, Rect b);
std::ostream& operator<<(std::ostream& out, Rect r);

}  // namespace kit

#endif

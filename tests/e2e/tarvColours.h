// The slider toolkit's colours as the screen shows them, 8 bits a channel:
// for every test that looks at sliders, on Linux and under Wine.
#ifndef TESTS_E2E_TARV_COLOURS_H
#define TESTS_E2E_TARV_COLOURS_H

#include "kit/pixels.h"

#include <algorithm>
#include <cmath>

namespace e2e {

// A colour given in OpenGL's terms, 0 to 1 a channel, as the screen shows it.
inline kit::Rgb rgb(double r, double g, double b)
{
    auto level = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return kit::Rgb {level(r), level(g), level(b)};
}

// The groove's sunken face, the knob's raised one (lit while the pointer is
// over it), and the knob's grip lines (tarv/tarv.cpp).
const kit::Rgb grooveFace = rgb(0.475, 0.3, 0.3);
const kit::Rgb knobFace = rgb(0.575, 0.5, 0.5);
const kit::Rgb litKnobFace = rgb(0.725, 0.65, 0.65);
const kit::Rgb darkGrip = rgb(0.175, 0.1, 0.1);
const kit::Rgb lightGrip = rgb(0.975, 0.9, 0.9);

}  // namespace e2e

#endif

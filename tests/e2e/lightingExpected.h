// What halvex and corvik show and print, as the lighting equation gives it
// and as worked out by hand: shared by the tests on Linux and under Wine.
#ifndef TESTS_E2E_LIGHTING_EXPECTED_H
#define TESTS_E2E_LIGHTING_EXPECTED_H

#include "harness.h"
#include "tarvColours.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace e2e {

const char* const startLight = "lightX = 0.000000,  lightY = 0.000000,  lightZ = 10.000000\n";

struct Vec {
    double x, y, z;
};

inline double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec unit(Vec v)
{
    double length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

struct Material {
    double ambient[3], diffuse[3], specular[3];
    double shininess;
};

const Material gold = {{0.24725, 0.2245, 0.0645},
                       {0.34615, 0.3143, 0.0903},
                       {0.797357, 0.723991, 0.208006},
                       83.2};
const Material jade = {{0.135, 0.2225, 0.1575},
                       {0.54, 0.89, 0.63},
                       {0.316228, 0.316228, 0.316228},
                       12.8};

// OpenGL's lighting equation for the demos' one directional light, with a
// local viewer: emission (none) + global ambient * ambient + light ambient *
// ambient + diffuse * max(N.L, 0) + specular * max(N.H, 0)^shininess.
inline Rgb lit(const Material& m, Vec normal, Vec toLight, Vec toEye)
{
    const double globalAmbient = 0.1, lightAmbient = 0.0, lightDiffuse = 0.5, lightSpecular = 0.5;
    Vec n = unit(normal), l = unit(toLight), v = unit(toEye);
    Vec h = unit({l.x + v.x, l.y + v.y, l.z + v.z});
    double diffuse = std::max(dot(n, l), 0.0);
    double specular = diffuse > 0 ? std::pow(std::max(dot(n, h), 0.0), m.shininess) : 0.0;
    double c[3];
    for (int k = 0; k < 3; k++)
        c[k] = globalAmbient * m.ambient[k] + lightAmbient * m.ambient[k] +
            lightDiffuse * m.diffuse[k] * diffuse + lightSpecular * m.specular[k] * specular;
    return rgb(c[0], c[1], c[2]);
}

// The flat mesh's middle seen head-on, lit from the start's direction (0, 0, 10).
const Rgb goldFacingTheCamera = lit(gold, {0, 0, 1}, {0, 0, 10}, {0, 0, 1});
const Rgb jadeFacingTheCamera = lit(jade, {0, 0, 1}, {0, 0, 10}, {0, 0, 1});

// What 'e' prints after the top slider moved the light: its knob's fraction
// of the travel of 569 pixels at the start, from -0.5 to 0.5, times 6.
const char* const lightAtKnob357 = "lightX = 0.521968,  lightY = 0.000000,  lightZ = 10.000000\n";
const char* const lightAtKnob307 = "lightX = -0.005272,  lightY = 0.000000,  lightZ = 10.000000\n";
const char* const lightAtKnob331 = "lightX = 0.247803,  lightY = 0.000000,  lightZ = 10.000000\n";
const char* const lightAtKnob282 = "lightX = -0.268893,  lightY = 0.000000,  lightZ = 10.000000\n";

}  // namespace e2e

#endif

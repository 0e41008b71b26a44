// What halvex and corvik show and print, as the lighting equation and the
// programs' own formulas give it: shared by the tests on Linux and under Wine.
#ifndef TESTS_E2E_LIGHTING_EXPECTED_H
#define TESTS_E2E_LIGHTING_EXPECTED_H

#include "harness.h"
#include "tarvColours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The line 'e' prints after a slider set lightX to the toolkit's fraction.
inline std::string lightXLine(double fraction)
{
    float value = float(fraction);
    float x = float((double(value) - 0.5) * 6.0);
    char line[100];
    std::snprintf(line, sizeof line, "lightX = %f,  lightY = %f,  lightZ = %f\n", x, 0.0, 10.0);
    return line;
}

}  // namespace e2e

#endif

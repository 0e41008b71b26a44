/*
 * halvex: the lighting demo with the surface's true normals, so the light
 * picks out every crest and trough of the wave.
 *
 * This file is all that halvex does differently from corvik: its normals, and
 * the light, which is corvik's too. Its main, its keys, its sliders and its
 * state are in app.cpp, the scene in scene.cpp, the mesh that asks for these
 * normals in mesh.cpp.
 */
#include <cmath>

#include "lighting.h"

/*
 * Nearer the centre than this, the slope's direction is set by rounding
 * alone (the centre is the tip of a cone); far below the grid step of 0.1.
 */
static const double centreRadius = 1e-9;

/* The unit normal on the upper side: (-dz/dx, -dz/dy, 1), normalised. */
void meshNormal(double x, double y, double r, double p, double normal[3])
{
    if (r < centreRadius) {
        normal[0] = 0.0;
        normal[1] = 0.0;
        normal[2] = 1.0;
        return;
    }
    double nx = (cos(p) * (-amp) * wl * pi * x) / r;
    double ny = (cos(p) * (-amp) * wl * pi * y) / r;
    double length = sqrt(nx * nx + ny * ny + 1);
    normal[0] = -nx / length;
    normal[1] = -ny / length;
    normal[2] = 1 / length;
}

const SceneLight& sceneLight()
{
    return greyLight;
}

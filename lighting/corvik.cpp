/*
 * corvik: the lighting demo with the flat plane's normal at every vertex.
 * Ambient and diffuse shading then ignore the wave's shape; only the specular
 * highlight, seen from a local viewer, still varies across the mesh.
 *
 * This file is all that corvik does differently from halvex: its normals, and
 * the light, which is halvex's too. Its main, its keys, its sliders and its
 * state are in app.cpp, the scene in scene.cpp, the mesh that asks for these
 * normals in mesh.cpp.
 */
#include "lighting.h"

void meshNormal(double, double, double, double, double normal[3])
{
    normal[0] = 0.0;
    normal[1] = 0.0;
    normal[2] = 1.0;
}

const SceneLight& sceneLight()
{
    return greyLight;
}

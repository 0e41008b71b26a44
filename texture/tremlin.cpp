/*
 * tremlin: the earth on a strip that waves with a plane wave travelling
 * along x, its texels modulating the white surface.
 *
 * The keys and sliders are those of every textured demo (app.cpp).
 */
#include "texture.h"

/* A wavelength of 4 units: the crests move towards -x as t grows. */
static double planeWave(double x, double /* y */)
{
    return t + x * pi / 2.0;
}

static void drawSurface()
{
    drawStrip(planeWave);
}

const TextureDemo demo = {
    .banner = "\nTamsel Plomat 7 baby demo:",
    .textureMode = GL_MODULATE,
    .drawSurface = drawSurface,
    .initialAmp = 0.4,
    .ampStep = 0.1,
    .hasWaveLength = false,
    .wrapsTime = true,
    .reportsReshape = false,
    .redisplaysAfterKey = false,
};

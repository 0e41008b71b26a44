/*
 * fandor: the earth on a strip that waves with a circular wave spreading out
 * from the strip's centre, the texture laid on as a decal.
 *
 * The keys and sliders are those of every textured demo (app.cpp).
 */
#include "texture.h"

#include <cmath>

/* The phase falls with the distance from the centre, so the crests move
 * outward as t grows. */
static double circularWave(double x, double y)
{
    return t - sqrt(x * x + y * y);
}

static void drawSurface()
{
    drawStrip(circularWave);
}

const TextureDemo demo = {
    .banner = "\nTamsel Plomat 7 Baby Demo:",
    .textureMode = GL_DECAL,
    .drawSurface = drawSurface,
    .initialAmp = 0.4,
    .ampStep = 0.1,
    .hasWaveLength = false,
    .wrapsTime = true,
    .reportsReshape = false,
    .redisplaysAfterKey = false,
};

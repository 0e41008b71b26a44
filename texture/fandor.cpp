/*
 * fandor: the earth on a strip that waves with a circular wave spreading out
 * from the strip's centre, the texture laid on as a decal.
 *
 * The keys and sliders are those of every textured demo (app.cpp).
 */
#include "texture.h"

#include <cmath>

const TextureDemo demo = {
    "\nTamsel Plomat 7 Baby Demo:",
    0.4, /* initialAmp */
    0.1, /* ampStep */
    0,   /* hasWaveLength */
    1,   /* wrapsTime */
    0,   /* reportsReshape */
    0,   /* redisplaysAfterKey */
};

const GLfloat stripTextureMode = GL_DECAL;

/* The phase falls with the distance from the centre, so the crests move
 * outward as t grows. */
double stripPhase(double x, double y)
{
    return t - sqrt(x * x + y * y);
}

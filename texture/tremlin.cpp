/*
 * tremlin: the earth on a strip that waves with a plane wave travelling
 * along x, its texels modulating the white surface.
 *
 * The keys and sliders are those of every textured demo (app.cpp).
 */
#include "texture.h"

const TextureDemo demo = {
    "\nTamsel Plomat 7 baby demo:",
    0.4, /* initialAmp */
    0.1, /* ampStep */
    0,   /* hasWaveLength */
    1,   /* wrapsTime */
    0,   /* reportsReshape */
    0,   /* redisplaysAfterKey */
};

const GLfloat stripTextureMode = GL_MODULATE;

/* A wavelength of 4 units: the crests move towards -x as t grows. */
double stripPhase(double x, double /* y */)
{
    return t + x * pi / 2.0;
}

/*
 * pivmar: the earth on a fine grid that waves with a circular wave of
 * adjustable wave length, spreading out from the centre (grid.cpp).
 *
 * Besides the keys of every textured demo (app.cpp) it has 'w' and 'W' for
 * the wave length, steps the amplitude finely, reports every reshape and
 * redraws after every key. Its time t grows without wrapping.
 */
#include "texture.h"

const TextureDemo demo = {
    "\nTamsel Plomat 7 Demo:",
    0.2,  /* initialAmp */
    0.01, /* ampStep */
    1,    /* hasWaveLength */
    0,    /* wrapsTime */
    1,    /* reportsReshape */
    1,    /* redisplaysAfterKey */
};

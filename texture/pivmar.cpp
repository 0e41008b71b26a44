/*
 * pivmar: the earth on a fine grid that waves with a circular wave of
 * adjustable wave length, spreading out from the centre (grid.cpp), its
 * texels modulating the white surface.
 *
 * Besides the keys of every textured demo (app.cpp) it has 'w' and 'W' for
 * the wave length, steps the amplitude finely, reports every reshape and
 * redraws after every key. Its time t grows without wrapping.
 */
#include "texture.h"

const TextureDemo demo = {
    .banner = "\nTamsel Plomat 7 Demo:",
    .textureMode = GL_MODULATE,
    .drawSurface = drawGrid,
    .initialAmp = 0.2,
    .ampStep = 0.01,
    .hasWaveLength = true,
    .wrapsTime = false,
    .reportsReshape = true,
    .redisplaysAfterKey = true,
};

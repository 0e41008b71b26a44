/*
 * The textured demos' surfaces in benchLimit: the strip of tremlin and
 * fandor (strip.cpp) and the grid of pivmar (grid.cpp), drawn from the
 * recorded frames. Everything around them is the demos' own display.
 */
#include "limit.h"
#include "texture.h"

void drawStrip(WavePhase)
{
    drawRecordedSurface(t);
}

void drawGrid()
{
    drawRecordedSurface(t);
}

/*
 * The surface of tremlin and fandor: the earth on a strip 4 units wide and
 * 2 high, cut into 4 x 2 unit squares whose corners ride a sine wave.
 *
 * The strip is two quad strips, the upper row of squares (y from 1 to 0)
 * and the lower one (y from 0 to -1), each walking the columns x = -2 to 2
 * and sending the upper vertex of a column before the lower one. The whole
 * picture covers the strip once, its first row along the bottom edge.
 * Each program gives the wave's phase at a vertex.
 */
#include "texture.h"

#include <cmath>

static const int firstColumn = -2;
static const int lastColumn = 2;

static void stripVertex(double x, double y, WavePhase phase)
{
    glTexCoord2f((x + 2.0) / 4.0, (y + 1.0) / 2.0);
    glVertex3f(x, y, amp * sin(phase(x, y)));
}

/* One row of squares, one unit high, with its upper edge at top. */
static void drawRow(double top, WavePhase phase)
{
    glBegin(GL_QUAD_STRIP);
    for (int x = firstColumn; x <= lastColumn; x++) {
        stripVertex(x, top, phase);
        stripVertex(x, top - 1.0, phase);
    }
    glEnd();
}

void drawStrip(WavePhase phase)
{
    drawRow(1.0, phase);
    drawRow(0.0, phase);
}

/*
 * The surface of pivmar: the earth on a grid of 20 x 40 squares, 0.1 unit
 * on a side, spanning x from -2 to 2 and y from -1 to 1. Its height is a
 * circular wave spreading out from the centre:
 *
 *     z = amp * sin(wl * pi * (t - r)),  r the distance from the centre.
 *
 * Each row of squares is one quad strip, from the top row down, walking the
 * column lines from the left and sending the upper vertex of each before the
 * lower one. The whole picture covers the grid once, its first row along the
 * bottom edge.
 */
#include "texture.h"

#include <cmath>

static const int gridRows = 20;
static const int gridColumns = 40;
static const double squareSize = 0.1;
static const double sStep = 0.025; /* texture s per column */
static const double tStep = 0.05;  /* texture t per row */

static double waveHeight(double x, double y)
{
    return amp * sin((t - sqrt(x * x + y * y)) * (wl * pi));
}

void drawGrid()
{
    for (int i = 0; i < gridRows; i++) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= gridColumns; j++) {
            double x = j * squareSize - 2.0;
            double upperY = 1 - i * squareSize;
            double lowerY = upperY - squareSize;
            double z1 = waveHeight(x, upperY);
            double z2 = waveHeight(x, lowerY);
            glTexCoord2f(j * sStep, 1 - i * tStep);
            glVertex3f(x, upperY, z1);
            glTexCoord2f(j * sStep, (1 - i * tStep) - tStep);
            glVertex3f(x, lowerY, z2);
        }
        glEnd();
    }
}

/*
 * The lighting demos' mesh in benchLimit, drawn from the recorded frames.
 *
 * mesh.cpp's drawMesh frames its vertices (the sliders' turns and the
 * flush) in the same function that computes them, so that frame is
 * repeated here, call for call, at the demos' start-up settings (filled
 * polygons), the ones the benchmark measures; the behaviour test
 * benchLimitTest holds it to the demo's.
 */
#include "lighting.h"
#include "limit.h"
#include "platformGl.h"

void drawMesh()
{
    glPushMatrix();
    glRotatef(angle1, 0.0, 1.0, 0.0);
    glRotatef(angle2, 1.0, 0.0, 0.0);
    drawRecordedSurface(t);
    glPopMatrix();
    glFlush();
}

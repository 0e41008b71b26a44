/*
 * The wave mesh of halvex and corvik: the height field
 * z = amp * sin((t - r) * wl * pi), r being the distance from the centre,
 * over x from -2 to 2 and y from -1 to 1, sent as 20 quad strips of 40 quads.
 */
#include <cmath>

#include "lighting.h"
#include "platformGl.h"

static const int strips = 20;  /* top strip first */
static const int columns = 40; /* quads per strip, left to right */
static const double gridStep = 0.1;
static const double gridOffset = 2.0;

static void meshVertex(double x, double y)
{
    double r = sqrt(x * x + y * y);
    double p = (t - r) * (wl * pi);
    double z = amp * sin(p);
    double normal[3];

    meshNormal(x, y, r, p, normal);
    glNormal3f(normal[0], normal[1], normal[2]);
    glVertex3f(x, y, z);
}

void drawMesh()
{
    if (wireFrameOn) {
        glPolygonMode(GL_FRONT, GL_LINE);
        glPolygonMode(GL_BACK, GL_LINE);
        glPushAttrib(GL_CURRENT_BIT);
        /* Shows only while the light is off; lit lines take the materials. */
        glColor3f(1.0, 0.0, 0.0);
    }

    /* Turned about x first, then about y. */
    glPushMatrix();
    glRotatef(angle1, 0.0, 1.0, 0.0);
    glRotatef(angle2, 1.0, 0.0, 0.0);

    /*
     * Every coordinate is computed afresh from the counters, never summed up
     * step by step, so rounding cannot build up across the mesh. Upper vertex
     * before lower, left to right: each quad is wound to face +z.
     */
    for (int i = 0; i < strips; i++) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= columns; j++) {
            double x = gridStep * j - gridOffset;
            meshVertex(x, 1.0 - gridStep * i);
            meshVertex(x, 1.0 - gridStep * i - gridStep);
        }
        glEnd();
    }

    glPopMatrix();
    glFlush();

    if (wireFrameOn) {
        glPolygonMode(GL_FRONT, GL_FILL);
        glPolygonMode(GL_BACK, GL_FILL);
        glPopAttrib();
    }
}

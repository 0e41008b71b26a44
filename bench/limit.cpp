/*
 * benchLimit's arrays: one period of the demo's surface, read once from
 * benchSurface<Demo> (SURFACE_PATH), and their drawing (limit.h).
 */
#include "limit.h"

#include "platformGl.h"
#include "surface.h"

#include <cstdio>
#include <cstdlib>

static Surface surface;
static bool recorded = false;
static int frame = 0;
static double frameTime = 0; /* the demo's t when frame was chosen */

/* Runs benchSurface<Demo> in the demo's folder, which is the current one. */
static void readSurface()
{
    FILE* pipe = popen("'" SURFACE_PATH "'", "r");
    bool read = pipe != NULL && surfaceFile::read(pipe, surface);
    if (pipe == NULL || pclose(pipe) != 0 || !read) {
        fprintf(stderr, "benchLimit: no surface from %s\n", SURFACE_PATH);
        exit(1);
    }
    printf("arrays %zu bytes\n", surface.data.size() * sizeof(GLfloat));
    fflush(stdout);
}

void drawRecordedSurface(double t)
{
    if (!recorded) {
        readSurface();
        recorded = true;
        frameTime = t;
    } else if (t != frameTime) {
        frame = (frame + 1) % surface.frames;
        frameTime = t;
    }

    glInterleavedArrays(surface.format, 0, &surface.data[(size_t)frame * surface.frameFloats()]);
    GLint first = 0;
    for (const Strip& strip : surface.strips) {
        glDrawArrays(strip.mode, first, strip.count);
        first += strip.count;
    }
}

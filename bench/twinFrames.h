/*
 * The frames of benchLimit's twins: every vertex of one animation period of
 * a demo, computed once with the demo's own formulas and laid out for
 * glInterleavedArrays. No GL call is made here.
 */
#ifndef TWIN_FRAMES_H
#define TWIN_FRAMES_H

#include "platformGl.h"

#include <vector>

struct Frames {
    GLenum format = 0; /* layout of one vertex, for glInterleavedArrays */
    int floatsPerVertex = 0;
    int strips = 0;         /* quad strips per frame */
    int stripVertices = 0;  /* vertices per quad strip */
    int count = 0;          /* frames in one period; 0 for an unknown demo */
    GLenum textureMode = 0; /* the textured demos' texture environment mode */
    std::vector<GLfloat> data;

    int floatsPerFrame() const { return strips * stripVertices * floatsPerVertex; }
};

/*
 * The frames of halvex, corvik, tremlin, fandor or pivmar, at the demo's
 * initial settings; frame k is what the demo draws after k timer ticks.
 * halvex interleaves normals and points (GL_N3F_V3F); corvik's normals are
 * all (0, 0, 1) and left to the current normal (GL_V3F); the textured demos
 * interleave texture coordinates and points (GL_T2F_V3F), and fandor decals
 * its picture where tremlin and pivmar modulate it.
 */
Frames twinFrames(const char* demo);

#endif

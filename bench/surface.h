/*
 * One animation period of a demo's surface: every vertex that the demo's
 * own display sends between glBegin and glEnd, frame after frame, as
 * benchSurface<Demo> records it and benchLimit<Demo> draws it.
 *
 * Frame k is what the demo draws after k timer ticks; after the last frame
 * the demo is back at the first, up to rounding. Every frame is made of the
 * same primitives (`strips`), and its vertices are laid out for
 * glInterleavedArrays in `format`: texture coordinates when the demo sends
 * them, normals when it sends them, then the point.
 *
 * On a pipe or in a file, a surface is its header, its strips and its
 * floats, in the machine's own byte order: it never leaves the machine.
 */
#ifndef BENCH_SURFACE_H
#define BENCH_SURFACE_H

#include "platformGl.h"

#include <cstdio>
#include <vector>

struct Strip {
    GLenum mode;   /* GL_QUAD_STRIP, ... */
    GLsizei count; /* vertices */
};

struct Surface {
    GLenum format = GL_V3F;
    int floatsPerVertex = 3;
    std::vector<Strip> strips; /* the primitives of every frame, in order */
    int frames = 0;            /* frames in one period */
    std::vector<GLfloat> data; /* frames * frameFloats() */

    int frameVertices() const
    {
        int vertices = 0;
        for (const Strip& strip : strips)
            vertices += strip.count;
        return vertices;
    }
    int frameFloats() const { return frameVertices() * floatsPerVertex; }
};

namespace surfaceFile {

struct Header {
    unsigned magic;
    GLenum format;
    int floatsPerVertex;
    int strips;
    int frames;
};
const unsigned magic = 0x706c6d73; /* "plms" */

inline bool write(FILE* file, const Surface& surface)
{
    Header header = {magic, surface.format, surface.floatsPerVertex, (int)surface.strips.size(),
                     surface.frames};
    return fwrite(&header, sizeof header, 1, file) == 1 &&
        fwrite(surface.strips.data(), sizeof(Strip), surface.strips.size(), file) ==
        surface.strips.size() &&
        fwrite(surface.data.data(), sizeof(GLfloat), surface.data.size(), file) ==
        surface.data.size() &&
        fflush(file) == 0;
}

/* False for anything but a whole surface. */
inline bool read(FILE* file, Surface& surface)
{
    Header header;
    if (fread(&header, sizeof header, 1, file) != 1 || header.magic != magic ||
        header.strips <= 0 || header.frames <= 0 || header.floatsPerVertex <= 0)
        return false;
    surface.format = header.format;
    surface.floatsPerVertex = header.floatsPerVertex;
    surface.frames = header.frames;
    surface.strips.resize(header.strips);
    if (fread(surface.strips.data(), sizeof(Strip), header.strips, file) != (size_t)header.strips)
        return false;
    surface.data.resize((size_t)surface.frames * surface.frameFloats());
    return fread(surface.data.data(), sizeof(GLfloat), surface.data.size(), file) ==
        surface.data.size();
}

}  // namespace surfaceFile

#endif

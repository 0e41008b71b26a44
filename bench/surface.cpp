/*
 * benchSurface<Demo>: records one animation period of a demo's surface and
 * writes it to standard output (surface.h), for benchLimit<Demo>.
 *
 * Built once per demo, with the demo's objects (main renamed PROGRAM_MAIN)
 * and the GL of glStub.cpp, whose calls do nothing, except the five that
 * send vertices: those are defined here and record what the demo's own
 * display sends. It starts the demo (demoStart.h), then draws a frame and
 * runs a timer tick, again and again, until a frame equals the first up to
 * rounding: that is the period.
 *
 * Exit status 0 with the surface written, 1 when the demo sends something
 * that is not a surface of its own (a vertex outside glBegin and glEnd,
 * frames of different shapes) or never comes back to its first frame.
 */
#include "demoStart.h"
#include "platformGl.h"
#include "surface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int mostTicks = 10000;
/* Frames one period apart agree to this: the time has gathered rounding. */
const float periodRounding = 1e-5f;

/* What the demo sends while one frame is drawn; every vertex with all three
 * attributes, as GL keeps them current. */
struct Frame {
    std::vector<Strip> strips;
    std::vector<GLfloat> vertices; /* s t, nx ny nz, x y z */
};
const int recordedFloats = 8;

Frame frame;
bool inStrip = false;
bool sentNormals = false;
bool sentTexCoords = false;
GLfloat texCoord[2] = {0, 0}; /* GL's initial values */
GLfloat normal[3] = {0, 0, 1};

[[noreturn]] void fail(const std::string& why)
{
    fprintf(stderr, "benchSurface %s: %s\n", DEMO_NAME, why.c_str());
    exit(1);
}

bool sameShape(const Frame& a, const Frame& b)
{
    if (a.strips.size() != b.strips.size())
        return false;
    for (size_t i = 0; i < a.strips.size(); i++)
        if (a.strips[i].mode != b.strips[i].mode || a.strips[i].count != b.strips[i].count)
            return false;
    return true;
}

bool nearlyEqual(const Frame& a, const Frame& b)
{
    for (size_t i = 0; i < a.vertices.size(); i++)
        if (std::fabs(a.vertices[i] - b.vertices[i]) > periodRounding)
            return false;
    return true;
}

Frame drawFrame()
{
    frame = Frame();
    display();
    if (inStrip)
        fail("a frame ends inside glBegin");
    if (frame.strips.empty())
        fail("its display sends no vertices");
    return frame;
}

/* The frames of one period, packed for glInterleavedArrays. */
Surface pack(const std::vector<Frame>& frames)
{
    Surface surface;
    surface.strips = frames.front().strips;
    surface.frames = (int)frames.size();
    surface.format = sentTexCoords ? (sentNormals ? GL_T2F_N3F_V3F : GL_T2F_V3F)
                                   : (sentNormals ? GL_N3F_V3F : GL_V3F);
    surface.floatsPerVertex = 3 + (sentTexCoords ? 2 : 0) + (sentNormals ? 3 : 0);
    for (const Frame& recorded : frames) {
        for (size_t v = 0; v < recorded.vertices.size(); v += recordedFloats) {
            const GLfloat* vertex = &recorded.vertices[v];
            if (sentTexCoords)
                surface.data.insert(surface.data.end(), vertex, vertex + 2);
            if (sentNormals)
                surface.data.insert(surface.data.end(), vertex + 2, vertex + 5);
            surface.data.insert(surface.data.end(), vertex + 5, vertex + 8);
        }
    }
    return surface;
}

}  // namespace

/* GL: the calls that send vertices, recorded. */
void glBegin(GLenum mode)
{
    if (inStrip)
        fail("glBegin inside glBegin");
    inStrip = true;
    frame.strips.push_back({mode, 0});
}
void glEnd()
{
    inStrip = false;
}
void glTexCoord2f(GLfloat s, GLfloat t)
{
    texCoord[0] = s;
    texCoord[1] = t;
    sentTexCoords = true;
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
    sentNormals = true;
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!inStrip)
        fail("a vertex outside glBegin and glEnd");
    frame.strips.back().count++;
    const GLfloat vertex[recordedFloats] = {texCoord[0], texCoord[1], normal[0], normal[1],
                                            normal[2],   x,           y,         z};
    frame.vertices.insert(frame.vertices.end(), vertex, vertex + recordedFloats);
}

int main()
{
    startDemo();
    std::vector<Frame> frames = {drawFrame()};
    for (int tick = 1; tick <= mostTicks; tick++) {
        timer(0);
        Frame next = drawFrame();
        if (!sameShape(next, frames.front()))
            fail("its frames differ in shape");
        if (nearlyEqual(next, frames.front())) {
            if (!surfaceFile::write(stdout, pack(frames)))
                fail("could not write its surface");
            return 0;
        }
        frames.push_back(next);
    }
    fail("its surface does not come back to its first frame within " + std::to_string(mostTicks) +
         " ticks");
}

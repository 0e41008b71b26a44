/*
 * Replay is what holds benchLimit to the demos, so it must tell apart what
 * draws differently and only that. Each case makes two runs of GL calls in
 * one window of the double; their replays must be the same, or must part.
 */
#include "double.h"
#include "replay.h"

#include "platformGl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::function<void()>;

// Each run starts from a reset double and gets a Replay of its own, so nothing one run sets can
// reach the next.
std::vector<std::string> replayOf(const Calls& calls)
{
    fake::reset();
    glutCreateWindow("replay");
    // The log is emptied once the window exists, so that the replay sees the case's calls and not
    // the one that made the window.
    fake::clearCalls();
    calls();
    Replay replay;
    replay.feed(fake::calls());
    return replay.lines;
}

const GLfloat gold[] = {0.24725f, 0.2245f, 0.0645f, 1.0f};
const GLfloat brass[] = {0.25f, 0.2245f, 0.0645f, 1.0f};
const GLfloat grey[] = {0.5f, 0.5f, 0.5f, 0.0f};
const GLfloat light[] = {0.6f, 0.5f, 0.5f, 0.0f};
// The fourth number, 0, makes this a direction, which a modelview can turn but not shift. With 1,
// as in nearby, it is a point and moves with a translation too.
const GLfloat fromTheCamera[] = {0.0f, 0.0f, 10.0f, 0.0f};
const GLfloat nearby[] = {0.0f, 1.0f, 1.0f, 1.0f};
/* One quad strip of two quads, as GL_T2F_N3F_V3F. */
const GLfloat strip[] = {
    0,    1, 0, 0, 1, -1, 1, 0,    /**/ 0, 0, 0, 0, 1, -1, 0, 0, /**/ 0.5f, 1, 0, 0, 1, 0, 1, 0.1f,
    0.5f, 0, 0, 0, 1, 0,  0, 0.1f, /**/ 1, 1, 0, 0, 1, 1,  1, 0, /**/ 1,    0, 0, 0, 1, 1, 0, 0,
};

/* The strip, vertex by vertex; lift raises its last vertex. */
void sendStrip(GLfloat lift = 0)
{
    glBegin(GL_QUAD_STRIP);
    for (int v = 0; v < 6; v++) {
        // Eight floats make a vertex: two of texture, three of normal, three of point. Vertex 5
        // thus starts at strip[40] and its z is strip[47].
        const GLfloat* vertex = strip + v * 8;
        // Texture coordinates and normal go first, because glVertex3f takes whatever is current
        // when it is called.
        glTexCoord2f(vertex[0], vertex[1]);
        glNormal3f(vertex[2], vertex[3], vertex[4]);
        glVertex3f(vertex[5], vertex[6], vertex[7] + (v == 5 ? lift : 0));
    }
    glEnd();
}

void drawStripFromArray()
{
    // Stride 0 means the vertices are packed without gaps. This call only sets the arrays up;
    // glDrawArrays reads them, so strip must still exist by then.
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, strip);
    glDrawArrays(GL_QUAD_STRIP, 0, 6);
}

// Looking from (0, 0, 4) at the origin with y up needs no rotation, so the modelview becomes a
// plain shift of -4 along z.
void camera()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

// GL puts a light's position through the modelview current at the glLightfv call, so callers must
// mind whether they set the camera before or after this.
void litScene(const GLfloat* ambient, const GLfloat* diffuse)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, fromTheCamera);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
}

void texturedScene(GLint magnification, GLenum mode)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    // Binding comes before the filter and the image, since those calls act on the bound texture.
    // The null pixels give the image a size but no defined contents.
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)mode);
}

struct Case {
    const char* name;
    Calls first, second;
    // True when the replays must agree line for line, false when they must part somewhere.
    bool same;
};

const Case cases[] = {
    /* Ways of reaching the same pixels. */
    {"state set each frame or once",
     [] {
         // The second pass sets equal values under an unchanged modelview, so the light keeps its
         // eye position and both strips are drawn in one state.
         camera();
         for (int frame = 0; frame < 2; frame++) {
             litScene(gold, grey);
             sendStrip();
         }
     },
     [] {
         camera();
         litScene(gold, grey);
         for (int frame = 0; frame < 2; frame++)
             sendStrip();
     },
     true},
    {"vertices one by one or from an interleaved array",
     [] {
         litScene(gold, grey);
         texturedScene(GL_NEAREST, GL_MODULATE);
         sendStrip();
     },
     [] {
         litScene(gold, grey);
         texturedScene(GL_NEAREST, GL_MODULATE);
         drawStripFromArray();
     },
     true},
    {"calls made or called from a display list",
     [] {
         glColor3f(0, 0, 1);
         glTranslatef(0.1f, 0, 0);
         glutWireSphere(0.05, 8, 8);
     },
     [] {
         GLuint list = glGenLists(1);
         glNewList(list, GL_COMPILE);
         glColor3f(0, 0, 1);
         glTranslatef(0.1f, 0, 0);
         glutWireSphere(0.05, 8, 8);
         glEndList();
         // Red is current when the list is called, but the list's own blue must replace it before
         // the sphere is drawn.
         glColor3f(1, 0, 0);
         glCallList(list);
     },
     true},
    {"a directional light placed before or after a camera on the z axis",
     [] {
         // The light is placed under the identity here and under the shift of -4 in the other run.
         // As a direction it stays (0, 0, 10, 0) both times; a point would become (0, 0, 6, 1).
         litScene(gold, grey);
         camera();
         sendStrip();
     },
     [] {
         camera();
         litScene(gold, grey);
         sendStrip();
     },
     true},
    {"lights that differ while lighting is off",
     [] {
         litScene(gold, grey);
         glDisable(GL_LIGHTING);
         sendStrip();
     },
     [] {
         litScene(brass, light);
         glDisable(GL_LIGHTING);
         sendStrip();
     },
     true},
    {"the current colour restored by glPopAttrib",
     [] {
         // Lighting is off here, so the vertices show the current colour: they would be blue if
         // the pop did not bring back the initial white.
         glPushAttrib(GL_CURRENT_BIT);
         glColor3f(0, 0, 1);
         glPopAttrib();
         sendStrip();
     },
     [] { sendStrip(); }, true},

    /* Differences that show. */
    {"another material",
     [] {
         litScene(gold, grey);
         sendStrip();
     },
     [] {
         litScene(brass, grey);
         sendStrip();
     },
     false},
    {"a material on the other face",
     [] {
         glEnable(GL_LIGHTING);
         glMaterialfv(GL_FRONT, GL_AMBIENT, gold);
         sendStrip();
     },
     [] {
         glEnable(GL_LIGHTING);
         glMaterialfv(GL_BACK, GL_AMBIENT, gold);
         sendStrip();
     },
     false},
    {"another light",
     [] {
         litScene(gold, grey);
         sendStrip();
     },
     [] {
         litScene(gold, light);
         sendStrip();
     },
     false},
    {"a light near by placed under two cameras",
     [] {
         // Under the identity the second light stays at (0, 1, 1, 1); under the camera of the
         // other run it becomes (0, 1, -3, 1).
         litScene(gold, grey);
         glEnable(GL_LIGHT1);
         glLightfv(GL_LIGHT1, GL_POSITION, nearby);
         sendStrip();
     },
     [] {
         litScene(gold, grey);
         glEnable(GL_LIGHT1);
         camera();
         glLightfv(GL_LIGHT1, GL_POSITION, nearby);
         // Back to the identity before drawing, so that the strip's own matrix is the same in both
         // runs and only the stored light position can tell them apart.
         glLoadIdentity();
         sendStrip();
     },
     false},
    {"another texture mode",
     [] {
         texturedScene(GL_NEAREST, GL_MODULATE);
         sendStrip();
     },
     [] {
         texturedScene(GL_NEAREST, GL_DECAL);
         sendStrip();
     },
     false},
    {"another texture filter",
     [] {
         texturedScene(GL_NEAREST, GL_MODULATE);
         sendStrip();
     },
     [] {
         texturedScene(GL_LINEAR, GL_MODULATE);
         sendStrip();
     },
     false},
    {"a turn of the modelview",
     [] {
         camera();
         sendStrip();
     },
     [] {
         camera();
         glRotatef(1, 0, 1, 0);
         sendStrip();
     },
     false},
    {"another projection",
     [] {
         // The six numbers are the same in both runs, so only the kind of projection, perspective
         // or parallel, makes the matrices differ.
         glMatrixMode(GL_PROJECTION);
         glFrustum(-1, 1, -1, 1, 2, 6);
         sendStrip();
     },
     [] {
         glMatrixMode(GL_PROJECTION);
         glOrtho(-1, 1, -1, 1, 2, 6);
         sendStrip();
     },
     false},
    {"depth testing on", [] { sendStrip(); },
     [] {
         glEnable(GL_DEPTH_TEST);
         sendStrip();
     },
     false},
    {"another viewport",
     [] {
         glViewport(0, 0, 10, 10);
         sendStrip();
     },
     [] {
         glViewport(1, 0, 10, 10);
         sendStrip();
     },
     false},
    {"another clear colour", [] { glClear(GL_COLOR_BUFFER_BIT); },
     [] {
         // Nothing is drawn in this case, so the difference has to show in the line of the clear
         // itself.
         glClearColor(1, 1, 1, 1);
         glClear(GL_COLOR_BUFFER_BIT);
     },
     false},
    {"a wire frame", [] { sendStrip(); },
     [] {
         glPolygonMode(GL_FRONT, GL_LINE);
         sendStrip();
     },
     false},
    {"a vertex moved", [] { drawStripFromArray(); }, [] { sendStrip(0.001f); }, false},
    {"one more swap", [] { sendStrip(); },
     [] {
         sendStrip();
         glutSwapBuffers();
     },
     false},
    {"a call the model does not know", [] { sendStrip(); },
     [] {
         glLineWidth(2);
         sendStrip();
     },
     false},
};

/* The first line where two replays part, "" when they agree. */
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Only the lines both replays have are compared here. When one replay is the start of the
    // other, as with one more swap, the lengths below tell them apart.
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i])
            return a[i] + "\n  against " + b[i];
    return a.size() == b.size()
        ? ""
        : std::to_string(a.size()) + " lines against " + std::to_string(b.size());
}

TEST(replay, tellsApartWhatDrawsDifferentlyAndOnlyThat)
{
    for (const Case& c : cases) {
        std::vector<std::string> first = replayOf(c.first), second = replayOf(c.second);
        // Two empty replays would agree and let a case pass without comparing anything.
        EXPECT_FALSE(first.empty()) << c.name;
        if (c.same)
            EXPECT_EQ(firstDifference(first, second), "") << c.name;
        else
            EXPECT_NE(firstDifference(first, second), "") << c.name << ": the two replay alike";
    }
}

}  // namespace

// A stand-in for GLUT, GL and GLU, for behaviour tests without a display.
//
// The programs' own sources are compiled against the real headers and linked
// against this double instead of the real libraries. It keeps GLUT's windows
// and sub-windows, the current window, their sizes and callbacks, timers on a
// virtual clock and redisplay requests, and it records every GL, GLU and
// GLUT call with its arguments and the window that was current.
//
// Events are injected the way GLUT's main loop delivers them: the target
// window is made current, then its callback runs.
//
// Beside the log it keeps a small model of each window's GL state (the
// values as GL stores them: a light's position through the model-view matrix
// of its call, materials per face, matrices, texture objects...) and of what
// is drawn: every primitive with the state in force when it was drawn and
// its vertices in object, eye and clip coordinates. Tests read the state and
// the primitives, so that any order of calls that draws the same picture
// passes them.
#ifndef TESTS_DOUBLE_H
#define TESTS_DOUBLE_H

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace fake {

// One recorded call. Numeric arguments are widened to double in the order of
// the C signature; arrays passed by pointer (glLightfv, glMaterialfv, ...)
// are expanded in place of the pointer (4 values, or 1 for GL_SHININESS and
// the other scalar parameters). Strings (window titles) go to `text`; a data
// pointer that is not expanded (glTexImage2D's pixels) goes to `pointer`.
struct Call {
    std::string name;
    std::vector<double> args;
    std::string text;
    const void* pointer = nullptr;
    int window = 0;  // the current window when the call was made (0: none)
};

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;
using Matrix = std::array<double, 16>;  // column after column, as GL keeps it

Matrix identity();
Vec4 transform(const Matrix& m, const Vec4& v);     // m v
Matrix product(const Matrix& a, const Matrix& b);  // a b

// GL's initial values, as the OpenGL 1.1 tables give them.
struct Light {
    Vec4 ambient = {0, 0, 0, 1};
    Vec4 diffuse = {0, 0, 0, 1};   // light 0: (1, 1, 1, 1)
    Vec4 specular = {0, 0, 0, 1};  // light 0: (1, 1, 1, 1)
    Vec4 position = {0, 0, 1, 0};  // in eye coordinates
    Vec3 spotDirection = {0, 0, -1};
    double spotExponent = 0, spotCutoff = 180;
    double constantAttenuation = 1, linearAttenuation = 0, quadraticAttenuation = 0;
};

struct Material {
    Vec4 ambient = {0.2, 0.2, 0.2, 1};
    Vec4 diffuse = {0.8, 0.8, 0.8, 1};
    Vec4 specular = {0, 0, 0, 1};
    Vec4 emission = {0, 0, 0, 1};
    double shininess = 0;
};

struct Texture {
    GLenum wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR;
    bool hasImage = false;  // level 0 was given
    int width = 0, height = 0, internalFormat = 0;
    GLenum format = 0, type = 0;
    const void* pixels = nullptr;
    int unpackAlignment = 0;  // in force when the image was given
};

struct GlState {
    std::set<GLenum> enabled;  // capabilities on
    Vec4 clearColor = {0, 0, 0, 0};
    GLenum shadeModel = GL_SMOOTH;
    std::array<int, 4> viewport = {0, 0, 0, 0};  // the window's size when it was made
    GLenum matrixMode = GL_MODELVIEW;
    Matrix projection = identity();
    Matrix modelView = identity();
    Light lights[8];
    Material front, back;
    Vec4 lightModelAmbient = {0.2, 0.2, 0.2, 1};
    bool localViewer = false, twoSide = false;
    GLenum polygonModeFront = GL_FILL, polygonModeBack = GL_FILL;
    GLenum textureEnvMode = GL_MODULATE;
    GLuint boundTexture = 0;  // GL_TEXTURE_2D's
    Vec4 color = {1, 1, 1, 1};
    Vec3 normal = {0, 0, 1};
    Vec4 texCoord = {0, 0, 0, 1};
    int unpackAlignment = 4, packAlignment = 4;

    GlState();
    bool on(GLenum cap) const { return enabled.count(cap) != 0; }
};

struct Vertex {
    Vec4 object;     // as sent, w 1
    Vec4 eye;        // through the model-view matrix
    Vec4 clip;       // and then the projection
    Vec3 normal;     // the current normal, as sent
    Vec3 eyeNormal;  // through the model-view matrix's inverse transpose, not normalised
    Vec4 texCoord;
    Vec4 color;
};

// One primitive drawn: glBegin to glEnd, a glRectf (a GL_POLYGON of four
// corners, counterclockwise from the first), a glDrawArrays, or a GLUT
// sphere (its centre the one vertex, its size in `radius`, `slices` and
// `stacks`).
struct Primitive {
    std::string by;  // "glBegin", "glRectf", "glDrawArrays", "glutWireSphere"
    GLenum mode = 0;
    int window = 0;
    GlState state;    // in force when it was drawn
    Texture texture;  // the bound 2-D texture's, then
    std::vector<Vertex> vertices;
    double radius = 0;
    int slices = 0, stacks = 0;
};

// A vertex's window coordinates: x and y in pixels from the viewport's
// lower left corner of the window, z the depth from 0 to 1.
Vec3 windowCoordinates(const Primitive& primitive, const Vertex& vertex);

struct Window {
    int id = 0;
    int parent = 0;  // 0 for a top-level window
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    unsigned displayMode = 0;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passive)(int, int) = nullptr;
    int redisplays = 0;  // glutPostRedisplay requests since the last display
    GlState gl;          // the window's own context
};

// How the double records:
// - The window of a call that changes the current window (glutCreateWindow,
//   glutCreateSubWindow, glutSetWindow) is the one current before it.
// - A callback registration (glutDisplayFunc, glutTimerFunc, ...) keeps the
//   function in `pointer`; glutTimerFunc records {ms, value}.
// - glutInit records {argc} and argv[0] as `text`; glutCreateWindow the
//   title as `text`.
// - glGenTextures records {n}.
// - glInterleavedArrays records {format, stride} with the array in `pointer`.
// - glLightfv reads 1 value for the scalar parameters, 3 for
//   GL_SPOT_DIRECTION, 4 otherwise; glMaterialfv 1 for GL_SHININESS, 4
//   otherwise; glLightModelfv 4 for GL_LIGHT_MODEL_AMBIENT, 1 otherwise.
// - Sub-windows keep the position and size given to glutCreateSubWindow as
//   passed, negative values included.
// - glutPositionWindow and glutReshapeWindow change the current window's
//   place and size at once and call nothing back; real GLUT does both later,
//   in its main loop, and then calls the reshape callback.
// - glutMainLoop returns at once; the test then delivers the events.
// - Misuse that freeglut reports (an unknown window id, a registration or a
//   redisplay request without a current window) is noted on standard error
//   and otherwise ignored.
// - GL calls made while no window is current are recorded with window 0 and
//   change no window's state.
// - Texture objects are one set for all windows, their names handed out from
//   1 up; a window's state keeps only the name it has bound.
// - glPushAttrib and glPopAttrib keep the groups of the masks
//   GL_CURRENT_BIT, GL_ENABLE_BIT, GL_LIGHTING_BIT, GL_POLYGON_BIT,
//   GL_VIEWPORT_BIT, GL_COLOR_BUFFER_BIT and GL_TEXTURE_BIT, as far as the
//   model has them.
// - glDrawArrays draws from the last glInterleavedArrays in GL_V3F,
//   GL_N3F_V3F or GL_T2F_V3F.
// A long run records millions of calls: clear the log now and then.

// Forgets every window, timer, call and setting and sets the clock to 0.
void reset();

// The call log, oldest first.
const std::vector<Call>& calls();
// Forgets the log and the primitives drawn.
void clearCalls();

// What was drawn since the last reset or clearCalls, oldest first.
const std::vector<Primitive>& primitives();
// The texture object of a name; null for a name never bound.
const Texture* texture(GLuint name);
// The recorded calls with this name, oldest first.
std::vector<Call> callsNamed(const std::string& name);
// The names of all recorded calls, oldest first.
std::vector<std::string> callNames();

// Windows, by the ids GLUT gave them; null for an unknown id.
Window* window(int id);
std::vector<int> windowIds();  // in order of creation
int currentWindow();           // 0 when there is none
bool mainLoopEntered();        // glutMainLoop was called

// The display mode, size and position last passed to glutInit*.
unsigned initDisplayMode();
int initWindowWidth();
int initWindowHeight();
int initWindowX();
int initWindowY();

// Events, delivered as GLUT's main loop does: the window is made current
// and its callback, when registered, is called. An unknown id is reported on
// standard error and delivers nothing.
// Clears the window's redisplay requests, then calls its display callback.
void display(int id);
// Gives the window a new size, then calls its reshape callback.
void reshape(int id, int width, int height);
void key(int id, unsigned char key, int x = 0, int y = 0);
void mouse(int id, int button, int state, int x, int y);
void motion(int id, int x, int y);
void passive(int id, int x, int y);

// Calls the display callback of every window with a pending redisplay
// request, in order of creation, clearing each window's requests just before
// its display runs; returns how many windows were drawn. Only the windows
// pending when it was called are drawn: a request that a display callback
// makes for its own window stays pending for the next call.
int processRedisplays();

// The virtual clock, in milliseconds.
long now();
// Advances the clock by ms and runs each timer that falls due, in order of
// due time (then of registration), with the clock set to its due time.
// Timers registered meanwhile run too when they fall due within ms.
void advance(long ms);
// Runs only the next pending timer, moving the clock to its due time;
// returns false when none is pending.
bool runNextTimer();
struct Timer {
    long due;
    void (*func)(int);
    int value;
};
std::vector<Timer> pendingTimers();  // in the order they will run

// Shared by the double's own GLUT and GL halves; not for tests.
namespace detail {
// Appends a call made in the current window and returns it for the caller to
// add its text or pointer; args holds n values.
Call& record(const char* name, const double* args, std::size_t n);
Window* current();  // null when no window is current
void resetGl();     // forgets the GL half's own state (texture names, ...)
void clearPrimitives();
// Draws a GLUT sphere at the model-view origin in the current window.
void drawSphere(double radius, int slices, int stacks);
}  // namespace detail

}  // namespace fake

#endif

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
#ifndef TESTS_DOUBLE_H
#define TESTS_DOUBLE_H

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
    void (*special)(int, int, int) = nullptr;
    void (*entry)(int) = nullptr;
    void (*visibility)(int) = nullptr;
    int redisplays = 0;  // glutPostRedisplay requests since the last display

    // A little of the window's rendering state, enough to tell which context
    // a setting landed in.
    std::set<unsigned> enabled;  // capabilities on (glEnable / glDisable)
    float clearColor[4] = {0, 0, 0, 0};
    unsigned shadeModel = 0x1D01;  // GL_SMOOTH
};

// How the double records:
// - The window of a call that changes the current window (glutCreateWindow,
//   glutCreateSubWindow, glutSetWindow, glutDestroyWindow) is the one current
//   before it.
// - A callback registration (glutDisplayFunc, glutTimerFunc, ...) keeps the
//   function in `pointer`; glutTimerFunc records {ms, value}.
// - glutInit records {argc} and argv[0] as `text`; glutCreateWindow and
//   glutSetWindowTitle the title as `text`.
// - glGenTextures records {n}, glDeleteTextures {n, name...}.
// - glGenLists records {range} and hands out names from 1 up;
//   glInterleavedArrays records {format, stride} with the array in `pointer`.
// - glLightfv reads 1 value for the scalar parameters, 3 for
//   GL_SPOT_DIRECTION, 4 otherwise; glMaterialfv 1 for GL_SHININESS, 3 for
//   GL_COLOR_INDEXES, 4 otherwise; glLightModelfv 4 for
//   GL_LIGHT_MODEL_AMBIENT, 1 otherwise.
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
// A long run records millions of calls: clear the log now and then.

// Forgets every window, timer, call and setting and sets the clock to 0.
void reset();

// The call log, oldest first.
const std::vector<Call>& calls();
void clearCalls();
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
void special(int id, int key, int x = 0, int y = 0);
void entry(int id, int state);
void visibility(int id, int state);
// Calls the idle callback, when one is registered; the current window stays.
void idle();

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
}  // namespace detail

}  // namespace fake

#endif

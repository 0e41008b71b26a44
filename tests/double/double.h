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
    int redisplays = 0;  // glutPostRedisplay requests since the last display

    // A little of the window's rendering state, enough to tell which context
    // a setting landed in.
    std::set<unsigned> enabled;  // capabilities on (glEnable / glDisable)
    float clearColor[4] = {0, 0, 0, 0};
    unsigned shadeModel = 0x1D01;  // GL_SMOOTH
};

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
// and its callback, when registered, is called.
void display(int id);
// Gives the window a new size, then calls its reshape callback.
void reshape(int id, int width, int height);
void key(int id, unsigned char key, int x = 0, int y = 0);
void mouse(int id, int button, int state, int x, int y);
void motion(int id, int x, int y);
void passive(int id, int x, int y);

// Calls the display callback of every window with a pending redisplay
// request, in order of creation, clearing the requests first; returns how
// many windows were drawn.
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

}  // namespace fake

#endif

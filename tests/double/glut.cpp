// The GLUT half of the double: windows and sub-windows, the current window,
// callbacks, redisplay requests, timers on a virtual clock, and the call log
// that the GL half records into as well.
#include "double.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// freeglut's defaults for a window created before any glutInitWindow* call.
const int defaultWindowSize = 300;
const int defaultWindowPosition = -1;

// Room for a few frames of a demo before the log has to grow.
const std::size_t logCapacity = 1 << 16;

struct PendingTimer {
    // A time on the virtual clock, not a delay: a timer of 20 ms registered at 30 is due at 50.
    long due;
    long order;  // registration order, to break ties between equal due times
    void (*func)(int);
    int value;
};

}  // namespace

// Both halves write to one log, so the order of GL calls relative to GLUT calls is kept.
static std::vector<fake::Call> callLog;
// Map entries do not move when others are added, so a Window pointer stays good while a callback
// creates more windows. It ends with fake::reset.
static std::map<int, fake::Window> windows;  // by id; ids only grow
// Zero means that no window is current; it cannot clash with a window, since ids start at 1.
static int currentId = 0;
static int nextWindowId = 1;
static bool mainLoopCalled = false;

// The init settings are read when a window is created. Changing them later does not affect windows
// that exist.
static unsigned initMode = 0;
static int initWidth = defaultWindowSize;
static int initHeight = defaultWindowSize;
static int initX = defaultWindowPosition;
static int initY = defaultWindowPosition;

// Independent of real time: only running timers, advance and reset change it, which makes timing
// in tests repeatable.
static long clockMs = 0;
static std::vector<PendingTimer> timers;
static long timersRegistered = 0;

// ---------------------------------------------------------------- recording

fake::Call& fake::detail::record(const char* name, const double* args, std::size_t n)
{
    // Covers a program that runs without an earlier fake::reset, which reserves the same room.
    if (callLog.capacity() == 0)
        callLog.reserve(logCapacity);
    callLog.emplace_back();
    Call& call = callLog.back();
    call.name = name;
    call.args.assign(args, args + n);
    // The window that was current before the call takes effect: glutCreateWindow and glutSetWindow
    // are logged under the old one, and the first glutCreateWindow under 0.
    call.window = currentId;
    // Lets the caller add the text or pointer. To be used at once, since a later record may have
    // to grow the log and move its entries.
    return call;
}

fake::Window* fake::detail::current()
{
    return fake::window(currentId);
}

// Records a call with its numeric arguments widened to double.
template <typename... Args>
static fake::Call& record(const char* name, Args... args)
{
    const double values[sizeof...(Args) + 1] = {static_cast<double>(args)...};
    return fake::detail::record(name, values, sizeof...(Args));
}

// Records a callback registration and keeps the callback on the current
// window, as GLUT does.
template <typename Callback>
static void registerCallback(const char* name, Callback fake::Window::*slot, Callback callback)
{
    // The slot is a pointer to member, so one function serves the callbacks of different
    // signatures. A null callback is stored too and switches the event off, as the event functions
    // test the slot before calling.
    record(name).pointer = reinterpret_cast<const void*>(callback);
    if (fake::Window* w = fake::detail::current())
        w->*slot = callback;
    else
        std::fprintf(stderr, "fake GLUT: %s without a current window\n", name);
}

// ------------------------------------------------------------------ windows

static int createWindow(int parent, int x, int y, int width, int height, const char* title)
{
    const int id = nextWindowId++;
    fake::Window& w = windows[id];
    w.id = id;
    w.parent = parent;
    w.title = title ? title : "";
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    // The mode is copied, so each window remembers the one it was created with.
    w.displayMode = initMode;
    // GL starts a context with a viewport that covers its window. A program that never calls
    // glViewport depends on it.
    w.gl.viewport = {0, 0, width, height};
    // A new window becomes current, a sub-window too. A program that wants to go on in the parent
    // has to call glutSetWindow.
    currentId = id;
    return id;
}

// The window an event goes to, made current; null (and a note) if unknown.
static fake::Window* eventTarget(int id)
{
    fake::Window* w = fake::window(id);
    if (!w) {
        std::fprintf(stderr, "fake GLUT: event for unknown window %d\n", id);
        return nullptr;
    }
    // Set before the callback runs, so that its GL and GLUT calls reach the right window. It is
    // not set back afterwards: the event's window remains current.
    currentId = id;
    return w;
}

// --------------------------------------------------------------------- GLUT

extern "C" {

void glutInit(int* pargc, char** argv)
{
    const int argc = pargc ? *pargc : 0;
    record(__func__, argc).text = (argc > 0 && argv && argv[0]) ? argv[0] : "";
}

void glutInitDisplayMode(unsigned int displayMode)
{
    record(__func__, displayMode);
    initMode = displayMode;
}

void glutInitWindowSize(int width, int height)
{
    record(__func__, width, height);
    initWidth = width;
    initHeight = height;
}

void glutInitWindowPosition(int x, int y)
{
    record(__func__, x, y);
    initX = x;
    initY = y;
}

int glutCreateWindow(const char* title)
{
    record(__func__).text = title ? title : "";
    return createWindow(0, initX, initY, initWidth, initHeight, title);
}

// Keeps the geometry as passed; freeglut measures negative values from the
// parent's size.
int glutCreateSubWindow(int window, int x, int y, int width, int height)
{
    record(__func__, window, x, y, width, height);
    // An unknown parent creates nothing and leaves the current window alone. The 0 returned is no
    // window's id.
    if (!fake::window(window)) {
        std::fprintf(stderr, "fake GLUT: glutCreateSubWindow in unknown window %d\n", window);
        return 0;
    }
    return createWindow(window, x, y, width, height, "");
}

// Like freeglut, an unknown id leaves the current window as it was.
void glutSetWindow(int window)
{
    record(__func__, window);
    if (fake::window(window))
        currentId = window;
    else
        std::fprintf(stderr, "fake GLUT: glutSetWindow to unknown window %d\n", window);
}

int glutGetWindow(void)
{
    // The query is logged like any other call. A test that wants the id without adding to the log
    // uses fake::currentWindow.
    record(__func__);
    return currentId;
}

// Real GLUT defers a move or resize to its main loop and then calls the
// window's reshape callback; here both take effect at once and no callback
// runs (fake::reshape delivers one).
void glutPositionWindow(int x, int y)
{
    record(__func__, x, y);
    if (fake::Window* w = fake::detail::current()) {
        w->x = x;
        w->y = y;
    }
}

void glutReshapeWindow(int width, int height)
{
    record(__func__, width, height);
    if (fake::Window* w = fake::detail::current()) {
        w->width = width;
        w->height = height;
    }
}

void glutPostRedisplay(void)
{
    record(__func__);
    // Counts the requests so that a test can see how many were made. They still lead to one
    // display: three posts before processRedisplays draw the window once.
    if (fake::Window* w = fake::detail::current())
        ++w->redisplays;
    else
        std::fprintf(stderr, "fake GLUT: glutPostRedisplay without a current window\n");
}

void glutPostWindowRedisplay(int window)
{
    record(__func__, window);
    // Leaves the current window as it is. An unknown id is logged and otherwise ignored.
    if (fake::Window* w = fake::window(window))
        ++w->redisplays;
}

void glutSwapBuffers(void)
{
    record(__func__);
}

int glutGet(GLenum query)
{
    record(__func__, query);
    // The window queries answer for the current window, or 0 without one. The init queries and the
    // clock need no window.
    const fake::Window* w = fake::detail::current();
    switch (query) {
    case GLUT_WINDOW_X:
        return w ? w->x : 0;
    case GLUT_WINDOW_Y:
        return w ? w->y : 0;
    case GLUT_WINDOW_WIDTH:
        return w ? w->width : 0;
    case GLUT_WINDOW_HEIGHT:
        return w ? w->height : 0;
    case GLUT_WINDOW_PARENT:
        return w ? w->parent : 0;
    case GLUT_INIT_WINDOW_X:
        return initX;
    case GLUT_INIT_WINDOW_Y:
        return initY;
    case GLUT_INIT_WINDOW_WIDTH:
        return initWidth;
    case GLUT_INIT_WINDOW_HEIGHT:
        return initHeight;
    case GLUT_INIT_DISPLAY_MODE:
        return static_cast<int>(initMode);
    case GLUT_ELAPSED_TIME:
        // Follows the virtual clock, so an animation that measures elapsed time moves only as far
        // as the test advances it.
        return static_cast<int>(clockMs);
    default:
        return 0;
    }
}

// Returns at once, so that a program's main returns to the test that called
// it; the test then delivers the events itself.
void glutMainLoop(void)
{
    record(__func__);
    mainLoopCalled = true;
}

void glutWireSphere(double radius, GLint slices, GLint stacks)
{
    record(__func__, radius, slices, stacks);
    // Adds a primitive but no GL calls to the log; the sphere appears there as this one GLUT call.
    fake::detail::drawSphere(radius, slices, stacks);
}
void glutDisplayFunc(void (*callback)(void))
{
    registerCallback(__func__, &fake::Window::display, callback);
}
void glutReshapeFunc(void (*callback)(int, int))
{
    registerCallback(__func__, &fake::Window::reshape, callback);
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    registerCallback(__func__, &fake::Window::keyboard, callback);
}
void glutMouseFunc(void (*callback)(int, int, int, int))
{
    registerCallback(__func__, &fake::Window::mouse, callback);
}
void glutMotionFunc(void (*callback)(int, int))
{
    registerCallback(__func__, &fake::Window::motion, callback);
}
void glutPassiveMotionFunc(void (*callback)(int, int))
{
    registerCallback(__func__, &fake::Window::passive, callback);
}
void glutTimerFunc(unsigned int time, void (*callback)(int), int value)
{
    record(__func__, time, value).pointer = reinterpret_cast<const void*>(callback);
    // Even a time of 0 does not run the callback here: it waits for advance or runNextTimer. A
    // timer runs once and belongs to no window, so the callback has to register again to repeat.
    timers.push_back({clockMs + static_cast<long>(time), timersRegistered++, callback, value});
}

}  // extern "C"

// -------------------------------------------------------------- test access

void fake::reset()
{
    // Returns both halves to their starting state, so one test does not see what another left
    // behind. Window pointers and references to log entries from before are no longer valid.
    callLog.clear();
    callLog.reserve(logCapacity);
    windows.clear();
    currentId = 0;
    nextWindowId = 1;
    mainLoopCalled = false;
    initMode = 0;
    initWidth = initHeight = defaultWindowSize;
    initX = initY = defaultWindowPosition;
    clockMs = 0;
    timers.clear();
    timersRegistered = 0;
    detail::resetGl();
}

const std::vector<fake::Call>& fake::calls()
{
    return callLog;
}
// Drops the primitives along with the log, but keeps windows, GL state, textures and timers, so a
// test can set a program up and then look at a single frame.
void fake::clearCalls()
{
    callLog.clear();
    detail::clearPrimitives();
}

std::vector<fake::Call> fake::callsNamed(const std::string& name)
{
    std::vector<Call> named;
    for (const Call& call : callLog)
        if (call.name == name)
            named.push_back(call);
    return named;
}

std::vector<std::string> fake::callNames()
{
    std::vector<std::string> names;
    names.reserve(callLog.size());
    for (const Call& call : callLog)
        names.push_back(call.name);
    return names;
}

// Uses find because indexing the map would create a window for an unknown id.
fake::Window* fake::window(int id)
{
    auto found = windows.find(id);
    return found == windows.end() ? nullptr : &found->second;
}

// In ascending order, as the map is sorted, which is also the order of creation.
std::vector<int> fake::windowIds()
{
    std::vector<int> ids;
    for (const auto& entry : windows)
        ids.push_back(entry.first);
    return ids;
}

int fake::currentWindow()
{
    return currentId;
}
bool fake::mainLoopEntered()
{
    return mainLoopCalled;
}

unsigned fake::initDisplayMode()
{
    return initMode;
}
int fake::initWindowWidth()
{
    return initWidth;
}
int fake::initWindowHeight()
{
    return initHeight;
}
int fake::initWindowX()
{
    return initX;
}
int fake::initWindowY()
{
    return initY;
}

// ------------------------------------------------------------------- events

void fake::display(int id)
{
    if (Window* w = eventTarget(id)) {
        // Cleared before the callback, so a redisplay that the callback itself posts is kept for
        // the next round and not wiped out.
        w->redisplays = 0;
        if (w->display)
            w->display();
    }
}

void fake::reshape(int id, int width, int height)
{
    if (Window* w = eventTarget(id)) {
        // Set before the callback, so that glutGet reports the new size inside it. The size
        // changes even if no callback is registered.
        w->width = width;
        w->height = height;
        if (w->reshape)
            w->reshape(width, height);
    }
}

void fake::key(int id, unsigned char key, int x, int y)
{
    // Without a keyboard callback the key is dropped, but the window has become current all the
    // same. The mouse and motion events below work alike.
    if (Window* w = eventTarget(id))
        if (w->keyboard)
            w->keyboard(key, x, y);
}

void fake::mouse(int id, int button, int state, int x, int y)
{
    if (Window* w = eventTarget(id))
        if (w->mouse)
            w->mouse(button, state, x, y);
}

void fake::motion(int id, int x, int y)
{
    if (Window* w = eventTarget(id))
        if (w->motion)
            w->motion(x, y);
}

void fake::passive(int id, int x, int y)
{
    if (Window* w = eventTarget(id))
        if (w->passive)
            w->passive(x, y);
}

int fake::processRedisplays()
{
    // The ids are collected before anything is drawn. A window that posts a redisplay from its own
    // display callback therefore waits for the next call, and the loop ends; callbacks may also
    // create windows without disturbing it.
    std::vector<int> pending;
    for (const auto& entry : windows)
        if (entry.second.redisplays > 0)
            pending.push_back(entry.first);
    int drawn = 0;
    for (int id : pending) {
        // An earlier display may have destroyed it.
        const Window* w = window(id);
        if (!w)
            continue;
        // Counts only windows with a display callback. The others are still passed to display,
        // which clears their requests.
        if (w->display)
            ++drawn;
        display(id);
    }
    return drawn;
}

// -------------------------------------------------------------------- clock

static bool runsEarlier(const PendingTimer& a, const PendingTimer& b)
{
    // Gives timers a definite order: with due times 30, 10 and 10 in order of registration, the
    // second runs first, then the third, then the first.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
}

// Takes the next timer off the list, moves the clock to it and runs it.
static void runTimer(std::vector<PendingTimer>::iterator next)
{
    // Copied and erased before the call, because the callback may register a timer. That can move
    // the vector's elements and would leave the iterator dangling.
    const PendingTimer timer = *next;
    timers.erase(next);
    // The maximum keeps the clock from going back when the timer's due time has already passed.
    clockMs = std::max(clockMs, timer.due);
    if (timer.func)
        timer.func(timer.value);
}

long fake::now()
{
    return clockMs;
}

void fake::advance(long ms)
{
    // A negative ms counts as 0, which still runs the timers that are due now.
    const long end = clockMs + std::max(ms, 0L);
    for (;;) {
        // Searched again in each round, since a callback may add a timer that falls before the
        // end. One that re-registers every 10 ms runs at 10, 20 and 30 during advance(35) from 0,
        // and its next is due at 40. Re-registering with time 0 each time would keep the loop
        // going.
        auto next = std::min_element(timers.begin(), timers.end(), runsEarlier);
        // The end test must come first, as an empty list has no timer to look at. A timer due
        // exactly at the end still runs.
        if (next == timers.end() || next->due > end)
            break;
        runTimer(next);
    }
    // Covers the stretch after the last timer, or the whole step if none was due.
    clockMs = end;
}

bool fake::runNextTimer()
{
    if (timers.empty())
        return false;
    // Jumps the clock straight to the due time, however far off, and runs one timer even if others
    // are due at the same moment.
    runTimer(std::min_element(timers.begin(), timers.end(), runsEarlier));
    return true;
}

std::vector<fake::Timer> fake::pendingTimers()
{
    // Sorts a copy, so that looking at the timers does not change the list. Ties keep their
    // registration order, which the result shows only by position.
    std::vector<PendingTimer> ordered = timers;
    std::sort(ordered.begin(), ordered.end(), runsEarlier);
    std::vector<Timer> pending;
    for (const PendingTimer& t : ordered)
        pending.push_back({t.due, t.func, t.value});
    return pending;
}

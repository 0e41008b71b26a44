// GLUT for the web platform, as freeglut behaves on X: windows and
// sub-windows (each a rectangle of the one canvas), the current window,
// callbacks, timers, redisplay requests and a main loop driven by the page's
// timers and events. The JavaScript beside it (glue.js) binds the page's
// events and calls the plomat* functions at the end of this file.
//
// Like freeglut, it defers glutPositionWindow and glutReshapeWindow to its
// loop, where the window then changes and its reshape callback runs; it runs
// timers due at the same time in the order they were armed; it draws what
// events asked for after it has taken every event that came together; keys
// go to the window under the pointer. A program's exit ends its loop and
// its timers.
//
// What it serves: glutInit, glutInitDisplayMode, glutInitWindowSize,
// glutInitWindowPosition (ignored: the page places the canvas),
// glutCreateWindow (one: the canvas), glutCreateSubWindow,
// glutDestroyWindow, glutSetWindow, glutGetWindow, glutSetWindowTitle,
// glutPostRedisplay, glutPostWindowRedisplay, glutPositionWindow and
// glutReshapeWindow (sub-windows: the page sizes the canvas), glutGet of the
// window's place and size, the elapsed time and the initial settings,
// glutTimerFunc, the display, reshape, keyboard, special (never called: no
// special keys), mouse, motion, passive motion and entry callbacks,
// glutSwapBuffers (the buffer is kept, so nothing to do), glutMainLoop
// (never returns), glutWireSphere. Keys: those with a character and Escape
// (Tab, Enter and Space on a button are the page's); mouse buttons left,
// middle and right.
#include "trace.h"
#include "web.h"

#include "tarv.h"

#include <GL/glut.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// --- glue.js ------------------------------------------------------------------------
extern "C" {
// Makes the canvas's WebGL context (preserved drawing buffer, stencil,
// no antialiasing) and binds the page's events; false without WebGL.
bool plomatStartPage(int width, int height);
int plomatCanvasWidth();  // the drawing buffer's size once the page has laid it out
int plomatCanvasHeight();
void plomatSchedule(int delayMs);  // call plomatIterate in delayMs; -1: not at all
void plomatSetTitle(const char* title);
bool plomatManualClock();
}

namespace {

struct Window {
    int id = 0;
    int parent = 0;
    int x = 0, y = 0, width = 1, height = 1;  // as GLUT has it: in the parent, from its top left
    int wantedX = 0, wantedY = 0, wantedWidth = 1, wantedHeight = 1;
    bool moveWanted = false, sizeWanted = false;
    bool reshapeDue = true;  // its size changed (or it is new): reshape callback due
    bool redisplay = true;
    bool alive = true;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passive)(int, int) = nullptr;
    void (*entry)(int) = nullptr;
};

struct Timer {
    long due;
    long order;  // arming order, for timers due at the same time
    void (*func)(int);
    int value;
};

const int mainWindow = 1;   // the first window, which fills the canvas
const int workPasses = 16;  // reshape callbacks that move sub-windows, at most

std::vector<Window> windows;  // by id - 1
int current = 0;
int initWidth = 300, initHeight = 300;
unsigned displayMode = 0;
std::vector<Timer> timers;
long armed = 0;
bool manualClock = false;
long virtualNow = 0;
double startTime = 0;
bool pageStarted = false;
bool inLoop = false;  // in an iteration: scheduling waits for its end
long frames = 0;      // display callbacks of the main window

// The pointer: its last place on the canvas (top-down pixels), the window
// under it, the buttons held and the window that took the press.
int pointerX = -1, pointerY = -1;
int pointerWindow = 0;
unsigned buttonsHeld = 0;
int grabWindow = 0;

Window* find(int id)
{
    if (id < 1 || id > int(windows.size()) || !windows[size_t(id - 1)].alive)
        return nullptr;
    return &windows[size_t(id - 1)];
}

Window* currentWindow()
{
    Window* w = find(current);
    if (!w)
        fprintf(stderr, "freeglut: no current window\n");
    return w;
}

long now()
{
    if (manualClock)
        return virtualNow;
    return long(emscripten_get_now() - startTime);
}

// The window's top left on the canvas, top-down.
void origin(const Window& w, int* x, int* y)
{
    *x = w.x;
    *y = w.y;
    for (const Window* p = find(w.parent); p; p = find(p->parent)) {
        *x += p->x;
        *y += p->y;
    }
}

int canvasHeight()
{
    const Window* main = find(mainWindow);
    return main ? main->height : 0;
}

web::Rect intersect(web::Rect a, web::Rect b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

web::Place place(const Window& w)
{
    web::Place p;
    p.window = w.id;
    int x, y;
    origin(w, &x, &y);
    p.area = {x, canvasHeight() - y - w.height, w.width, w.height};
    p.visible = p.area;
    for (const Window* parent = find(w.parent); parent; parent = find(parent->parent))
        p.visible = intersect(p.visible, place(*parent).area);
    return p;
}

void makeCurrent(int id)
{
    current = find(id) ? id : 0;
    if (const Window* w = find(current))
        web::makeCurrent(place(*w));
    else
        web::makeCurrent(web::Place());
}

void updateLayout()
{
    std::vector<web::Place> places;
    for (const Window& w : windows)
        if (w.alive)
            places.push_back(place(w));
    web::webGl::setLayout(places);
    makeCurrent(current);
}

bool contains(const Window& w, int x, int y)
{
    int wx, wy;
    origin(w, &wx, &wy);
    return x >= wx && y >= wy && x < wx + w.width && y < wy + w.height;
}

// The deepest window under a canvas point: the newest of siblings on top.
int windowAt(int x, int y)
{
    int found = 0;
    for (const Window& w : windows)
        if (w.alive && (w.parent == 0 ? w.id == mainWindow : w.parent == found) &&
            contains(w, x, y))
            found = w.id;
    // Windows come in creation order and a parent before its children, so
    // one pass finds the chain from the main window down.
    return found;
}

void relative(int id, int x, int y, int* rx, int* ry)
{
    *rx = x, *ry = y;
    if (const Window* w = find(id)) {
        int wx, wy;
        origin(*w, &wx, &wy);
        *rx = x - wx;
        *ry = y - wy;
    }
}

// --- The loop

// Runs the timers due by then, in order of due time and then of arming.
void runTimers(long until)
{
    for (;;) {
        auto next =
            std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == timers.end() || next->due > until)
            return;
        Timer timer = *next;
        timers.erase(next);
        timer.func(timer.value);
    }
}

// Moves and resizes asked for since the last pass, then the reshape
// callbacks of the windows that changed size (freeglut's default sets the
// viewport), which may ask for more.
void processWork()
{
    for (int pass = 0; pass < workPasses; pass++) {
        bool changed = false;
        for (Window& w : windows) {
            if (!w.alive)
                continue;
            if (w.moveWanted) {
                w.moveWanted = false;
                if (w.x != w.wantedX || w.y != w.wantedY) {
                    w.x = w.wantedX, w.y = w.wantedY;
                    w.redisplay = changed = true;
                    if (Window* parent = find(w.parent))
                        parent->redisplay = true;
                }
            }
            if (w.sizeWanted) {
                w.sizeWanted = false;
                if (w.width != w.wantedWidth || w.height != w.wantedHeight) {
                    w.width = w.wantedWidth, w.height = w.wantedHeight;
                    w.reshapeDue = changed = true;
                }
            }
        }
        if (changed)
            updateLayout();
        bool reshaped = false;
        for (size_t i = 0; i < windows.size(); i++) {
            Window& w = windows[i];
            if (!w.alive || !w.reshapeDue)
                continue;
            w.reshapeDue = false;
            reshaped = true;
            makeCurrent(w.id);
            if (w.reshape)
                w.reshape(w.width, w.height);
            else
                glViewport(0, 0, w.width, w.height);
            if (Window* again = find(int(i + 1)))
                again->redisplay = true;
        }
        if (!changed && !reshaped)
            return;
    }
}

// The display callbacks of the windows with a request, in creation order.
void redisplay()
{
    for (size_t i = 0; i < windows.size(); i++) {
        if (!windows[i].alive || !windows[i].redisplay)
            continue;
        windows[i].redisplay = false;
        makeCurrent(int(i + 1));
        if (windows[i].display)
            windows[i].display();
        if (i + 1 == size_t(mainWindow))
            frames++;
        web::trace::windowDrawn(int(i + 1), frames);
    }
    web::webGl::endFrame();
}

void schedule()
{
    if (inLoop || !pageStarted || manualClock)
        return;  // with the manual clock, plomatAdvance runs it all
    bool pending = false;
    for (const Window& w : windows)
        pending =
            pending || (w.alive && (w.redisplay || w.moveWanted || w.sizeWanted || w.reshapeDue));
    if (pending) {
        plomatSchedule(0);
        return;
    }
    if (timers.empty()) {
        plomatSchedule(-1);
        return;
    }
    long next = timers.front().due;
    for (const Timer& t : timers)
        next = std::min(next, t.due);
    plomatSchedule(int(std::max(0L, next - now())));
}

// After an event or a tick: the work it caused and the redraws, then the
// next wake-up.
void settle()
{
    inLoop = true;
    processWork();
    redisplay();
    inLoop = false;
    schedule();
}

// Entry and exit as the pointer crosses from one window into another.
void crossInto(int id)
{
    if (id == pointerWindow)
        return;
    if (Window* old = find(pointerWindow); old && old->entry) {
        makeCurrent(old->id);
        old->entry(GLUT_LEFT);
    }
    pointerWindow = id;
    if (Window* w = find(id); w && w->entry) {
        makeCurrent(id);
        w->entry(GLUT_ENTERED);
    }
}

}  // namespace

// --- GLUT -------------------------------------------------------------------------

void glutInit(int*, char**)
{
    startTime = emscripten_get_now();
}

void glutInitDisplayMode(unsigned int mode)
{
    displayMode = mode;
}

void glutInitWindowSize(int width, int height)
{
    initWidth = width;
    initHeight = height;
}

void glutInitWindowPosition(int, int)
{
    // The canvas is where the page puts it.
}

static int createWindow(int parent, int x, int y, int width, int height)
{
    Window w;
    w.id = int(windows.size()) + 1;
    w.parent = parent;
    w.x = w.wantedX = x;
    w.y = w.wantedY = y;
    w.width = w.wantedWidth = std::max(1, width);
    w.height = w.wantedHeight = std::max(1, height);
    windows.push_back(w);
    web::createContext(w.id, w.width, w.height);
    updateLayout();
    makeCurrent(w.id);
    schedule();
    return w.id;
}

// The first window is the canvas; one window more would need a canvas more.
int glutCreateWindow(const char* title)
{
    if (!windows.empty()) {
        fprintf(stderr, "freeglut: the web platform has one top-level window, the canvas\n");
        return 0;
    }
    manualClock = plomatManualClock();
    if (manualClock)
        virtualNow = 0;
    if (!plomatStartPage(initWidth, initHeight) || !web::webGl::start()) {
        fprintf(stderr, "freeglut: this page has no WebGL\n");
        exit(1);
    }
    pageStarted = true;
    plomatSetTitle(title);
    return createWindow(0, 0, 0, plomatCanvasWidth(), plomatCanvasHeight());
}

int glutCreateSubWindow(int parent, int x, int y, int width, int height)
{
    if (!find(parent)) {
        fprintf(stderr, "freeglut: no window %d to hold a sub-window\n", parent);
        return 0;
    }
    return createWindow(parent, x, y, width, height);
}

void glutDestroyWindow(int id)
{
    Window* w = find(id);
    if (!w)
        return;
    for (Window& child : windows)
        if (child.alive && child.parent == id)
            glutDestroyWindow(child.id);
    w->alive = false;
    web::destroyContext(id);
    if (current == id)
        current = 0;
    if (Window* parent = find(w->parent))
        parent->redisplay = true;
    updateLayout();
    schedule();
}

void glutSetWindow(int id)
{
    if (!find(id)) {
        fprintf(stderr, "freeglut: glutSetWindow(): window %d does not exist\n", id);
        return;
    }
    makeCurrent(id);
}

int glutGetWindow()
{
    return current;
}

void glutSetWindowTitle(const char* title)
{
    if (current == mainWindow)
        plomatSetTitle(title);
}

void glutPostRedisplay()
{
    if (Window* w = currentWindow()) {
        w->redisplay = true;
        schedule();
    }
}

void glutPostWindowRedisplay(int id)
{
    if (Window* w = find(id)) {
        w->redisplay = true;
        schedule();
    }
}

void glutPositionWindow(int x, int y)
{
    Window* w = currentWindow();
    if (!w || w->id == mainWindow)
        return;
    w->wantedX = x, w->wantedY = y;
    w->moveWanted = true;
    schedule();
}

// The main window is the canvas, whose size the page sets.
void glutReshapeWindow(int width, int height)
{
    Window* w = currentWindow();
    if (!w || w->id == mainWindow)
        return;
    w->wantedWidth = std::max(1, width), w->wantedHeight = std::max(1, height);
    w->sizeWanted = true;
    schedule();
}

void glutSwapBuffers()
{
    PLOMAT_TRACE("glutSwapBuffers", {});
    // The drawing buffer is kept: what was drawn stays until drawn over.
}

int glutGet(GLenum what)
{
    const Window* w = find(current);
    switch (what) {
    case GLUT_WINDOW_WIDTH:
        return w ? w->width : 0;
    case GLUT_WINDOW_HEIGHT:
        return w ? w->height : 0;
    case GLUT_WINDOW_X:
        return w ? w->x : 0;
    case GLUT_WINDOW_Y:
        return w ? w->y : 0;
    case GLUT_WINDOW_PARENT:
        return w ? w->parent : 0;
    case GLUT_ELAPSED_TIME:
        return int(now());
    case GLUT_INIT_WINDOW_WIDTH:
        return initWidth;
    case GLUT_INIT_WINDOW_HEIGHT:
        return initHeight;
    case GLUT_INIT_DISPLAY_MODE:
        return int(displayMode);
    }
    return 0;
}

void glutTimerFunc(unsigned int ms, void (*func)(int), int value)
{
    timers.push_back({now() + long(ms), armed++, func, value});
    schedule();
}

template <class T>
using Callback = T;

#define CALLBACK_SETTER(name, field, type)                                                         \
    void name(Callback<type> callback)                                                             \
    {                                                                                              \
        if (Window* w = currentWindow())                                                           \
            w->field = callback;                                                                   \
    }

CALLBACK_SETTER(glutDisplayFunc, display, void (*)())
CALLBACK_SETTER(glutReshapeFunc, reshape, void (*)(int, int))
CALLBACK_SETTER(glutKeyboardFunc, keyboard, void (*)(unsigned char, int, int))
CALLBACK_SETTER(glutSpecialFunc, special, void (*)(int, int, int))
CALLBACK_SETTER(glutMouseFunc, mouse, void (*)(int, int, int, int))
CALLBACK_SETTER(glutMotionFunc, motion, void (*)(int, int))
CALLBACK_SETTER(glutPassiveMotionFunc, passive, void (*)(int, int))
CALLBACK_SETTER(glutEntryFunc, entry, void (*)(int))

// The first pass runs at once (the first frame is drawn before main goes);
// then main ends and the page's timers and events carry the program.
void glutMainLoop()
{
    settle();
    emscripten_exit_with_live_runtime();
}

// freeglut's wire sphere: slices from pole to pole as line strips, then
// the stacks' circles as line loops.
void glutWireSphere(GLdouble radius, GLint slices, GLint stacks)
{
    PLOMAT_TRACE("glutWireSphere", {web::trace::asDouble(radius), web::trace::asInt(slices),
                                    web::trace::asInt(stacks)});
    if (slices < 1 || stacks < 2)
        return;
    const float r = float(radius);
    std::vector<float> sin1(size_t(slices) + 1), cos1(size_t(slices) + 1);
    std::vector<float> sin2(size_t(stacks) + 1), cos2(size_t(stacks) + 1);
    const float around = float(2 * M_PI / -slices), down = float(M_PI / stacks);
    sin1[0] = 0, cos1[0] = 1, sin2[0] = 0, cos2[0] = 1;
    for (int i = 1; i < slices; i++)
        sin1[size_t(i)] = float(std::sin(around * i)),
        cos1[size_t(i)] = float(std::cos(around * i));
    for (int i = 1; i < stacks; i++)
        sin2[size_t(i)] = float(std::sin(down * i)), cos2[size_t(i)] = float(std::cos(down * i));
    sin2[size_t(stacks)] = 0, cos2[size_t(stacks)] = -1;

    auto point = [&](int stack, int slice) {
        const float x = cos1[size_t(slice)] * sin2[size_t(stack)];
        const float y = sin1[size_t(slice)] * sin2[size_t(stack)];
        const float z = cos2[size_t(stack)];
        glNormal3f(x, y, z);
        glVertex3f(x * r, y * r, z * r);
    };
    for (int j = 0; j < slices; j++) {
        glBegin(GL_LINE_STRIP);
        glNormal3f(0, 0, 1);
        glVertex3f(0, 0, r);
        for (int i = 1; i < stacks; i++)
            point(i, j);
        glNormal3f(0, 0, -1);
        glVertex3f(0, 0, -r);
        glEnd();
    }
    for (int i = 1; i < stacks; i++) {
        glBegin(GL_LINE_LOOP);
        for (int j = 0; j < slices; j++)
            point(i, j);
        glEnd();
    }
}

// --- What glue.js calls ------------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void plomatIterate()
{
    inLoop = true;
    runTimers(now());
    inLoop = false;
    settle();
}

// The canvas's drawing buffer has a new size (and lost its pixels).
EMSCRIPTEN_KEEPALIVE void plomatCanvasResized(int width, int height)
{
    Window* main = find(mainWindow);
    if (!main)
        return;
    if (main->width != width || main->height != height) {
        main->width = main->wantedWidth = std::max(1, width);
        main->height = main->wantedHeight = std::max(1, height);
        main->reshapeDue = true;
    }
    for (Window& w : windows)
        w.redisplay = w.alive;
    updateLayout();
    schedule();
}

// kind: 0 move, 1 press, 2 release, 3 the pointer left the canvas.
// x, y: canvas pixels from the top left.
EMSCRIPTEN_KEEPALIVE void plomatPointer(int kind, int button, int x, int y)
{
    // X reports motion only when the pointer moves; a browser also sends
    // moves on the spot (after a release, when the page changes).
    if (kind == 0 && x == pointerX && y == pointerY)
        return;
    if (kind != 3) {
        pointerX = x;
        pointerY = y;
    }
    const unsigned bit = 1u << button;
    int rx, ry;
    switch (kind) {
    case 0:
        if (buttonsHeld) {
            if (Window* w = find(grabWindow); w && w->motion) {
                relative(w->id, x, y, &rx, &ry);
                makeCurrent(w->id);
                w->motion(rx, ry);
            }
        } else {
            crossInto(windowAt(x, y));
            if (Window* w = find(pointerWindow); w && w->passive) {
                relative(w->id, x, y, &rx, &ry);
                makeCurrent(w->id);
                w->passive(rx, ry);
            }
        }
        break;
    case 1:
        if (buttonsHeld & bit)
            break;
        if (!buttonsHeld) {
            crossInto(windowAt(x, y));
            grabWindow = pointerWindow;
        }
        buttonsHeld |= bit;
        if (Window* w = find(grabWindow); w && w->mouse) {
            relative(w->id, x, y, &rx, &ry);
            makeCurrent(w->id);
            w->mouse(button, GLUT_DOWN, rx, ry);
        }
        break;
    case 2:
        if (!(buttonsHeld & bit))
            break;
        buttonsHeld &= ~bit;
        if (Window* w = find(grabWindow); w && w->mouse) {
            relative(w->id, x, y, &rx, &ry);
            makeCurrent(w->id);
            w->mouse(button, GLUT_UP, rx, ry);
        }
        if (!buttonsHeld) {
            grabWindow = 0;
            crossInto(windowAt(x, y));
        }
        break;
    case 3:
        if (!buttonsHeld)
            crossInto(0);
        break;
    }
    schedule();
}

// A key typed: to the window under the pointer, or the main window while
// the pointer has not been over the canvas. toMain: as typed with the
// pointer over the main window's own pixels.
EMSCRIPTEN_KEEPALIVE void plomatKey(int key, bool toMain)
{
    int id = toMain || pointerX < 0 ? mainWindow : windowAt(pointerX, pointerY);
    if (id == 0)
        id = mainWindow;
    Window* w = find(id);
    if (w && w->keyboard) {
        int rx = w->width / 2, ry = w->height / 2;
        if (!toMain && pointerX >= 0)
            relative(id, pointerX, pointerY, &rx, &ry);
        makeCurrent(id);
        w->keyboard((unsigned char)key, rx, ry);
    }
    schedule();
}

// With the manual clock: the timers due within the next ms, each at its
// own time, with the redraws after each, as the real loop would run them.
EMSCRIPTEN_KEEPALIVE void plomatAdvance(int ms)
{
    if (!manualClock)
        return;
    const long until = virtualNow + ms;
    for (;;) {
        long next = until + 1;
        for (const Timer& t : timers)
            next = std::min(next, t.due);
        if (next > until)
            break;
        virtualNow = next;
        inLoop = true;
        runTimers(virtualNow);
        inLoop = false;
        settle();
    }
    virtualNow = until;
    settle();
}

EMSCRIPTEN_KEEPALIVE int plomatFrame()
{
    return int(frames);
}

// The toolkit's sliders, for the page's keyboard and screen-reader controls
// over them: the number made, and slider index's place and state in out:
// vertical (0 or 1), its window's left, top, width and height on the canvas
// (pixels, top-down), and its knob's place along the track as the toolkit
// counts it (from the left; from the bottom for a vertical one). Returns
// its fraction, or -1 when there is no such slider.
EMSCRIPTEN_KEEPALIVE int plomatSliderCount()
{
    return tarvSliderCount();
}

EMSCRIPTEN_KEEPALIVE double plomatSlider(int index, int* out)
{
    const TARVslider* slider = tarvSlider(index);
    const Window* w = slider ? find(slider->window) : nullptr;
    if (!w)
        return -1;
    const bool vertical = slider->type == TARV_VERTICAL;
    int x, y;
    origin(*w, &x, &y);
    out[0] = vertical;
    out[1] = x, out[2] = y, out[3] = w->width, out[4] = w->height;
    out[5] = slider->knob;
    return slider->fraction;
}

}  // extern "C"

// The page's panel has opened: the sub-windows draw again so that its
// record holds them, though the program has no reason to redraw them.
void web::trace::redrawSubWindows()
{
    for (Window& w : windows)
        if (w.alive && w.id != mainWindow)
            w.redisplay = true;
    schedule();
}

/*
 * frameHook: a small shared library that watches an unmodified GLUT program
 * from the inside. Load it with LD_PRELOAD:
 *
 *     LD_PRELOAD=libframeHook.so PLOMAT_FRAME_LOG=frames.txt ./halvex
 *
 * It wraps glutSwapBuffers. A main-window frame is a swap while the current
 * window is the program's first top-level window (glutGetWindow() == 1):
 * the demos create their main window first, and their sliders are
 * sub-windows with swaps of their own, which are not counted.
 *
 * Environment:
 *   PLOMAT_FRAME_LOG=path   append one line "N SECONDS" per main-window
 *                           frame: its number from 1 and the seconds since
 *                           the hook was loaded (monotonic clock, 6
 *                           decimals). Flushed after every line, so another
 *                           process can follow the file while the program runs.
 *   PLOMAT_SHOT=path.png    just before the Nth main-window swap, read the
 *                           main window's back buffer and write it as a PNG,
 *                           then say "frameHook: wrote PATH" on stderr.
 *   PLOMAT_SHOT_FRAME=N     that N, a whole number from 1 (default 1).
 *   PLOMAT_SHOT_EXIT=1      end the program right after the picture: exit
 *                           status 0 when it was written, 1 when not.
 *   PLOMAT_HOLD=1           step the program for a tool that reads its
 *                           window from the X server (tools/shot): just
 *                           before each tick of its animation timer (the
 *                           first callback it gives glutTimerFunc), the hook
 *                           waits until the X server has everything drawn so
 *                           far and stops the process with SIGSTOP; the tool
 *                           reads the window and continues it with SIGCONT.
 *                           Ticks due before the main window's first frame
 *                           are put off until it is shown, so the Nth stop
 *                           always shows the state after N - 1 ticks,
 *                           whatever the machine's speed: the same frame,
 *                           the same time parameter.
 *
 * A log or picture that cannot be written is reported on stderr; the
 * program itself runs on unchanged either way.
 */
#include "platformGl.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <signal.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

static const int mainWindow = 1;  // GLUT numbers windows from 1, in creation order
static const int rgbBytes = 3;

typedef void (*SwapFunction)(void);
typedef void (*TimerCallback)(int);
typedef void (*TimerFunction)(unsigned int, TimerCallback, int);

static SwapFunction realSwap = nullptr;
static TimerFunction realTimerFunc = nullptr;
static timespec loadTime;
static long frameCount = 0;

static const char* logPath = nullptr;
static FILE* frameLog = nullptr;

static const char* shotPath = nullptr;
static long shotFrame = 1;
static bool exitAfterShot = false;

static bool holding = false;
static TimerCallback animationTimer = nullptr;
static unsigned int animationPeriod = 0;

static double secondsSinceLoad()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - loadTime.tv_sec) + (now.tv_nsec - loadTime.tv_nsec) / 1e9;
}

/* A whole number from 1, or 0 when text is anything else. */
static long parseFrameNumber(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || number < 1)
        return 0;
    return number;
}

/* The main window's back buffer, bottom row last as PNG wants it. */
static bool writeShot(const char* path)
{
    int width = glutGet(GLUT_WINDOW_WIDTH);
    int height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width <= 0 || height <= 0)
        return false;

    size_t rowBytes = (size_t)width * rgbBytes;
    std::vector<unsigned char> pixels(rowBytes * height);
    std::vector<unsigned char> image(rowBytes * height);

    /* Leave the program's pixel state as it was. */
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopAttrib();
    glPopClientAttrib();

    /* GL counts rows from the bottom, PNG from the top. */
    for (int row = 0; row < height; row++)
        memcpy(&image[row * rowBytes], &pixels[(height - 1 - row) * rowBytes], rowBytes);

    return stbi_write_png(path, width, height, rgbBytes, image.data(), (int)rowBytes) != 0;
}

static void takeShot()
{
    bool written = writeShot(shotPath);
    if (written)
        fprintf(stderr, "frameHook: wrote %s\n", shotPath);
    else
        fprintf(stderr, "frameHook: could not write %s\n", shotPath);
    if (exitAfterShot)
        exit(written ? 0 : 1);
}

/* Opened at the first frame, so that a process that merely passes the hook
   on to a GLUT program (env, a shell) leaves the file alone. */
static void logFrame()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        frameLog = fopen(logPath, "a");
        if (!frameLog)
            fprintf(stderr, "frameHook: cannot open %s: %s\n", logPath, strerror(errno));
    }
    if (!frameLog)
        return;
    fprintf(frameLog, "%ld %.6f\n", frameCount, secondsSinceLoad());
    fflush(frameLog);
}

static __attribute__((constructor)) void loadHook()
{
    clock_gettime(CLOCK_MONOTONIC, &loadTime);
    realSwap = (SwapFunction)dlsym(RTLD_NEXT, "glutSwapBuffers");
    realTimerFunc = (TimerFunction)dlsym(RTLD_NEXT, "glutTimerFunc");

    const char* hold = getenv("PLOMAT_HOLD");
    holding = hold && strcmp(hold, "1") == 0;

    const char* log = getenv("PLOMAT_FRAME_LOG");
    if (log && *log)
        logPath = log;

    const char* path = getenv("PLOMAT_SHOT");
    if (path && *path) {
        const char* frame = getenv("PLOMAT_SHOT_FRAME");
        if (frame && *frame)
            shotFrame = parseFrameNumber(frame);
        if (shotFrame > 0)
            shotPath = path;
        else
            fprintf(stderr,
                    "frameHook: PLOMAT_SHOT_FRAME must be a whole number from 1, not \"%s\": no "
                    "picture\n",
                    frame);
        const char* exitFlag = getenv("PLOMAT_SHOT_EXIT");
        exitAfterShot = exitFlag && strcmp(exitFlag, "1") == 0;
    }
}

static __attribute__((destructor)) void unloadHook()
{
    if (frameLog)
        fclose(frameLog);
    frameLog = nullptr;
}

/* Takes the place of GLUT's own; the real one is the next in line. */
extern "C" void glutSwapBuffers(void)
{
    bool mainFrame = glutGetWindow() == mainWindow;
    if (mainFrame) {
        frameCount++;
        if (shotPath && frameCount == shotFrame)
            takeShot();
    }
    realSwap();
    if (mainFrame && logPath)
        logFrame();
}

/* A tick of the program's animation timer while holding: the stop comes
   first, so that the tool sees the frames of the tick before. */
static void heldTick(int value)
{
    if (frameCount == 0) {
        realTimerFunc(animationPeriod, heldTick, value);
        return;
    }
    /* The program's last frame and its sliders' are on the server before
       the stop: the tool reads them over a connection of its own. */
    Display* display = glXGetCurrentDisplay();
    if (display)
        XSync(display, False);
    raise(SIGSTOP);
    animationTimer(value);
}

/* Takes the place of GLUT's own: while holding, the animation timer's ticks
   go through heldTick, every other timer (the toolkit's paging) as it is. */
extern "C" void glutTimerFunc(unsigned int ms, TimerCallback callback, int value)
{
    if (holding && (animationTimer == nullptr || callback == animationTimer)) {
        animationTimer = callback;
        animationPeriod = ms;
        realTimerFunc(ms, heldTick, value);
        return;
    }
    realTimerFunc(ms, callback, value);
}

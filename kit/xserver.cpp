#include "kit/xserver.h"

#include "kit/files.h"
#include "kit/wait.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

namespace kit {

namespace {

const int serverStartMs = 20000;  // Xvfb is slow to start when 8 tests start it at once
const int connectMs = 10000;
const int serverStopMs = 5000;

std::string errnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// X errors, counted per connection. Xlib has one handler per process; a
// connection being "trapped" expects errors (windows that vanish while the
// kit looks at them) and counts them apart.
struct ErrorCount {
    int counted = 0;
    bool trapping = false;
    int trapped = 0;
};
// An entry lives as long as its connection: the constructor makes it once connected, stop() erases
// it.
std::map<::Display*, ErrorCount> errorCounts;

// Returning lets the process go on after an X error, where Xlib's default handler would exit. It
// looks up with find, so a connection without an entry is passed over and gets none.
int countError(::Display* display, XErrorEvent*)
{
    auto found = errorCounts.find(display);
    if (found == errorCounts.end())
        return 0;
    if (found->second.trapping)
        ++found->second.trapped;
    else
        ++found->second.counted;
    return 0;
}

// While it lives, errors on display are expected and not counted.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display) : display_(display)
    {
        // X errors arrive late. Syncing first delivers those of earlier requests while they still
        // count as real ones.
        XSync(display_, False);
        errorCounts[display_].trapping = true;
        errorCounts[display_].trapped = 0;
    }
    ~ErrorTrap()
    {
        // Errors of requests made under the trap must arrive before the flag drops, or they would
        // be counted. The flag is a plain bool, so traps on one connection must not nest: the
        // inner one's end would switch off the outer one.
        XSync(display_, False);
        errorCounts[display_].trapping = false;
    }
    // True when an error happened since the trap was set.
    bool failed()
    {
        XSync(display_, False);
        return errorCounts[display_].trapped > 0;
    }

private:
    ::Display* display_;
};

// The reverse of channel(): scales each 0..255 value to its mask's width and shifts it into place.
// With the mask 0xff0000 the shift is 16 and the maximum 255, so red 200 becomes 0xc80000.
unsigned long pixelValue(const Visual* visual, Rgb c)
{
    auto place = [](int value, unsigned long mask) {
        if (mask == 0)
            return 0ul;
        int shift = __builtin_ctzl(mask);
        unsigned long maximum = mask >> shift;
        return ((unsigned long)value * maximum / 255) << shift;
    };
    return place(c.r, visual->red_mask) | place(c.g, visual->green_mask) |
        place(c.b, visual->blue_mask);
}

// What a window shows: its area clipped to the screen and whether it is
// viewable; false when the window does not exist (any more).
bool lookAt(::Display* display, ::Window window, Rect& area, bool& viewable)
{
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed())
        return false;
    int x = 0, y = 0;
    ::Window child;
    ::Window root = DefaultRootWindow(display);
    // The attributes give a position relative to the parent; translating the window's own 0,0
    // gives it on the screen, inside any border.
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) || trap.failed())
        return false;
    viewable = attributes.map_state == IsViewable;
    // On a screen 1280 wide, a window 100 wide at x = -30 gives left 0 and right 70, so width 70.
    // One at x = 1300 gives right 1280 and a width of -20, raised to 0.
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + attributes.width, DisplayWidth(display, 0));
    int bottom = std::min(y + attributes.height, DisplayHeight(display, 0));
    area = Rect {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    return true;
}

// A window's position in root coordinates and size; false when an X call
// fails, which counts as an error unless the caller set a trap.
bool queryGeometry(::Display* display, ::Window window, Rect& place)
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    ::Window child;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    place = Rect {x, y, attributes.width, attributes.height};
    return true;
}

}  // namespace

// Shifts the masked bits down and scales them to 0..255, rounding down: pixel 0x8000 under the
// mask 0xf800 gives 16 of at most 31, so 16 * 255 / 31 = 131. An empty mask is answered first,
// since it has no lowest bit and would make the divisor 0.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long maximum = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    return int(value * 255 / maximum);
}

// LIBGL_ALWAYS_SOFTWARE makes Mesa render on the CPU instead of through a graphics driver.
Environment displayEnvironment(const std::string& displayName)
{
    return {{"DISPLAY", displayName}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};
}

XServer::XServer(int width, int height)
{
    // The display's number comes back on this pipe once Xvfb accepts
    // connections; the read end is closed on every way out.
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) < 0)
        throw std::runtime_error(errnoText("pipe"));
    try {
        startXvfb(width, height, displayPipe[1]);
    } catch (...) {
        close(displayPipe[0]);
        throw;
    }
    const std::string number = readDisplayNumber(displayPipe[0]);
    close(displayPipe[0]);
    if (number.empty()) {
        std::string messages = xvfb_->output();
        stop();
        throw std::runtime_error("Xvfb did not start:\n" + messages);
    }
    name_ = ":" + number;
    connect();
    paintRoot();
}

void XServer::startXvfb(int width, int height, int displayFd)
{
    std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty()) {
        close(displayFd);
        throw std::runtime_error("Xvfb was not found on PATH: install it (Debian: xvfb)");
    }
    // Its messages, read back when it fails; the folder goes once it runs
    // (Xvfb keeps writing to the file, which nobody sees).
    TempFolder logFolder("xvfb");
    Command command;
    command.argv = {
        xvfb,        "-displayfd", std::to_string(displayFd),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    command.output = Output::file;
    command.outputFile = logFolder / "xvfb.log";
    command.deathSignal = SIGTERM;
    command.stopGraceMs = serverStopMs;
    command.inherited = {displayFd};
    try {
        xvfb_ = std::make_unique<Process>(command);
    } catch (...) {
        close(displayFd);
        throw;
    }
    // Only Xvfb writes to it now, so the pipe ends when Xvfb does.
    close(displayFd);
}

// Xvfb writes its display number and a newline once it accepts
// connections; "" when it ends or the deadline passes first.
std::string XServer::readDisplayNumber(int displayFd)
{
    std::string number;
    Clock::time_point start = Clock::now();
    for (;;) {
        // The time left, read once and never below 0: poll waits for ever
        // on a negative timeout.
        int remainingMs = std::max(serverStartMs - msSince(start), 0);
        pollfd p {displayFd, POLLIN, 0};
        int ready = poll(&p, 1, remainingMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return "";
        char c;
        ssize_t n = read(displayFd, &c, 1);
        if (n <= 0)
            return "";  // it ended without telling
        if (c == '\n')
            return number;
        number += c;
    }
}

// Connects to the running server, counting its X errors, and checks that it
// offers what the kit needs: XTest for input, TrueColor for the pixels.
void XServer::connect()
{
    waitUntil([this] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; }, connectMs);
    if (!display_) {
        stop();
        throw std::runtime_error("cannot connect to Xvfb on " + name_);
    }
    errorCounts[display_] = ErrorCount {};
    XSetErrorHandler(countError);

    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        stop();
        throw std::runtime_error("Xvfb on " + name_ + " has no XTest extension");
    }
    if (DefaultVisual(display_, 0)->c_class != TrueColor) {
        stop();
        throw std::runtime_error("Xvfb's default visual is not TrueColor");
    }
}

// Undrawn areas of the GLUT windows show the root: make it stand out.
void XServer::paintRoot()
{
    XSetWindowBackground(display_, root(), pixelValue(DefaultVisual(display_, 0), unpainted));
    XClearWindow(display_, root());
    sync();
}

XServer::~XServer()
{
    stop();
}

// Can be called repeatedly, since both members are null afterwards. The connection goes first:
// closing it with the server already dead would be an I/O error, on which Xlib exits the process.
// Resetting xvfb_ then sends SIGTERM, and SIGKILL if the server outlasts the grace time.
void XServer::stop()
{
    if (display_) {
        errorCounts.erase(display_);
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    xvfb_.reset();
}

::Window XServer::root() const
{
    return DefaultRootWindow(display_);
}
int XServer::pid() const
{
    return xvfb_ ? xvfb_->pid() : -1;
}
int XServer::width() const
{
    return DisplayWidth(display_, 0);
}
int XServer::height() const
{
    return DisplayHeight(display_, 0);
}

// Returns once the server has processed all requests so far, so their errors have been through
// countError() too. False keeps the events already queued.
void XServer::sync()
{
    XFlush(display_);
    XSync(display_, False);
}

void XServer::movePointer(int x, int y)
{
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so there
    // is none.
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    sync();
}

void XServer::press(int button)
{
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    sync();
}

void XServer::release(int button)
{
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    sync();
}

void XServer::click(int x, int y, int button)
{
    // A button event goes to wherever the pointer is, so the move comes first.
    movePointer(x, y);
    press(button);
    release(button);
}

void XServer::type(const std::string& key)
{
    // A single character is its own keysym (Latin-1); longer texts are
    // keysym names.
    KeySym keysym = key.size() == 1 ? KeySym((unsigned char)key[0]) : XStringToKeysym(key.c_str());
    if (key.empty() || keysym == NoSymbol)
        throw std::invalid_argument("no such key: \"" + key + "\"");
    KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0)
        throw std::invalid_argument("the keyboard has no key for \"" + key + "\"");
    // Shift is needed when the key gives the keysym only on its second level: for "A" the plain
    // level gives "a" and the shifted one "A". For "a" the plain level already matches.
    bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
        XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        sync();
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    sync();
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    sync();
    if (shifted) {
        XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        sync();
    }
}

Rgb XServer::pixel(int x, int y)
{
    return pixels(Rect {x, y, 1, 1})[0];
}

// The colours come row by row from the top left. Reading the root gives the screen as it is seen,
// including whatever lies in front of a window.
std::vector<Rgb> XServer::pixels(Rect area)
{
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.width > width() || area.y + area.height > height())
        throw std::out_of_range("area " + toString(area) + " is not inside the " +
                                std::to_string(width()) + "x" + std::to_string(height()) +
                                " screen");
    XImage* image = XGetImage(display_, root(), area.x, area.y, unsigned(area.width),
                              unsigned(area.height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the pixels of " + toString(area));
    std::vector<Rgb> result;
    result.reserve(size_t(area.width) * size_t(area.height));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            result.push_back(Rgb {channel(p, image->red_mask), channel(p, image->green_mask),
                                  channel(p, image->blue_mask)});
        }
    XDestroyImage(image);
    return result;
}

::Window XServer::findWindow(const std::string& title)
{
    ::Window root = this->root(), parent, *windows = nullptr;
    // Only the root's direct children are searched, which is where top-level windows sit while no
    // window manager reparents them.
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &windows, &count))
        return 0;
    // Windows may vanish while we look; the topmost match wins.
    ::Window found = 0;
    ErrorTrap trap(display_);
    // XQueryTree lists windows from the bottom of the stack up, so the loop goes on after a match
    // and lets a later one replace it.
    for (unsigned i = 0; i < count; ++i) {
        XTextProperty name;
        if (!XGetWMName(display_, windows[i], &name))
            continue;
        if (name.value && name.format == 8 &&
            std::string(reinterpret_cast<char*>(name.value), name.nitems) == title)
            found = windows[i];
        if (name.value)
            XFree(name.value);
    }
    if (windows)
        XFree(windows);
    return found;
}

// In stacking order, bottom first; empty both when the window has no children and when the query
// fails.
std::vector<::Window> XServer::children(::Window window)
{
    ::Window root, parent, *windows = nullptr;
    unsigned count = 0;
    std::vector<::Window> result;
    if (!XQueryTree(display_, window, &root, &parent, &windows, &count))
        return result;
    result.assign(windows, windows + count);
    if (windows)
        XFree(windows);
    return result;
}

// Sets no trap, so asking for a window that is gone also adds to errors(); tryGeometry() is for
// windows that may vanish.
Rect XServer::geometry(::Window window)
{
    Rect place;
    if (!queryGeometry(display_, window, place))
        throw std::runtime_error("no window " + std::to_string(window));
    return place;
}

bool XServer::tryGeometry(::Window window, Rect& place)
{
    ErrorTrap trap(display_);
    // Filled apart from place, so the caller's value stays as it was on failure.
    Rect found;
    if (!queryGeometry(display_, window, found) || trap.failed())
        return false;
    place = found;
    return true;
}

bool XServer::viewable(::Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return false;
    // IsViewable means that the window and all its ancestors are mapped, not that nothing covers
    // it.
    return attributes.map_state == IsViewable;
}

bool XServer::drawn(::Window window)
{
    Rect area;
    bool shown = false;
    // lookAt() must come before shown and area are read, as it fills them. Window 0 is turned away
    // first, so drawnWindow() can pass on a failed search.
    if (!window || !lookAt(display_, window, area, shown) || !shown || area.width == 0 ||
        area.height == 0)
        return false;
    // A single pixel in the root's colour means not drawn yet, so a program that paints this very
    // colour never counts as drawn.
    for (Rgb p : pixels(area))
        if (p == unpainted)
            return false;
    return true;
}

::Window XServer::drawnWindow(const std::string& title)
{
    ::Window window = findWindow(title);
    return drawn(window) ? window : 0;
}

::Window XServer::waitForWindow(const std::string& title, int timeoutMs,
                                const std::function<bool()>& worthWaiting)
{
    ::Window drawn = 0;
    waitUntil(
        [&] {
            // True here only ends the wait early, say because the program has died; drawn then
            // keeps its last value, and the caller gets 0.
            if (worthWaiting && !worthWaiting())
                return true;
            drawn = drawnWindow(title);
            return drawn != 0;
        },
        timeoutMs);
    return drawn;
}

void XServer::resize(::Window window, int width, int height)
{
    XResizeWindow(display_, window, unsigned(width), unsigned(height));
    // Covers the server's part only; the program redraws at the new size in its own time.
    sync();
}

int XServer::errors() const
{
    // Brings in the errors of requests still under way before counting; trapped ones stay out.
    XSync(display_, False);
    auto found = errorCounts.find(display_);
    return found == errorCounts.end() ? 0 : found->second.counted;
}

}  // namespace kit

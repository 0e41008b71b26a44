// End-to-end harness: Xvfb, XTest input, pixels, programs on a pty.
#include "harness.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

const int pollIntervalMs = 10;
const int serverStartMs = 20000;  // Xvfb is slow to start when 8 tests start it at once
const int connectMs = 10000;
const int serverStopMs = 5000;
const int drainMs = 2000;  // for the last output after a program ended
const char* const screenSize = "1280x1024x24";

int msSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string errnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// The path of an executable found on PATH, or "" when there is none.
std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// In a freshly forked child: die with the test process, even when it is
// killed (a ctest timeout), so nothing it started is left behind.
void dieWithParent(pid_t parent, int signal)
{
    prctl(PR_SET_PDEATHSIG, signal);
    if (getppid() != parent)
        _exit(127);
}

// Waits for a child with a deadline; true when it was reaped.
bool reap(pid_t pid, int timeoutMs, int* waitStatus)
{
    return waitUntil(
        [&] {
            pid_t r = waitpid(pid, waitStatus, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        },
        timeoutMs);
}

// X errors, counted per connection. Xlib has one handler per process; a
// connection being "trapped" expects errors (windows that vanish while the
// harness looks at them) and counts them apart.
struct ErrorCount {
    int counted = 0;
    bool trapping = false;
    int trapped = 0;
};
std::map<::Display*, ErrorCount> errorCounts;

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
        XSync(display_, False);
        errorCounts[display_].trapping = true;
        errorCounts[display_].trapped = 0;
    }
    ~ErrorTrap()
    {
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

// One channel of a TrueColor pixel, scaled to 0..255.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long maximum = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    return int(value * 255 / maximum);
}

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

// What a window shows, for waitForWindow: its area clipped to the screen
// and whether it is viewable; false when the window does not exist (any
// more).
bool lookAt(::Display* display, ::Window window, Rect& area, bool& viewable)
{
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || trap.failed())
        return false;
    int x = 0, y = 0;
    ::Window child;
    ::Window root = DefaultRootWindow(display);
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) || trap.failed())
        return false;
    viewable = attributes.map_state == IsViewable;
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + attributes.width, DisplayWidth(display, 0));
    int bottom = std::min(y + attributes.height, DisplayHeight(display, 0));
    area = Rect {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    return true;
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        if (done())
            return true;
        if (msSince(start) >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs));
    }
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
        std::abs(a.b - b.b) <= tolerance;
}

std::string toString(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
        ")";
}

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool operator!=(Rgb a, Rgb b)
{
    return !(a == b);
}
std::ostream& operator<<(std::ostream& out, Rgb c)
{
    return out << toString(c);
}

std::string toString(Rect r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" +
        std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

bool operator==(Rect a, Rect b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool operator!=(Rect a, Rect b)
{
    return !(a == b);
}
std::ostream& operator<<(std::ostream& out, Rect r)
{
    return out << toString(r);
}

// ---------------------------------------------------------------- XServer

XServer::XServer()
{
    std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty())
        throw std::runtime_error("Xvfb was not found on PATH: install it (Debian: xvfb)");

    // Xvfb's own messages go to an unlinked file, read back when it fails.
    char logName[] = "/tmp/e2eXvfbLog.XXXXXX";
    int log = mkostemp(logName, O_CLOEXEC);
    if (log < 0)
        throw std::runtime_error(errnoText("cannot create Xvfb's log"));
    unlink(logName);
    auto logText = [log] {
        std::string text;
        char buffer[4096];
        ssize_t n;
        lseek(log, 0, SEEK_SET);
        while ((n = read(log, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        return text;
    };

    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) < 0) {
        close(log);
        throw std::runtime_error(errnoText("pipe"));
    }
    std::string fd = std::to_string(displayPipe[1]);
    std::vector<const char*> argv = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen",  "0",
                                     screenSize,   "-nolisten",  "tcp",      "-noreset", nullptr};
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(log);
        close(displayPipe[0]);
        close(displayPipe[1]);
        throw std::runtime_error(errnoText("fork"));
    }
    if (pid == 0) {
        dieWithParent(parent, SIGTERM);
        setpgid(0, 0);  // Ctrl-C in a terminal reaches the test alone; Xvfb follows it
        fcntl(displayPipe[1], F_SETFD, 0);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        execv(argv[0], const_cast<char**>(argv.data()));
        _exit(127);
    }
    pid_ = pid;
    close(displayPipe[1]);

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    Clock::time_point start = Clock::now();
    bool complete = false;
    while (!complete && msSince(start) < serverStartMs) {
        pollfd p {displayPipe[0], POLLIN, 0};
        int ready = poll(&p, 1, serverStartMs - msSince(start));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char c;
        ssize_t n = read(displayPipe[0], &c, 1);
        if (n <= 0)
            break;  // it ended without telling
        if (c == '\n')
            complete = true;
        else
            number += c;
    }
    close(displayPipe[0]);
    if (!complete || number.empty()) {
        std::string messages = logText();
        close(log);
        stop();
        throw std::runtime_error("Xvfb did not start:\n" + messages);
    }
    close(log);
    name_ = ":" + number;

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
    Visual* visual = DefaultVisual(display_, 0);
    if (visual->c_class != TrueColor) {
        stop();
        throw std::runtime_error("Xvfb's default visual is not TrueColor");
    }

    // Undrawn areas of the GLUT windows show the root: make it stand out.
    ::Window root = DefaultRootWindow(display_);
    XSetWindowBackground(display_, root, pixelValue(visual, unpainted));
    XClearWindow(display_, root);
    sync();
}

XServer::~XServer()
{
    stop();
}

void XServer::stop()
{
    if (display_) {
        errorCounts.erase(display_);
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (pid_ > 0) {
        int status;
        kill(pid_, SIGTERM);
        if (!reap(pid_, serverStopMs, &status)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
}

void XServer::sync()
{
    XFlush(display_);
    XSync(display_, False);
}

void XServer::movePointer(int x, int y)
{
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

std::vector<Rgb> XServer::pixels(Rect area)
{
    int width = DisplayWidth(display_, 0), height = DisplayHeight(display_, 0);
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
        area.x + area.width > width || area.y + area.height > height)
        throw std::out_of_range("area " + toString(area) + " is not inside the " +
                                std::to_string(width) + "x" + std::to_string(height) + " screen");
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                              unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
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
    ::Window root = DefaultRootWindow(display_), parent, *windows = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &windows, &count))
        return 0;
    // Windows may vanish while we look; the topmost match wins.
    ::Window found = 0;
    ErrorTrap trap(display_);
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

Rect XServer::geometry(::Window window)
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    ::Window child;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        throw std::runtime_error("no window " + std::to_string(window));
    return Rect {x, y, attributes.width, attributes.height};
}

bool XServer::viewable(::Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return false;
    return attributes.map_state == IsViewable;
}

void XServer::resize(::Window window, int width, int height)
{
    XResizeWindow(display_, window, unsigned(width), unsigned(height));
    sync();
}

int XServer::errors() const
{
    XSync(display_, False);
    auto found = errorCounts.find(display_);
    return found == errorCounts.end() ? 0 : found->second.counted;
}

// ---------------------------------------------------------------- Program

Program::Program(XServer& server, const std::string& path, const std::vector<std::string>& args,
                 const std::string& cwd)
    : server_(server), cwd_(cwd)
{
    if (cwd_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/e2eProgram.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            throw std::runtime_error(errnoText("cannot create a directory for " + path));
        cwd_ = name.data();
        ownsCwd_ = true;
    }

    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("LIBGL_ALWAYS_SOFTWARE=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("DISPLAY=" + server_.name());
    environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {path};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    auto fail = [this](const std::string& message) {
        stop();
        throw std::runtime_error(message);
    };

    pty_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty_ < 0 || grantpt(pty_) < 0 || unlockpt(pty_) < 0)
        fail(errnoText("cannot open a pseudo-terminal"));
    const char* slaveName = ptsname(pty_);
    int slave = slaveName ? open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0)
        fail(errnoText("cannot open the pseudo-terminal's slave"));
    // The terminal passes the bytes as written: no "\n" to "\r\n", no echo.
    termios modes;
    if (tcgetattr(slave, &modes) == 0) {
        modes.c_oflag &= ~tcflag_t(OPOST);
        modes.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(slave, TCSANOW, &modes);
    }
    fcntl(pty_, F_SETFL, fcntl(pty_, F_GETFL) | O_NONBLOCK);

    // The child reports a failed chdir or exec through this pipe; exec
    // closes it, which tells the parent the program runs.
    int startPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) < 0) {
        close(slave);
        fail(errnoText("pipe"));
    }
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(slave);
        close(null);
        close(startPipe[0]);
        close(startPipe[1]);
        fail(errnoText("fork"));
    }
    if (pid == 0) {
        dieWithParent(parent, SIGKILL);
        setsid();  // its own process group, killed as a whole
        rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);  // a crash under test leaves no core file
        dup2(null, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        int failure[2] = {0, 0};
        if (chdir(cwd_.c_str()) < 0) {
            failure[0] = 1;
        } else {
            execve(argv[0], argv.data(), envp.data());
            failure[0] = 2;
        }
        failure[1] = errno;
        ssize_t ignored = write(startPipe[1], failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    pid_ = pid;
    close(slave);
    close(null);
    close(startPipe[1]);
    int failure[2] = {0, 0};
    ssize_t n;
    do
        n = read(startPipe[0], failure, sizeof failure);
    while (n < 0 && errno == EINTR);
    close(startPipe[0]);
    if (n == ssize_t(sizeof failure)) {
        errno = failure[1];
        fail(errnoText(failure[0] == 1 ? "cannot enter " + cwd_ : "cannot start " + path));
    }
}

Program::~Program()
{
    stop();
}

void Program::stop()
{
    if (pid_ > 0) {
        // The whole group: what it started goes with it, even after it ended.
        kill(-pid_, SIGKILL);
        if (status_ == -2) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
            status_ = -1;
        }
    }
    if (pty_ >= 0) {
        close(pty_);
        pty_ = -1;
    }
    if (ownsCwd_) {
        std::error_code ignored;
        std::filesystem::remove_all(cwd_, ignored);
        ownsCwd_ = false;
    }
}

void Program::readAvailable()
{
    if (pty_ < 0 || ptyEnded_)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pty_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // EIO: the last writer closed the terminal; nothing more will come.
        ptyEnded_ = true;
        return;
    }
}

// After the program ended: read until the terminal reports its end.
void Program::drain()
{
    Clock::time_point start = Clock::now();
    while (!ptyEnded_ && pty_ >= 0 && msSince(start) < drainMs) {
        readAvailable();
        if (ptyEnded_)
            break;
        pollfd p {pty_, POLLIN, 0};
        poll(&p, 1, pollIntervalMs);
    }
}

void Program::record(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        status_ = WEXITSTATUS(waitStatus);
        signal_ = 0;
    } else {
        status_ = -1;
        signal_ = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    }
}

std::string Program::output()
{
    readAvailable();
    if (!running())
        drain();
    return output_;
}

bool Program::waitForOutput(const std::string& text, int timeoutMs)
{
    return waitUntil(
               [&] {
                   bool ended = !running();
                   if (ended)
                       drain();
                   else
                       readAvailable();
                   return output_.find(text) != std::string::npos || ended;
               },
               timeoutMs) &&
        output_.find(text) != std::string::npos;
}

::Window Program::waitForWindow(const std::string& title, int timeoutMs)
{
    ::Window drawn = 0;
    waitUntil(
        [&] {
            readAvailable();  // a program blocks when nobody reads its output
            if (!running())
                return true;
            ::Window window = server_.findWindow(title);
            Rect area;
            bool viewable = false;
            if (!window || !lookAt(server_.display(), window, area, viewable) || !viewable ||
                area.width == 0 || area.height == 0)
                return false;
            for (Rgb p : server_.pixels(area))
                if (p == unpainted)
                    return false;
            drawn = window;
            return true;
        },
        timeoutMs);
    return drawn;
}

bool Program::running()
{
    if (status_ != -2)
        return false;
    int waitStatus = 0;
    pid_t r = waitpid(pid_, &waitStatus, WNOHANG);
    if (r == pid_)
        record(waitStatus);
    else if (r < 0)
        status_ = -1;  // not our child any more: nothing to wait for
    return status_ == -2;
}

int Program::waitForExit(int timeoutMs)
{
    bool ended = waitUntil(
        [this] {
            readAvailable();
            return !running();
        },
        timeoutMs);
    if (!ended)
        return -1;
    drain();
    return status_;
}

}  // namespace e2e

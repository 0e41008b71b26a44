// End-to-end harness: real programs on a private Xvfb server, driven by real
// input through XTest, with their output, exit status and pixels checked.
//
// Every wait has a deadline; nothing sleeps and hopes. Destructors stop what
// the harness started: the program's process, then the X server. Children
// are also told to die with the test process (a ctest timeout kills it), so
// no Xvfb or program outlives a test.
//
// When a window counts as drawn: the harness paints the root window in the
// colour `unpainted` (magenta). GLUT windows have no background of their
// own, so every pixel of a window that its program has not drawn yet shows
// the root's magenta, and so does an area a resize has just uncovered. A
// window is drawn once none of its pixels (sub-windows included) is magenta
// any more. (So a window mapped over another one shows that one's pixels
// and counts as drawn at once.) After that, a test still waits with
// waitUntil for the particular pixels it checks, because the programs keep
// redrawing (and a frame drawn just after a resize can still have the old
// size).
#ifndef TESTS_E2E_HARNESS_H
#define TESTS_E2E_HARNESS_H

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would break
// GoogleTest's headers, whichever order a test includes them in.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace e2e {

// Waits until done() holds, checking every few milliseconds; false when the
// deadline passed first.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

struct Rgb {
    int r = 0, g = 0, b = 0;
};
// Colours match when every channel differs by at most tolerance.
bool near(Rgb a, Rgb b, int tolerance = 2);
std::string toString(Rgb c);
bool operator==(Rgb a, Rgb b);
bool operator!=(Rgb a, Rgb b);
std::ostream& operator<<(std::ostream& out, Rgb c);  // so gtest prints it

// The root window's colour: whatever still shows it has not been drawn.
inline constexpr Rgb unpainted {255, 0, 255};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
std::string toString(Rect r);
bool operator==(Rect a, Rect b);
bool operator!=(Rect a, Rect b);
std::ostream& operator<<(std::ostream& out, Rect r);

// A private X server: Xvfb on a free display with one 1280x1024x24 screen.
class XServer {
public:
    // Starts it and connects; throws std::runtime_error on failure (Xvfb
    // missing, not starting, no XTest).
    XServer();
    ~XServer();  // disconnects and stops it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return name_; }  // ":N"
    ::Display* display() const { return display_; }
    int pid() const { return pid_; }  // of the Xvfb process

    // Input, through XTest. Positions are root (screen) coordinates.
    void movePointer(int x, int y);
    void press(int button = 1);
    void release(int button = 1);
    void click(int x, int y, int button = 1);
    // A key by keysym name or a single character: "e", "E", "Escape",
    // "space", "+". Shift is held for the characters that need it (upper
    // case, "+", "!"...). Keys go to the window under the pointer.
    // Throws std::invalid_argument for a name that is no key.
    void type(const std::string& key);

    // Pixels of the screen as shown, in root coordinates. Throws
    // std::out_of_range for an area that is not inside the screen.
    Rgb pixel(int x, int y);
    std::vector<Rgb> pixels(Rect area);  // row by row from the top left

    // Top-level window whose WM_NAME is title, or 0 when there is none yet.
    ::Window findWindow(const std::string& title);
    // Its children (the GLUT sub-windows), in stacking order.
    std::vector<::Window> children(::Window window);
    // Position and size of a window in root coordinates (inside its
    // border); throws std::runtime_error for a window that does not exist.
    Rect geometry(::Window window);
    // Whether it is mapped and all its ancestors are.
    bool viewable(::Window window);
    // A real resize of the X window (there is no window manager to ask).
    void resize(::Window window, int width, int height);
    // The X errors seen on the harness's own connection (not counting the
    // windows that vanish while findWindow walks the tree).
    int errors() const;

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::string name_;
    ::Display* display_ = nullptr;
    int pid_ = -1;

    void stop();
};

// A program started on the server, its standard output and error on a
// pseudo-terminal (so it is line-buffered and can be read while it runs).
// The terminal passes the bytes unchanged: output() is what it wrote, lines
// ending in "\n". Every call below reads what has come; a program that
// writes many kilobytes while nobody calls one stops when the terminal is
// full. The program has a process group of its own (killed as a whole at
// the end) and writes no core file when it crashes.
class Program {
public:
    // Starts path with args in directory cwd (empty: a fresh temporary
    // directory that is removed afterwards), with DISPLAY set to the server
    // and Mesa's software renderer forced.
    Program(XServer& server, const std::string& path, const std::vector<std::string>& args = {},
            const std::string& cwd = "");
    ~Program();  // kills it if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& directory() const { return cwd_; }
    int pid() const { return pid_; }

    // Everything the program has written so far.
    std::string output();
    // Waits until output() contains text; false on timeout, and at once when
    // the program has ended without writing it.
    bool waitForOutput(const std::string& text, int timeoutMs = 5000);

    // Waits for its top-level window titled title to be mapped and drawn
    // (no pixel of it shows `unpainted` any more); 0 on timeout or when the
    // program ends first.
    ::Window waitForWindow(const std::string& title, int timeoutMs = 10000);

    bool running();
    // Waits for it to end; its exit status, or -1 on timeout or a signal.
    // Everything it wrote is in output() afterwards.
    int waitForExit(int timeoutMs = 5000);
    // The signal that ended it (SIGABRT, SIGSEGV, SIGKILL...), 0 if none.
    int terminatingSignal() const { return signal_; }

private:
    XServer& server_;
    std::string cwd_;
    bool ownsCwd_ = false;
    int pid_ = -1;
    int pty_ = -1;
    std::string output_;
    bool ptyEnded_ = false;  // every writer has closed it
    int status_ = -2;        // -2: still running
    int signal_ = 0;

    void stop();
    void readAvailable();
    void drain();
    void record(int waitStatus);
};

}  // namespace e2e

#endif

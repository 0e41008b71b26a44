// End-to-end harness: real programs on a private Xvfb server, driven by real
// input through XTest, with their output, exit status and pixels checked.
//
// Every wait has a deadline; nothing sleeps and hopes. Destructors stop what
// the harness started: the program's process, then the X server.
#ifndef TESTS_E2E_HARNESS_H
#define TESTS_E2E_HARNESS_H

#include <X11/Xlib.h>

#include <functional>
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

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A private X server: Xvfb on a free display with one 1280x1024x24 screen.
class XServer {
public:
    XServer();   // starts it and connects; throws std::runtime_error on failure
    ~XServer();  // disconnects and stops it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return name_; }  // ":N"
    ::Display* display() const { return display_; }

    // Input, through XTest. Positions are root (screen) coordinates.
    void movePointer(int x, int y);
    void press(int button = 1);
    void release(int button = 1);
    void click(int x, int y, int button = 1);
    // A key by keysym name or a single character: "e", "E", "Escape", "space".
    void type(const std::string& key);

    // Pixels of the screen as shown, in root coordinates.
    Rgb pixel(int x, int y);
    std::vector<Rgb> pixels(Rect area);  // row by row from the top left

    // Top-level window whose WM_NAME is title, or 0 when there is none yet.
    ::Window findWindow(const std::string& title);
    // Its children (the GLUT sub-windows), in stacking order.
    std::vector<::Window> children(::Window window);
    // Position and size of a window in root coordinates.
    Rect geometry(::Window window);
    // A real resize of the X window (there is no window manager to ask).
    void resize(::Window window, int width, int height);
    // The X errors seen on the harness's own connection.
    int errors() const;

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::string name_;
    ::Display* display_ = nullptr;
    int pid_ = -1;
};

// A program started on the server, its standard output on a pseudo-terminal
// (so it is line-buffered and can be read while it runs).
class Program {
public:
    // Starts path with args in directory cwd (empty: a fresh temporary
    // directory that is removed afterwards), with DISPLAY set to the server
    // and Mesa's software renderer forced.
    Program(XServer& server, const std::string& path,
            const std::vector<std::string>& args = {},
            const std::string& cwd = "");
    ~Program();  // kills it if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& directory() const { return cwd_; }
    int pid() const { return pid_; }

    // Everything the program has written so far.
    std::string output();
    // Waits until output() contains text.
    bool waitForOutput(const std::string& text, int timeoutMs = 5000);

    // Waits for its top-level window titled title to be mapped and drawn
    // (its scene has been redrawn at least once); 0 on timeout.
    ::Window waitForWindow(const std::string& title, int timeoutMs = 10000);

    bool running();
    // Waits for it to end; its exit status, or -1 on timeout or a signal.
    int waitForExit(int timeoutMs = 5000);

private:
    XServer& server_;
    std::string cwd_;
    bool ownsCwd_ = false;
    int pid_ = -1;
    int pty_ = -1;
    std::string output_;
    int status_ = -2;  // -2: still running
};

}  // namespace e2e

#endif

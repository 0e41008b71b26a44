// A private X server: Xvfb on a display of its own, with input through
// XTest, the screen's pixels and the window tree.
//
// When a window counts as drawn: the server's root window is painted in the
// colour `unpainted` (magenta). GLUT windows have no background of their
// own, so every pixel of a window that its program has not drawn yet shows
// the root's magenta, and so does an area a resize has just uncovered. A
// window is drawn once none of its pixels (sub-windows included) is magenta
// any more. (So a window mapped over another one shows that one's pixels
// and counts as drawn at once.) After that, a caller still waits for the
// particular pixels it checks, because programs keep redrawing (and a frame
// drawn just after a resize can still have the old size).
#ifndef TESTS_KIT_XSERVER_H
#define TESTS_KIT_XSERVER_H

#include "kit/pixels.h"
#include "kit/process.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// One channel of a TrueColor pixel, its visual's mask for that channel
// given, scaled to 0..255; 0 for a mask of 0 (a visual without it).
int channel(unsigned long pixel, unsigned long mask);

// What every program started on the server needs in its environment: its
// DISPLAY, and Mesa's software renderer.
Environment displayEnvironment(const std::string& displayName);

class XServer {
public:
    static constexpr int defaultWidth = 1280, defaultHeight = 1024;

    // Starts Xvfb on a free display with one screen of width x height at
    // 24 bits, and connects; throws std::runtime_error on failure (Xvfb
    // missing, not starting, no XTest).
    explicit XServer(int width = defaultWidth, int height = defaultHeight);
    ~XServer();  // disconnects and stops it
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return name_; }  // ":N"
    ::Display* display() const { return display_; }
    ::Window root() const;
    int pid() const;  // of the Xvfb process
    int width() const;
    int height() const;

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
    // The same for a window that may vanish at any moment (its program
    // ending): false, and no X error counted, when it does not exist (any
    // more); place is left as it was then.
    bool tryGeometry(::Window window, Rect& place);
    // Whether it is mapped and all its ancestors are.
    bool viewable(::Window window);
    // Whether it is viewable and none of its pixels on the screen shows
    // `unpainted`; false for a window that does not exist (any more).
    bool drawn(::Window window);
    // The top-level window titled title once it is drawn; 0 until then.
    ::Window drawnWindow(const std::string& title);
    // Waits for it; 0 on timeout, or at once when worthWaiting (if given)
    // says false, for example because the program has ended.
    ::Window waitForWindow(const std::string& title, int timeoutMs,
                           const std::function<bool()>& worthWaiting = {});
    // A real resize of the X window (there is no window manager to ask).
    void resize(::Window window, int width, int height);
    // The X errors seen on the kit's own connection (not counting the
    // windows that vanish while findWindow, tryGeometry or drawn look at
    // them).
    int errors() const;

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::string name_;
    ::Display* display_ = nullptr;
    std::unique_ptr<Process> xvfb_;

    // The constructor's steps, in this order.
    void startXvfb(int width, int height, int displayFd);
    std::string readDisplayNumber(int displayFd);
    void connect();
    void paintRoot();

    void stop();
};

}  // namespace kit

#endif

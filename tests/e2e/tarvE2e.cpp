// The slider toolkit on the real stack: sliderProgram's sliders on Xvfb,
// their pixels along the whole track after start-up and after every resize
// (also while every core is busy), and real pointer presses that read their
// fractions back.
#include "harness.h"
#include "tarvColours.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace e2e;

namespace {

const char* const programPath = SLIDER_PROGRAM_PATH;
const char* const title = "tarv sliders";

// How long the program may take to show its window, and then for each
// layout, drawing or answer; longer while every core is busy.
struct Deadlines {
    int windowMs, stepMs;
};
const Deadlines usual {10000, 5000};
const Deadlines busy {30000, 15000};

enum Orientation { horizontal, vertical };

// One coordinate of a slider's sub-window in its parent: a number of pixels,
// plus the parent's width or height when it follows the far edge.
struct Follows {
    int pixels;
    bool plusParent;
    int in(int parentSize) const { return pixels + (plusParent ? parentSize : 0); }
};
const bool fixed = false, plusParent = true;

// The sliders as sliderProgram creates them, and where they lie in a parent
// of any size W x H, worked out from their creation arguments by the
// layout rules: a negative length -n ends the sub-window n pixels short of
// the far edge; a negative position -n with a positive length puts its far
// end n - 1 pixels short of the far edge.
struct Slider {
    const char* name;
    Orientation type;
    Follows x, y, width, height;
    float percent;  // the knob's fraction at the start
};
const std::vector<Slider> fourSliders = {
    {"A", horizontal, {1, fixed}, {0, fixed}, {-2, plusParent}, {20, fixed}, 0.25f},
    {"B", horizontal, {-150, plusParent}, {25, fixed}, {150, fixed}, {20, fixed}, 0.75f},
    {"C", vertical, {0, fixed}, {50, fixed}, {20, fixed}, {-51, plusParent}, 0.5f},
    {"D", vertical, {30, fixed}, {50, fixed}, {24, fixed}, {-80, plusParent}, 1.0f},
};

// With "every-kind": each orientation with a position along the track
// from the start or against the far edge, a fixed or stretched length, and
// a position across the track from the top or left or against the bottom or
// right. In a window of 360 x 360 or more none overlaps another.
const std::vector<Slider> everyKind = {
    {"top", horizontal, {80, fixed}, {2, fixed}, {200, fixed}, {20, fixed}, 0.3f},
    {"top-stretched", horizontal, {80, fixed}, {26, fixed}, {-160, plusParent}, {20, fixed}, 0.6f},
    {"top-right", horizontal, {-279, plusParent}, {50, fixed}, {200, fixed}, {20, fixed}, 0.9f},
    {"bottom", horizontal, {80, fixed}, {-21, plusParent}, {200, fixed}, {20, fixed}, 0.0f},
    {"bottom-stretched", horizontal, {80, fixed}, {-45, plusParent}, {-160, plusParent},
     {20, fixed}, 0.5f},
    {"bottom-right", horizontal, {-279, plusParent}, {-69, plusParent}, {200, fixed}, {20, fixed},
     1.0f},
    {"left", vertical, {2, fixed}, {80, fixed}, {20, fixed}, {200, fixed}, 0.25f},
    {"left-stretched", vertical, {26, fixed}, {80, fixed}, {20, fixed}, {-160, plusParent}, 0.75f},
    {"left-low", vertical, {50, fixed}, {-279, plusParent}, {20, fixed}, {200, fixed}, 0.4f},
    {"right", vertical, {-21, plusParent}, {80, fixed}, {20, fixed}, {200, fixed}, 0.0f},
    {"right-stretched", vertical, {-45, plusParent}, {80, fixed}, {20, fixed}, {-160, plusParent},
     0.5f},
    {"right-low", vertical, {-69, plusParent}, {-279, plusParent}, {20, fixed}, {200, fixed}, 1.0f},
};

// Where each slider and its knob lie at the start, worked out by hand from
// the creation arguments for the program's first window (400 x 300, and
// 560 x 460 with every kind): the knob's position along the track, counted
// from the left or bottom end, is 23 plus the fraction of the travel (the
// length less 49), cut to a whole pixel. A press on the knob reports its
// fraction, (knob - 23) / travel, as a float (175 / 351 = 0.4985755 prints
// as 0.498576).
struct AtStart {
    Rect rect;            // in the parent's window coordinates
    int knob;             // which the press finds
    const char* pressed;  // what a press on the knob prints
};
const std::vector<AtStart> fourAtStart = {
    {{1, 0, 398, 20}, 110, "slider A: 0.249284\n"},    // 23 + 0.25 x 349
    {{250, 25, 150, 20}, 98, "slider B: 0.742574\n"},  // 23 + 0.75 x 101
    {{0, 50, 20, 249}, 123, "slider C: 0.500000\n"},   // 23 + 0.5 x 200
    {{30, 50, 24, 220}, 194, "slider D: 1.000000\n"},  // 23 + 171
};
const std::vector<AtStart> everyKindAtStart = {
    {{80, 2, 200, 20}, 68, "slider top: 0.298013\n"},
    {{80, 26, 400, 20}, 233, "slider top-stretched: 0.598291\n"},
    {{281, 50, 200, 20}, 158, "slider top-right: 0.894040\n"},
    {{80, 439, 200, 20}, 23, "slider bottom: 0.000000\n"},
    {{80, 415, 400, 20}, 198, "slider bottom-stretched: 0.498576\n"},
    {{281, 391, 200, 20}, 174, "slider bottom-right: 1.000000\n"},
    {{2, 80, 20, 200}, 60, "slider left: 0.245033\n"},
    {{26, 80, 20, 300}, 211, "slider left-stretched: 0.749004\n"},
    {{50, 181, 20, 200}, 83, "slider left-low: 0.397351\n"},
    {{539, 80, 20, 200}, 23, "slider right: 0.000000\n"},
    {{515, 80, 20, 300}, 148, "slider right-stretched: 0.498008\n"},
    {{491, 181, 20, 200}, 174, "slider right-low: 1.000000\n"},
};

const Rgb background {26, 51, 77};  // the program's clear colour

// Where a slider sits in a parent of the given size, and where its knob is.
struct Placed {
    Rect rect;  // in the parent's window coordinates
    int length;
    int knob;
};

// The knob lies where the fraction last chosen falls on the track, 23
// pixels in from either end: to a pixel, as a fraction read back from a
// whole pixel may fall either side of it (the checks of problems() leave
// that pixel).
Placed place(const Slider& s, double fraction, int parentWidth, int parentHeight)
{
    // X keeps a window at least one pixel wide and high.
    Placed p;
    p.rect = Rect {s.x.in(parentWidth), s.y.in(parentHeight),
                   std::max(s.width.in(parentWidth), 1), std::max(s.height.in(parentHeight), 1)};
    p.length = s.type == horizontal ? p.rect.width : p.rect.height;
    // The knob is 43 pixels long, its middle 20 from its start; the
    // groove's bevels take 3 pixels at either end.
    const int knobLength = 43, toMiddle = 20, bevel = 3;
    const int lowest = bevel + toMiddle, travel = p.length - knobLength - 2 * bevel;
    p.knob = travel <= 0 ? lowest : lowest + int(std::lround(travel * fraction));
    return p;
}

// Root coordinates of track position t (bottom-up along a vertical track)
// on the slider's centre line.
void trackPoint(const Slider& s, const Placed& p, Rect parent, int t, int& x, int& y)
{
    if (s.type == horizontal) {
        x = parent.x + p.rect.x + t;
        y = parent.y + p.rect.y + p.rect.height / 2;
    } else {
        x = parent.x + p.rect.x + p.rect.width / 2;
        y = parent.y + p.rect.y + p.rect.height - 1 - t;
    }
}

// A colour of the bevels: none of the faces, and drawn.
bool bevelColour(Rgb c)
{
    return !near(c, grooveFace, 3) && !near(c, knobFace, 3) && !near(c, litKnobFace, 3) &&
        c != Rgb {0, 0, 0} && !near(c, background) && c != unpainted;
}

// What is wrong with a slider on screen, or "" when it shows whole: its
// centre line is drawn everywhere, the groove's face runs on both sides of
// the knob and ends in a bevel at both ends of the track, and the knob's
// face lies where its fraction puts it. Lines on pixel corners cover the
// pixels beside them as the renderer chooses: the checks leave a pixel at
// each boundary, and black (the clear colour) may show in the end bevels.
std::string problems(XServer& server, Rect parent, const Slider& s, const Placed& p)
{
    // The centre line in one read, in track order.
    int startX, startY, endX, endY;
    trackPoint(s, p, parent, 0, startX, startY);
    trackPoint(s, p, parent, p.length - 1, endX, endY);
    std::vector<Rgb> line =
        server.pixels(Rect {std::min(startX, endX), std::min(startY, endY),
                            std::abs(endX - startX) + 1, std::abs(endY - startY) + 1});
    if (s.type == vertical)
        std::reverse(line.begin(), line.end());  // the screen's rows run top-down
    std::ostringstream out;
    auto report = [&](int t, const char* what) {
        out << "slider " << s.name << " at " << t << " of " << p.length << ": " << line[size_t(t)]
            << ", " << what << "\n";
    };
    auto expect = [&](int from, int to, Rgb colour, Rgb orColour, const char* what) {
        for (int t = from; t <= to; ++t)
            if (!near(line[size_t(t)], colour, 3) && !near(line[size_t(t)], orColour, 3))
                return report(t, what);
    };
    auto expectBevel = [&](int from, const char* what) {
        int drawn = 0;
        for (int t = from; t < from + 3; ++t)
            drawn += bevelColour(line[size_t(t)]);
        if (drawn < 2)
            report(from, what);
    };
    const int endBevel = 3;
    for (int t = 0; t < p.length; ++t) {
        Rgb c = line[size_t(t)];
        bool inEnds = t < endBevel || t >= p.length - endBevel;
        if (c == unpainted || near(c, background) || (c == Rgb {0, 0, 0} && !inEnds)) {
            report(t, "not drawn");
            break;
        }
    }
    int k = p.knob;
    expectBevel(0, "no bevel at the start");
    // k is right to a pixel: one more is left at the knob's ends.
    expect(4, k - 23, grooveFace, grooveFace, "not the groove");
    expect(k - 15, k - 6, knobFace, litKnobFace, "not the knob");  // lit: the pointer was on it
    expect(k + 7, k + 17, knobFace, litKnobFace, "not the knob");
    expect(k + 25, p.length - 5, grooveFace, grooveFace, "not the groove");
    expectBevel(p.length - endBevel, "no bevel at the end");
    return out.str();
}

// The sliders' sub-windows, as X has them, in parent coordinates.
std::vector<Rect> subWindows(XServer& server, ::Window window)
{
    Rect parent = server.geometry(window);
    std::vector<Rect> result;
    for (::Window child : server.children(window)) {
        Rect r = server.geometry(child);
        result.push_back(Rect {r.x - parent.x, r.y - parent.y, r.width, r.height});
    }
    return result;
}

bool sameRects(std::vector<Rect> a, std::vector<Rect> b)
{
    auto before = [](Rect l, Rect r) {
        return std::tie(l.x, l.y, l.width, l.height) < std::tie(r.x, r.y, r.width, r.height);
    };
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    return a == b;
}

// A running sliderProgram with its drawn window.
struct SliderWindow {
    XServer& server;
    const std::vector<Slider>& sliders;
    Program program;
    ::Window window = 0;
    std::vector<double> fractions;  // as last chosen, in the order of sliders
    int timeoutMs;                  // for each step

    // The program with its four sliders, or with every kind.
    explicit SliderWindow(XServer& s, const std::vector<Slider>& kinds = fourSliders,
                          Deadlines deadlines = usual)
        : server(s), sliders(kinds),
          program(s, programPath,
                  &kinds == &everyKind ? std::vector<std::string> {"every-kind"}
                                       : std::vector<std::string> {}),
          timeoutMs(deadlines.stepMs)
    {
        for (const Slider& slider : sliders)
            fractions.push_back(slider.percent);
        window = program.waitForWindow(title, deadlines.windowMs);
    }

    Placed placed(std::size_t i, Rect parent)
    {
        return place(sliders[i], fractions[i], parent.width, parent.height);
    }

    Rect parent() { return server.geometry(window); }

    std::vector<Rect> expectedRects(int width, int height)
    {
        std::vector<Rect> rects;
        for (std::size_t i = 0; i < sliders.size(); ++i)
            rects.push_back(placed(i, Rect {0, 0, width, height}).rect);
        return rects;
    }

    // Resizes the window and waits until the program has laid its sliders
    // out for the new size.
    bool resize(int width, int height)
    {
        server.resize(window, width, height);
        return waitUntil(
            [&] { return sameRects(subWindows(server, window), expectedRects(width, height)); },
            timeoutMs);
    }

    // Waits until every slider shows whole; what was still wrong otherwise.
    std::string waitUntilWhole()
    {
        std::string wrong;
        waitUntil(
            [&] {
                Rect r = parent();
                wrong.clear();
                for (std::size_t i = 0; i < sliders.size(); ++i)
                    wrong += problems(server, r, sliders[i], placed(i, r));
                return wrong.empty();
            },
            timeoutMs);
        return wrong;
    }

    // Presses and releases on each knob; the program then reports each
    // slider's fraction, which must be printed. What it should have
    // reported and did not.
    std::string pressKnobs(const std::vector<std::string>& printed)
    {
        Rect r = parent();
        std::string missing;
        for (std::size_t i = 0; i < sliders.size(); ++i) {
            Placed p = placed(i, r);
            int x, y;
            trackPoint(sliders[i], p, r, p.knob, x, y);
            server.click(x, y);
            if (!program.waitForOutput(printed[i], timeoutMs))
                missing += printed[i];
        }
        return missing;
    }

    // Drags slider i's knob from where it starts by distance pixels along
    // its track (up for a vertical one); the program must print printed,
    // "slider NAME: FRACTION", whose fraction the knob keeps from then on.
    bool drag(std::size_t i, int from, int distance, const std::string& printed)
    {
        Rect r = parent();
        Placed p = placed(i, r);
        int x, y, toX, toY;
        trackPoint(sliders[i], p, r, from, x, y);
        trackPoint(sliders[i], p, r, from + distance, toX, toY);
        server.movePointer(x, y);
        server.press();
        const int steps = 4;
        for (int step = 1; step <= steps; ++step)
            server.movePointer(x + (toX - x) * step / steps, y + (toY - y) * step / steps);
        server.release();
        fractions[i] = std::stod(printed.substr(printed.find(": ") + 2));
        return program.waitForOutput(printed, timeoutMs);
    }
};

// Keeps every core this process may run on busy with spinning shells while
// it lives. They are stopped at its end, and with the test process if that
// dies first.
class BusyCores {
public:
    BusyCores()
    {
        cpu_set_t cores;
        cores_ = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
        kit::Command spin;
        spin.argv = {"/bin/sh", "-c", "while :; do :; done"};
        spin.output = kit::Output::split;
        for (int i = 0; i < cores_; ++i)
            children_.push_back(std::make_unique<kit::Process>(spin));
    }

    int cores() const { return cores_; }
    int children() const { return int(children_.size()); }
    // Whether every child is still spinning.
    bool spinning() const
    {
        for (const auto& child : children_)
            if (!child->running())
                return false;
        return true;
    }

private:
    int cores_ = 0;
    std::vector<std::unique_ptr<kit::Process>> children_;
};

struct Resize {
    int width, height;
    std::string what;
    bool whole;  // the sliders fit, so each must show whole
};

// Grown and shrunk in width, in height and in both, down to a few pixels
// and back, then ten cycles in a row. Every size that is checked leaves
// room for all twelve sliders.
std::vector<Resize> resizes()
{
    std::vector<Resize> table = {
        {760, 460, "wider", true},
        {560, 460, "narrower", true},
        {560, 660, "taller", true},
        {560, 460, "shorter", true},
        {800, 700, "grown both ways", true},
        {560, 460, "shrunk both ways", true},
        {760, 380, "wider and shorter", true},
        {440, 620, "narrower and taller", true},
        {560, 460, "back to the start", true},
        {40, 30, "a few pixels", false},
        {3, 3, "three pixels", false},
        {1, 1, "one pixel", false},
        {560, 460, "grown back from one pixel", true},
    };
    for (int cycle = 1; cycle <= 10; ++cycle) {
        table.push_back({720, 600, "grown, cycle " + std::to_string(cycle), true});
        table.push_back({560, 460, "shrunk, cycle " + std::to_string(cycle), true});
    }
    return table;
}

// Every kind of slider through the resize table, with the pointer away
// from the window so that nothing but the layout redraws them.
void everyKindShowsWholeThroughTheResizes(Deadlines deadlines)
{
    XServer server;
    server.movePointer(server.width() - 1, server.height() - 1);
    SliderWindow sliderWindow(server, everyKind, deadlines);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    ASSERT_EQ(sliderWindow.parent(), (Rect {0, 0, 560, 460}));
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after start-up";

    for (const Resize& resize : resizes()) {
        std::string size = std::to_string(resize.width) + "x" + std::to_string(resize.height);
        ASSERT_TRUE(sliderWindow.resize(resize.width, resize.height))
            << resize.what << ", " << size << (sliderWindow.program.running() ? "" : ": died");
        if (resize.whole) {
            EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << resize.what << ", " << size;
        }
    }
    EXPECT_EQ(server.errors(), 0);
    EXPECT_TRUE(sliderWindow.program.running());
}

}  // namespace

TEST(SliderWindowTest, EveryKindShowsWholeAfterEveryResize)
{
    everyKindShowsWholeThroughTheResizes(usual);
}

// How soon a sub-window's renderer learns its new size depends on timing.
// (ctest runs this one alone, tests/tarv.cmake: the load would slow the tests
// beside it.)
TEST(SliderWindowTest, EveryKindShowsWholeAfterEveryResizeWhileEveryCoreIsBusy)
{
    BusyCores load;
    ASSERT_EQ(load.children(), load.cores());
    everyKindShowsWholeThroughTheResizes(busy);
    EXPECT_TRUE(load.spinning()) << "the load ran out before the table did";
}

// A click in A's groove, then a press held in C's within half a second:
// A's pending tick must end A's chain, or A pages on beside C, tick for
// tick, in the direction of the held press.
TEST(SliderWindowTest, AClickThenAHoldOnAnotherSliderPagesOnlyTheHeldOne)
{
    XServer server;
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after start-up";
    Rect parent = sliderWindow.parent();
    Placed a = sliderWindow.placed(0, parent), c = sliderWindow.placed(2, parent);
    ASSERT_EQ(a.knob, 110);
    ASSERT_EQ(c.knob, 123);

    int x, y;
    trackPoint(fourSliders[0], a, parent, 30, x, y);  // before A's knob
    server.click(x, y);
    trackPoint(fourSliders[2], c, parent, c.length - 10, x, y);  // above C's
    server.movePointer(x, y);
    server.press();
    bool cAtTop = sliderWindow.program.waitForOutput("slider C: 1.000000\n");
    server.release();
    ASSERT_TRUE(cAtTop) << sliderWindow.program.output();

    std::string output = sliderWindow.program.output();
    EXPECT_EQ(kit::count(output, "slider A: "), 1) << output;
    EXPECT_NE(output.find("slider A: 0.203438\n"), std::string::npos) << "one page, 110 to 94";
    EXPECT_EQ(kit::count(output, "slider C: "), 12) << "the press and eleven pages\n" << output;
}

// Each slider where its creation arguments put it, its knob where its
// fraction does: the sub-windows as X has them, and what a press on each
// knob reports.
TEST(SliderWindowTest, StartsWhereItsArgumentsPutIt)
{
    const struct {
        const std::vector<Slider>& sliders;
        const std::vector<AtStart>& atStart;
        Rect window;
    } sets[] = {
        {fourSliders, fourAtStart, {0, 0, 400, 300}},
        {everyKind, everyKindAtStart, {0, 0, 560, 460}},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.sliders.size());
        XServer server;
        SliderWindow sliderWindow(server, set.sliders);
        ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
        ASSERT_EQ(sliderWindow.parent(), set.window);
        std::vector<Rect> rects;
        std::vector<std::string> pressed;
        for (std::size_t i = 0; i < set.atStart.size(); ++i) {
            rects.push_back(set.atStart[i].rect);
            pressed.push_back(set.atStart[i].pressed);
        }
        EXPECT_EQ(subWindows(server, sliderWindow.window), rects);
        EXPECT_EQ(sliderWindow.waitUntilWhole(), "");
        EXPECT_EQ(sliderWindow.pressKnobs(pressed), "") << sliderWindow.program.output();
    }
}

TEST(SliderWindowTest, ShowsWholeAfterStartUpAndEveryResize)
{
    XServer server;
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    ASSERT_EQ(sliderWindow.parent(), (Rect {0, 0, 400, 300}));
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after start-up";

    const struct {
        int width, height;
        const char* what;
    } sizes[] = {
        {700, 520, "grown"},       {250, 160, "shrunk"},
        {640, 480, "grown again"}, {620, 640, "grown taller, narrowed"},
        {400, 300, "shrunk back"},
    };
    for (const auto& size : sizes) {
        ASSERT_TRUE(sliderWindow.resize(size.width, size.height)) << size.what;
        EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << size.what;
    }
    EXPECT_EQ(server.errors(), 0);
}

TEST(SliderWindowTest, SurvivesAFewPixelsAndComesBackToItsFractions)
{
    XServer server;
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after start-up";
    // A from 110 to 150, C from 123 down to 63.
    ASSERT_TRUE(sliderWindow.drag(0, 110, 40, "slider A: 0.363897\n"))
        << sliderWindow.program.output();
    ASSERT_TRUE(sliderWindow.drag(2, 123, -60, "slider C: 0.200000\n"))
        << sliderWindow.program.output();
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after dragging";

    // Smaller than every slider's offsets: the sub-windows keep one pixel.
    const int tiny[][2] = {{40, 40}, {3, 3}, {1, 1}, {60, 45}};
    for (const auto& size : tiny) {
        ASSERT_TRUE(sliderWindow.resize(size[0], size[1]))
            << size[0] << "x" << size[1] << (sliderWindow.program.running() ? "" : ": died") << "\n"
            << sliderWindow.program.output();
    }

    ASSERT_TRUE(sliderWindow.resize(400, 300));
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "grown back";
    EXPECT_EQ(sliderWindow.pressKnobs({"slider A: 0.363897\n", "slider B: 0.742574\n",
                                        "slider C: 0.200000\n", "slider D: 1.000000\n"}),
              "")
        << sliderWindow.program.output();

    server.movePointer(300, 200);  // keys go to the window under the pointer
    server.type("Escape");
    EXPECT_EQ(sliderWindow.program.waitForExit(), 0) << sliderWindow.program.output();
}

// How near the knob's middle a press still grabs it: 19 pixels either way
// grabs (the knob stays, and the press reports its fraction unchanged); 20
// pages one step, a 25th of the track, toward that side. A's track is 398
// long (a page of 15.92 pixels), its knob at 110; C's 249 (9.96), at 123
// from the bottom. The pointer's place along a vertical track counts from
// the sub-window's bottom edge: GLUT's row r of h (0 at the top) is h - r.
TEST(SliderWindowTest, APressGrabsTheKnobUpTo19PixelsFromItsMiddle)
{
    const struct {
        std::size_t slider;
        int knob, offset;  // along the track, up for C
        const char* printed;
    } presses[] = {
        {0, 110, 19, "slider A: 0.249284\n"},   {0, 110, -19, "slider A: 0.249284\n"},
        {0, 110, 20, "slider A: 0.292264\n"},   // to 125
        {0, 110, -20, "slider A: 0.203438\n"},  // to 94
        {2, 123, 19, "slider C: 0.500000\n"},   {2, 123, -19, "slider C: 0.500000\n"},
        {2, 123, 20, "slider C: 0.545000\n"},   // to 132
        {2, 123, -20, "slider C: 0.450000\n"},  // to 113
    };
    XServer server;
    for (const auto& press : presses) {
        const Slider& slider = fourSliders[press.slider];
        SCOPED_TRACE(std::string(slider.name) + " at " + std::to_string(press.offset));
        SliderWindow sliderWindow(server);
        ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
        Rect parent = sliderWindow.parent();
        Rect r = sliderWindow.placed(press.slider, parent).rect;
        const int along = press.knob + press.offset;
        if (slider.type == horizontal)
            server.click(parent.x + r.x + along, parent.y + r.y + r.height / 2);
        else
            server.click(parent.x + r.x + r.width / 2, parent.y + r.y + r.height - along);
        EXPECT_TRUE(sliderWindow.program.waitForOutput(press.printed))
            << sliderWindow.program.output();
        const std::string name = std::string("slider ") + slider.name + ": ";
        EXPECT_EQ(kit::count(sliderWindow.program.output(), name), 1)
            << sliderWindow.program.output();
    }
}

// A button held in the groove pages once at the press, again half a second
// later, and from then on every 20 ms until the knob reaches the end. The
// times are those at which the lines are seen, from just before the press:
// the program cannot page before it, and a tick comes no sooner than asked.
TEST(SliderWindowTest, AHeldPressPagesAtOnceThenAfterHalfASecondThenEvery20Ms)
{
    XServer server;
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "") << "after start-up";
    Rect parent = sliderWindow.parent();
    int x, y;
    trackPoint(fourSliders[0], sliderWindow.placed(0, parent), parent, 380, x, y);  // right of 110
    server.movePointer(x, y);

    std::vector<int> seenMs;  // when each of A's lines came
    const kit::Clock::time_point pressed = kit::Clock::now();
    server.press();
    const bool atTheEnd = waitUntil([&] {
        const std::string output = sliderWindow.program.output();
        while (int(seenMs.size()) < kit::count(output, "slider A: "))
            seenMs.push_back(kit::msSince(pressed));
        return output.find("slider A: 1.000000\n") != std::string::npos;
    });
    server.release();
    ASSERT_TRUE(atTheEnd) << sliderWindow.program.output();

    // From 110 to the end at 372, 15 pixels a page (15.92, cut after the
    // addition): the press and 17 ticks.
    std::string seen;
    for (int ms : seenMs)
        seen += std::to_string(ms) + " ms\n";
    SCOPED_TRACE(seen);
    ASSERT_EQ(seenMs.size(), 18u) << sliderWindow.program.output();
    const int firstRepeatMs = 500, repeatMs = 20;
    const int pollSlackMs = 15;  // how late a line may be seen
    EXPECT_LT(seenMs[0], firstRepeatMs) << "the press pages at once";
    EXPECT_GE(seenMs[1], firstRepeatMs) << "the first repeat came early";
    EXPECT_LT(seenMs[1], firstRepeatMs + 400) << "the first repeat came late";
    const int ticks = int(seenMs.size()) - 2;
    EXPECT_GE(seenMs.back() - seenMs[1], ticks * repeatMs - pollSlackMs) << "repeats too fast";
    // Ticks of 60 ms and more on average are too slow, even on a busy machine.
    EXPECT_LT(seenMs.back() - seenMs[1], ticks * 3 * repeatMs) << "repeats too slow";
}

// The bevel colours of a raised knob, worked out by hand: the bottom and
// right edges step from (0.275, 0.2, 0.2) by 1/15 inwards, and by 0.15 more
// on a knob under the pointer; the left and top edges step from (0.875,
// 0.8, 0.8) down by 1/15, lit or not. (Which of a box's outermost and
// innermost strips show depends on where the renderer puts lines on pixel
// corners; these show on Mesa.)
const Rgb darkInner = rgb(0.4083, 0.3333, 0.3333);  // 0.275 + 2/15, 0.2 + 2/15
const Rgb litDarkOuter = rgb(0.425, 0.35, 0.35);
const Rgb litDarkMiddle = rgb(0.4917, 0.4167, 0.4167);
const Rgb litDarkInner = rgb(0.5583, 0.4833, 0.4833);
const Rgb lightOuter = rgb(0.875, 0.8, 0.8);
const Rgb lightMiddle = rgb(0.8083, 0.7333, 0.7333);

// Across a knob's face, 10 pixels beyond its middle: the pointer over the
// knob brightens its face and its bottom and right edges, and nothing else.
TEST(SliderWindowTest, HoverBrightensTheKnobsFaceAndItsBottomAndRightEdges)
{
    const struct {
        std::size_t slider;
        int knob;
        std::vector<Rgb> unlit, lit;  // shown across the knob, lit or not
        std::vector<Rgb> goneWhenLit;
    } knobs[] = {
        // Across A's bottom and top edges; the groove's top edge shows the
        // unlit dark colours but the innermost.
        {0, 110, {knobFace, darkInner, lightOuter, lightMiddle},
         {litKnobFace, litDarkOuter, litDarkMiddle, litDarkInner, lightOuter, lightMiddle},
         {knobFace, darkInner}},
        // Across C's left and right edges; the groove's left edge shows
        // the unlit dark colours.
        {2, 123, {knobFace, lightOuter, lightMiddle},
         {litKnobFace, litDarkOuter, litDarkMiddle, lightOuter, lightMiddle}, {knobFace}},
    };
    const std::vector<Rgb> litOnly = {litKnobFace, litDarkOuter, litDarkMiddle, litDarkInner};
    XServer server;
    server.movePointer(server.width() - 1, server.height() - 1);
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    EXPECT_EQ(sliderWindow.waitUntilWhole(), "");
    Rect parent = sliderWindow.parent();
    for (const auto& knob : knobs) {
        const Slider& slider = fourSliders[knob.slider];
        SCOPED_TRACE(slider.name);
        Placed p = sliderWindow.placed(knob.slider, parent);
        int x, y;
        trackPoint(slider, p, parent, knob.knob + 10, x, y);
        const Rect across = slider.type == horizontal
            ? Rect {x, parent.y + p.rect.y, 1, p.rect.height}
            : Rect {parent.x + p.rect.x, y, p.rect.width, 1};
        std::string seen;
        auto shows = [&](const std::vector<Rgb>& wanted, const std::vector<Rgb>& unwanted) {
            const std::vector<Rgb> pixels = server.pixels(across);
            seen.clear();
            for (Rgb c : pixels)
                seen += kit::toString(c) + " ";
            auto has = [&](Rgb colour) {
                return std::any_of(pixels.begin(), pixels.end(),
                                   [&](Rgb c) { return near(c, colour, 1); });
            };
            return std::all_of(wanted.begin(), wanted.end(), has) &&
                std::none_of(unwanted.begin(), unwanted.end(), has);
        };
        EXPECT_TRUE(waitUntil([&] { return shows(knob.unlit, litOnly); })) << seen;
        int overX, overY;
        trackPoint(slider, p, parent, knob.knob + 5, overX, overY);
        server.movePointer(overX, overY);
        EXPECT_TRUE(waitUntil([&] { return shows(knob.lit, knob.goneWhenLit); })) << seen;
        server.movePointer(server.width() - 1, server.height() - 1);
    }
}

// A drag moves the knob by the pointer's movement along the track, stopping
// it at the ends, and follows the pointer only strictly between 3 and the
// length less 6 (A: 392). A's knob starts at 110 of 398; the highest is 372.
TEST(SliderWindowTest, ADragFollowsThePointerWithinTheBandAndStopsTheKnobAtTheEnds)
{
    const struct {
        int to;  // where the pointer goes along A's track
        const char* printed;
    } moves[] = {
        {380, "slider A: 1.000000\n"},  // 110 + 270, held at 372
        {370, "slider A: 0.971347\n"},  // at once 10 back, to 362
        {389, "slider A: 1.000000\n"},  // 381, held at 372
        {379, "slider A: 0.971347\n"},  // 362 again
        {395, "slider A: 0.971347\n"},  // outside the band: not followed
        {380, "slider A: 0.974212\n"},  // one on from 379, to 363
    };
    XServer server;
    SliderWindow sliderWindow(server);
    ASSERT_NE(sliderWindow.window, 0u) << sliderWindow.program.output();
    Rect parent = sliderWindow.parent();
    Placed a = sliderWindow.placed(0, parent);
    int x, y;
    trackPoint(fourSliders[0], a, parent, 110, x, y);
    server.movePointer(x, y);
    server.press();
    std::string expected = "slider A: 0.249284\n";
    ASSERT_TRUE(sliderWindow.program.waitForOutput(expected)) << sliderWindow.program.output();
    auto linesOfA = [&] {
        std::string of;
        for (const std::string& line : kit::lines(sliderWindow.program.output()))
            if (line.rfind("slider A: ", 0) == 0)
                of += line + "\n";
        return of;
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.to);
        trackPoint(fourSliders[0], a, parent, move.to, x, y);
        server.movePointer(x, y);
        expected += move.printed;
        EXPECT_TRUE(waitUntil([&] { return linesOfA() == expected; })) << linesOfA();
    }
    server.release();
}

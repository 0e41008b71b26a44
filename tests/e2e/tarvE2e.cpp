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

// The sliders as sliderProgram creates them.
struct Slider {
    const char* name;
    Orientation type;
    int x, y, width, height;
    float percent;
};
const std::vector<Slider> fourSliders = {
    {"A", horizontal, 1, 0, -1, 20, 0.25f},
    {"B", horizontal, -1, 25, 150, 20, 0.75f},
    {"C", vertical, 0, 50, 20, -1, 0.5f},
    {"D", vertical, 30, 50, 24, -30, 1.0f},
};

// With "every-kind": each orientation with a position along the track
// from the start (+) or against the far edge (-), a fixed (+) or stretched
// (-) length, and a position across the track from the top or left (+) or
// against the bottom or right (-). (A negative position together with a
// negative length on one axis has no layout.) In a window of 360 x 360 or
// more none overlaps another.
const std::vector<Slider> everyKind = {
    //                                    along    length  across
    {"top", horizontal, 80, 2, 200, 20, 0.3f},                 // +  +  +
    {"top-stretched", horizontal, 80, 26, -80, 20, 0.6f},      // +  -  +
    {"top-right", horizontal, -80, 50, 200, 20, 0.9f},         // -  +  +
    {"bottom", horizontal, 80, -2, 200, 20, 0.0f},             // +  +  -
    {"bottom-stretched", horizontal, 80, -26, -80, 20, 0.5f},  // +  -  -
    {"bottom-right", horizontal, -80, -50, 200, 20, 1.0f},     // -  +  -
    {"left", vertical, 2, 80, 20, 200, 0.25f},                 // +  +  +
    {"left-stretched", vertical, 26, 80, 20, -80, 0.75f},      // +  -  +
    {"left-low", vertical, 50, -80, 20, 200, 0.4f},            // -  +  +
    {"right", vertical, -2, 80, 20, 200, 0.0f},                // +  +  -
    {"right-stretched", vertical, -26, 80, 20, -80, 0.5f},     // +  -  -
    {"right-low", vertical, -50, -80, 20, 200, 1.0f},          // -  +  -
};

// The toolkit's geometry along a track.
const int lowestKnob = 23;
const int travelLoss = 49;
const int knobAbove = 26;

const Rgb background {26, 51, 77};  // the program's clear colour

// Where a slider sits in a parent of the given size, and where its knob is.
struct Placed {
    Rect rect;  // in the parent's window coordinates
    int length;
    int knob;
};

// One axis of the layout rules, at least one pixel long.
void placeAxis(int position, int size, int extent, int& start, int& length)
{
    start = position < 0 ? extent - size + position + 1 : position;
    length = size < 0 ? extent + size - position : size;
    if (length < 1)
        length = 1;
}

// The knob lies where the fraction last chosen falls on the track (the
// slack forgives the rounding of a fraction read back from a position).
Placed place(const Slider& s, double fraction, int parentWidth, int parentHeight)
{
    Placed p;
    placeAxis(s.x, s.width, parentWidth, p.rect.x, p.rect.width);
    placeAxis(s.y, s.height, parentHeight, p.rect.y, p.rect.height);
    p.length = s.type == horizontal ? p.rect.width : p.rect.height;
    int travel = p.length - travelLoss;
    p.knob = travel <= 0 ? lowestKnob : int(travel * fraction + lowestKnob + 1e-9);
    if (travel > 0 && p.knob > p.length - knobAbove)
        p.knob = p.length - knobAbove;
    return p;
}

// The fraction a press on the knob reports, as the program prints it.
std::string reportedFraction(const Placed& p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%f",
                  float(double(p.knob - lowestKnob) / (p.length - travelLoss)));
    return text;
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
    expect(4, k - 22, grooveFace, grooveFace, "not the groove");
    expect(k - 16, k - 5, knobFace, litKnobFace, "not the knob");  // lit: the pointer was on it
    expect(k + 6, k + 18, knobFace, litKnobFace, "not the knob");
    expect(k + 24, p.length - 5, grooveFace, grooveFace, "not the groove");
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
    // slider's fraction. What it should have reported and did not.
    std::string pressKnobs()
    {
        Rect r = parent();
        std::string missing;
        for (std::size_t i = 0; i < sliders.size(); ++i) {
            Placed p = placed(i, r);
            int x, y;
            trackPoint(sliders[i], p, r, p.knob, x, y);
            server.click(x, y);
            std::string line =
                std::string("slider ") + sliders[i].name + ": " + reportedFraction(p) + "\n";
            if (!program.waitForOutput(line, timeoutMs))
                missing += line;
        }
        return missing;
    }

    // Drags slider i's knob by distance pixels along its track (up for a
    // vertical one) and records the fraction that gives it.
    bool drag(std::size_t i, int distance)
    {
        Rect r = parent();
        Placed p = placed(i, r);
        int x, y, toX, toY;
        trackPoint(sliders[i], p, r, p.knob, x, y);
        trackPoint(sliders[i], p, r, p.knob + distance, toX, toY);
        server.movePointer(x, y);
        server.press();
        const int steps = 4;
        for (int step = 1; step <= steps; ++step)
            server.movePointer(x + (toX - x) * step / steps, y + (toY - y) * step / steps);
        server.release();
        int knob = p.knob + distance;
        fractions[i] = double(knob - lowestKnob) / (p.length - travelLoss);
        p.knob = knob;
        const std::string line =
            std::string("slider ") + sliders[i].name + ": " + reportedFraction(p) + "\n";
        return program.waitForOutput(line, timeoutMs);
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
    ASSERT_TRUE(sliderWindow.drag(0, 40)) << sliderWindow.program.output();
    ASSERT_TRUE(sliderWindow.drag(2, -60)) << sliderWindow.program.output();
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
    EXPECT_EQ(sliderWindow.pressKnobs(), "") << sliderWindow.program.output();

    server.movePointer(300, 200);  // keys go to the window under the pointer
    server.type("Escape");
    EXPECT_EQ(sliderWindow.program.waitForExit(), 0) << sliderWindow.program.output();
}

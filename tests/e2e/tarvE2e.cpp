// The slider toolkit on the real stack: sliderProgram's four sliders on
// Xvfb, their pixels along the whole track after start-up and after every
// resize, and real pointer presses that read their fractions back.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace e2e;

namespace {

const char* const programPath = SLIDER_PROGRAM_PATH;
const char* const title = "tarv sliders";

enum Orientation { horizontal, vertical };

// The sliders as sliderProgram creates them.
struct Slider {
    const char* name;
    Orientation type;
    int x, y, width, height;
    float percent;
};
const Slider sliders[] = {
    {"A", horizontal, 1, 0, -1, 20, 0.25f},
    {"B", horizontal, -1, 25, 150, 20, 0.75f},
    {"C", vertical, 0, 50, 20, -1, 0.5f},
    {"D", vertical, 30, 50, 24, -30, 1.0f},
};

// The toolkit's geometry along a track.
const int lowestKnob = 23;
const int travelLoss = 49;
const int knobAbove = 26;

// Colours of the drawing, as the 8-bit framebuffer shows them.
const Rgb sunkenFace {121, 77, 77};
const Rgb raisedFace {147, 128, 128};
const Rgb litFace {185, 166, 166};  // while the pointer hovers over the knob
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
    return !near(c, sunkenFace, 3) && !near(c, raisedFace, 3) && !near(c, litFace, 3) &&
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
    std::vector<Rgb> line;
    for (int t = 0; t < p.length; ++t) {
        int x, y;
        trackPoint(s, p, parent, t, x, y);
        line.push_back(server.pixel(x, y));
    }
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
    expect(4, k - 22, sunkenFace, sunkenFace, "not the groove");
    expect(k - 16, k - 5, raisedFace, litFace, "not the knob");  // lit: the pointer was on it
    expect(k + 6, k + 18, raisedFace, litFace, "not the knob");
    expect(k + 24, p.length - 5, sunkenFace, sunkenFace, "not the groove");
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
    Program program;
    ::Window window = 0;
    std::vector<double> fractions;  // as last chosen, in the order of sliders

    explicit SliderWindow(XServer& s) : server(s), program(s, programPath)
    {
        for (const Slider& slider : sliders)
            fractions.push_back(slider.percent);
        window = program.waitForWindow(title);
    }

    Placed placed(std::size_t i, Rect parent)
    {
        return place(sliders[i], fractions[i], parent.width, parent.height);
    }

    Rect parent() { return server.geometry(window); }

    std::vector<Rect> expectedRects(int width, int height)
    {
        std::vector<Rect> rects;
        for (std::size_t i = 0; i < std::size(sliders); ++i)
            rects.push_back(placed(i, Rect {0, 0, width, height}).rect);
        return rects;
    }

    // Resizes the window and waits until the program has laid its sliders
    // out for the new size.
    bool resize(int width, int height)
    {
        server.resize(window, width, height);
        return waitUntil(
            [&] { return sameRects(subWindows(server, window), expectedRects(width, height)); });
    }

    // Waits until every slider shows whole; what was still wrong otherwise.
    std::string waitUntilWhole()
    {
        std::string wrong;
        waitUntil([&] {
            Rect r = parent();
            wrong.clear();
            for (std::size_t i = 0; i < std::size(sliders); ++i)
                wrong += problems(server, r, sliders[i], placed(i, r));
            return wrong.empty();
        });
        return wrong;
    }

    // Presses and releases on each knob; the program then reports each
    // slider's fraction. What it should have reported and did not.
    std::string pressKnobs()
    {
        Rect r = parent();
        std::string missing;
        for (std::size_t i = 0; i < std::size(sliders); ++i) {
            Placed p = placed(i, r);
            int x, y;
            trackPoint(sliders[i], p, r, p.knob, x, y);
            server.click(x, y);
            std::string line =
                std::string("slider ") + sliders[i].name + ": " + reportedFraction(p) + "\n";
            if (!program.waitForOutput(line))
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
        return program.waitForOutput(std::string("slider ") + sliders[i].name + ": " +
                                     reportedFraction(p) + "\n");
    }
};

}  // namespace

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

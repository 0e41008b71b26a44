// Behaviour of the slider toolkit on the GLUT double: creation and layout,
// the knob's arithmetic, drawing, and the pointer driven as GLUT would drive
// it (the callbacks the toolkit registered, timers on the virtual clock).
//
// The toolkit's source is part of this translation unit, so the tests can
// read its records and call its drawing directly where those are the
// subject.
#include "../tarv/tarv.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "double.h"
#include "support.h"

namespace {

// ------------------------------------------------------------- test rig

struct Update {
    float value;
    int window;  // current when the callback ran
    long time;   // on the virtual clock
};
std::vector<Update> updates;

void recordUpdate(float value)
{
    updates.push_back({value, fake::currentWindow(), fake::now()});
}

void parentReshape(int width, int height)
{
    tarvReshape(width, height);
}

// Frees what an earlier test in the same process left, so that each test
// starts from an empty toolkit even when the tests share a process.
void forgetSliders()
{
    while (_tarvSliders) {
        TARVslider* next = _tarvSliders->next;
        free(_tarvSliders);
        _tarvSliders = next;
    }
    _tarvHit = nullptr;
    _tarvX = _tarvY = _tarvMouseDown = 0;
    _tarvTicking = _tarvStaleTicks = 0;
}

// The layouts the programs use, in a parent 620 x 640.
const int parentWidth = 620, parentHeight = 640;
enum Kind { fullWidth, fullHeight };

class TarvTest : public testing::Test {
protected:
    int parent = 0;

    void SetUp() override { restart(); }
    void TearDown() override { forgetSliders(); }

    void restart()
    {
        forgetSliders();
        fake::reset();
        updates.clear();
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
        glutInitWindowSize(parentWidth, parentHeight);
        parent = glutCreateWindow("sliders");
        glutReshapeFunc(parentReshape);
    }

    // A slider laid out in the parent, as a program's reshape would.
    int create(Kind kind, float percent)
    {
        int window = kind == fullWidth
            ? tarvHorizontalSlider(parent, 1, 0, -1, 20, percent, recordUpdate)
            : tarvVerticalSlider(parent, 0, 40, 20, -1, percent, recordUpdate);
        resize(parentWidth, parentHeight);
        return window;
    }

    void resize(int width, int height) { fake::reshape(parent, width, height); }
    TARVslider& slider(int window) { return *_tarvSliderOfWindow(window); }

    // GLUT's top-down y of a bottom-up position on a vertical slider's track.
    int glutY(int window, int position) { return slider(window).length - position; }

    void press(int window, int x, int y, int button = GLUT_LEFT_BUTTON)
    {
        fake::mouse(window, button, GLUT_DOWN, x, y);
    }
    void release(int window, int x, int y, int button = GLUT_LEFT_BUTTON)
    {
        fake::mouse(window, button, GLUT_UP, x, y);
    }
};

// The fraction a knob position stands for, as the toolkit reports it.
float fraction(int knob, int length)
{
    return float(double(knob - 23) / (length - 49));
}

bool finiteFraction(float value)
{
    return std::isfinite(value) && value >= 0 && value <= 1;
}

// The calls that change what is drawn, as text, e.g. "glVertex2f 3 4".
std::vector<std::string> drawing(const std::vector<fake::Call>& calls)
{
    std::vector<std::string> result;
    for (const fake::Call& call : calls) {
        if (call.name.rfind("gl", 0) != 0 || call.name.rfind("glut", 0) == 0)
            continue;
        std::string text = call.name;
        for (double a : call.args) {
            char number[32];
            std::snprintf(number, sizeof number, " %g", a);
            text += number;
        }
        result.push_back(text);
    }
    return result;
}

// The colour of a primitive's first vertex, as text with four decimals.
std::string colourOf(const fake::Primitive& p)
{
    if (p.vertices.empty())
        return "none";
    char text[64];
    const fake::Vec4& c = p.vertices[0].color;
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", c[0], c[1], c[2]);
    return text;
}

// A primitive as text: its kind and its points, e.g. "strip 11,3 52,3 52,17",
// and its colour unless left out.
std::string shapeOf(const fake::Primitive& p, bool withColour = true)
{
    std::string text = p.by == "glRectf"     ? "rect"
        : p.mode == GL_LINE_STRIP            ? "strip"
        : p.mode == GL_LINES                 ? "lines"
                                             : "mode " + std::to_string(p.mode);
    for (const fake::Vertex& v : p.vertices) {
        char point[48];
        std::snprintf(point, sizeof point, " %g,%g", v.object[0], v.object[1]);
        text += point;
    }
    return withColour ? text + " in " + colourOf(p) : text;
}

// The shapes drawn, sorted: where they do not overlap, the order they are
// drawn in does not change the picture.
std::vector<std::string> shapesOf(const std::vector<fake::Primitive>& drawn, bool withColour = true)
{
    std::vector<std::string> shapes;
    for (const fake::Primitive& p : drawn)
        shapes.push_back(shapeOf(p, withColour));
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

// The index of the first primitive whose shape starts with `start`; the
// number of primitives when there is none.
std::size_t firstShape(const std::vector<fake::Primitive>& drawn, const std::string& start)
{
    std::size_t i = 0;
    while (i < drawn.size() && shapeOf(drawn[i]).rfind(start, 0) != 0)
        ++i;
    return i;
}

}  // namespace

// ------------------------------------------------------------ creation

TEST_F(TarvTest, CreationPlacesTheKnobAtItsFractionTruncated)
{
    const struct {
        float percent;
        int knob;
        float reported;  // by a press on the knob
    } cases[] = {
        {0.5f, 98, float(75.0 / 151)},  // trunc(151 * 0.5 + 23), a little under 0.5
        {0.0f, 23, 0.0f},
        {1.0f, 174, 1.0f},
        {1.5f, 174, 1.0f},
        {-0.5f, 23, 0.0f},
        {1e30f, 174, 1.0f},            // far past the end: no overflow
        {std::nanf(""), 23, 0.0f},     // no fraction at all: the start
        {float(1.0 / 151), 23, 0.0f},  // 151 * percent falls just short of 1
    };
    for (const auto& c : cases) {
        restart();
        int window = tarvHorizontalSlider(parent, 10, 50, 200, 20, c.percent, recordUpdate);
        EXPECT_EQ(slider(window).length, 200);
        EXPECT_EQ(slider(window).knob, c.knob) << c.percent;
        resize(parentWidth, parentHeight);
        EXPECT_EQ(slider(window).knob, c.knob) << c.percent << " after a layout pass";
        press(window, c.knob, 10);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].value, c.reported) << c.percent;
    }
}

TEST_F(TarvTest, CreationHandsGlutAProperSizeAndRegistersTheFourCallbacks)
{
    std::size_t first = fake::calls().size();
    int window = tarvVerticalSlider(parent, 0, 40, 20, -1, 0.5f, recordUpdate);

    std::vector<fake::Call> created = fake::callsNamed("glutCreateSubWindow");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args, (std::vector<double> {double(parent), 0, 40, 20, 599}));

    std::vector<std::string> registered;
    for (const fake::Call& call : behaviour::callsFrom(first))
        if (call.name.rfind("glut", 0) == 0 && call.name.size() > 4 &&
            call.name.compare(call.name.size() - 4, 4, "Func") == 0) {
            registered.push_back(call.name);
            EXPECT_EQ(call.window, window) << call.name;
        }
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered,
              (std::vector<std::string> {"glutDisplayFunc", "glutMotionFunc", "glutMouseFunc",
                                         "glutPassiveMotionFunc"}));
    const fake::Window& sub = *fake::window(window);
    EXPECT_EQ(sub.display, _tarvDisplay);
    EXPECT_EQ(sub.mouse, _tarvMouse);
    EXPECT_EQ(sub.motion, _tarvMotion);
    EXPECT_EQ(sub.passive, _tarvPassive);

    // A flat picture in the sub-window's own context: no lighting, no depth.
    const fake::GlState& gl = fake::window(window)->gl;
    EXPECT_FALSE(gl.on(GL_LIGHTING));
    EXPECT_FALSE(gl.on(GL_DEPTH_TEST));

    const TARVslider& s = slider(window);
    EXPECT_EQ(s.type, TARV_VERTICAL);
    EXPECT_EQ(s.parent, parent);
    EXPECT_EQ(s.win_x, 0);
    EXPECT_EQ(s.win_y, 40);
    EXPECT_EQ(s.win_w, 20);
    EXPECT_EQ(s.win_h, -1);
    EXPECT_EQ(s.length, 599);
    EXPECT_EQ(s.lit, 0);
    EXPECT_EQ(s.update, recordUpdate);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(fake::window(window)->redisplays, 0);
    EXPECT_EQ(fake::window(parent)->redisplays, 0);
}

TEST_F(TarvTest, CreationLeavesTheParentCurrentOnlyAfterANegativeTrackSize)
{
    const struct {
        int x, y, width, height;
        bool horizontal;
        bool parentCurrent;
    } cases[] = {
        {1, 0, -1, 20, true, true},      {1, 0, 300, 20, true, false},
        {0, 40, 20, -1, false, true},    {0, 40, 20, 300, false, false},
        {-1, 40, 20, 300, false, false},  // a negative position measures nothing
    };
    for (const auto& c : cases) {
        restart();
        int window = c.horizontal
            ? tarvHorizontalSlider(parent, c.x, c.y, c.width, c.height, 0.5f, recordUpdate)
            : tarvVerticalSlider(parent, c.x, c.y, c.width, c.height, 0.5f, recordUpdate);
        EXPECT_EQ(fake::currentWindow(), c.parentCurrent ? parent : window)
            << c.x << " " << c.y << " " << c.width << " " << c.height;
    }
}

TEST_F(TarvTest, NewSlidersGoToTheHeadOfTheList)
{
    int first = create(fullWidth, 0.5f);
    int second = create(fullHeight, 0.5f);
    int third = create(fullWidth, 0.5f);
    ASSERT_NE(_tarvSliders, nullptr);
    EXPECT_EQ(_tarvSliders->window, third);
    EXPECT_EQ(_tarvSliders->next->window, second);
    EXPECT_EQ(_tarvSliders->next->next->window, first);
    EXPECT_EQ(_tarvSliders->next->next->next, nullptr);
}

TEST_F(TarvTest, TheSlidersAreCountedAndFoundInTheOrderTheyWereMade)
{
    EXPECT_EQ(tarvSliderCount(), 0);
    EXPECT_EQ(tarvSlider(0), nullptr);
    const int made[] = {create(fullWidth, 0.5f), create(fullHeight, 0.25f), create(fullWidth, 1.0f)};
    EXPECT_EQ(tarvSliderCount(), 3);
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(tarvSlider(i), nullptr) << i;
        EXPECT_EQ(tarvSlider(i)->window, made[i]) << i;
    }
    EXPECT_EQ(tarvSlider(1)->type, TARV_VERTICAL);
    EXPECT_EQ(tarvSlider(1)->fraction, 0.25);
    for (int outside : {-1, 3, 100})
        EXPECT_EQ(tarvSlider(outside), nullptr) << outside;
}

// --------------------------------------------------------------- layout

TEST_F(TarvTest, LayoutFollowsTheParentsSize)
{
    const struct {
        bool horizontal;
        int x, y, width, height;
        int parentWidth, parentHeight;
        int placedX, placedY, placedWidth, placedHeight;
    } cases[] = {
        {true, 1, 0, -1, 20, 620, 640, 1, 0, 618, 20},        // one column free each side
        {false, 0, 40, 20, -1, 620, 640, 0, 40, 20, 599},     // one row free at the bottom
        {false, -1, 40, 20, -1, 620, 640, 600, 40, 20, 599},  // flush right
        {false, -5, 40, 20, -1, 620, 640, 596, 40, 20, 599},  // four columns free
        {true, 1, -1, -1, 20, 620, 640, 1, 620, 618, 20},     // flush with the bottom
        {true, 1, 0, -1, 20, 300, 200, 1, 0, 298, 20},
        {true, 10, 50, 200, 20, 300, 200, 10, 50, 200, 20},  // fixed size stays
    };
    for (const auto& c : cases) {
        restart();
        int window = c.horizontal
            ? tarvHorizontalSlider(parent, c.x, c.y, c.width, c.height, 0.5f, recordUpdate)
            : tarvVerticalSlider(parent, c.x, c.y, c.width, c.height, 0.5f, recordUpdate);
        resize(c.parentWidth, c.parentHeight);
        const fake::Window& sub = *fake::window(window);
        EXPECT_EQ(sub.x, c.placedX) << c.x << " in " << c.parentWidth;
        EXPECT_EQ(sub.y, c.placedY) << c.y << " in " << c.parentHeight;
        EXPECT_EQ(sub.width, c.placedWidth) << c.width << " in " << c.parentWidth;
        EXPECT_EQ(sub.height, c.placedHeight) << c.height << " in " << c.parentHeight;
        EXPECT_EQ(slider(window).length, c.horizontal ? c.placedWidth : c.placedHeight);
    }
}

TEST_F(TarvTest, LayoutSetsAPixelProjectionAndRedrawsEverySlider)
{
    int window = tarvHorizontalSlider(parent, 1, 0, -1, 20, 0.5f, recordUpdate);
    resize(400, 300);
    EXPECT_EQ(fake::window(window)->gl.viewport, (std::array<int, 4> {0, 0, 398, 20}));
    // GLUT would not redraw a sub-window that it moves or resizes.
    EXPECT_EQ(fake::window(window)->redisplays, 1);
    EXPECT_TRUE(updates.empty());

    // One unit a pixel, from the lower left corner: every point drawn lands
    // on the pixel it names.
    const std::vector<fake::Primitive> drawn = behaviour::framePrimitives(window);
    ASSERT_FALSE(drawn.empty());
    for (const fake::Primitive& p : drawn)
        for (const fake::Vertex& v : p.vertices) {
            const fake::Vec3 at = fake::windowCoordinates(p, v);
            ASSERT_NEAR(at[0], v.object[0], 1e-9) << shapeOf(p);
            ASSERT_NEAR(at[1], v.object[1], 1e-9) << shapeOf(p);
        }
}

// The renderer may size a slider's buffer before GLUT resizes its window;
// the frame after a new size is drawn twice, the second one sure to fit.
TEST_F(TarvTest, TheFrameAfterANewSizeIsDrawnTwice)
{
    int wide = create(fullWidth, 0.5f);
    int tall = create(fullHeight, 0.5f);
    auto swapsOfADisplay = [](int window) {
        fake::clearCalls();
        fake::display(window);
        return fake::callsNamed("glutSwapBuffers").size();
    };
    EXPECT_EQ(swapsOfADisplay(wide), 1u) << "created at its size";
    EXPECT_EQ(swapsOfADisplay(tall), 1u) << "created at its size";

    const struct {
        int width, height;
        std::size_t wideSwaps, tallSwaps;
    } cases[] = {
        {400, 640, 2, 1},  // narrower: only the horizontal track changes
        {400, 640, 1, 1},  // the same size again
        {400, 300, 1, 2},  // shorter
        {700, 700, 2, 2},  // both
    };
    for (const auto& c : cases) {
        resize(c.width, c.height);
        EXPECT_EQ(swapsOfADisplay(wide), c.wideSwaps) << c.width << "x" << c.height;
        EXPECT_EQ(swapsOfADisplay(tall), c.tallSwaps) << c.width << "x" << c.height;
        EXPECT_EQ(swapsOfADisplay(wide), 1u) << "and once after that";
    }

    // Both frames show the new track; a size that comes and goes before the
    // next frame still draws twice.
    resize(500, 700);
    resize(700, 700);
    fake::clearCalls();
    fake::display(wide);
    std::vector<std::string> shown = drawing(fake::calls());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "glRectf 3 3 695 17"), 2);
    EXPECT_EQ(fake::callsNamed("glutSwapBuffers").size(), 2u);
}

TEST_F(TarvTest, LayoutTakesTheNewestFirstAndLeavesTheOldestCurrent)
{
    int first = tarvHorizontalSlider(parent, 1, 0, -1, 20, 0.5f, recordUpdate);
    int second = tarvHorizontalSlider(parent, 1, 20, -1, 20, 0.5f, recordUpdate);
    int third = tarvVerticalSlider(parent, 0, 40, 20, -1, 0.5f, recordUpdate);
    fake::clearCalls();
    resize(500, 400);
    std::vector<int> order;
    for (const fake::Call& call : fake::callsNamed("glutReshapeWindow"))
        order.push_back(call.window);
    EXPECT_EQ(order, (std::vector<int> {third, second, first}));
    EXPECT_EQ(fake::currentWindow(), first);
}

// The layout pass must never move a knob by itself: a knob keeps its pixel
// at an unchanged size, and a size that comes back brings it back.
TEST_F(TarvTest, LayoutPassesAtOneSizeLeaveEveryKnobWhereItIs)
{
    // Every knob position of a 599-pixel track, reached by dragging.
    int window = create(fullHeight, 0.0f);
    ASSERT_EQ(slider(window).length, 599);
    press(window, 10, glutY(window, 23));
    for (int knob = 24; knob <= 573; ++knob) {
        fake::motion(window, 10, glutY(window, knob));
        ASSERT_EQ(slider(window).knob, knob);
        for (int pass = 0; pass < 3; ++pass)
            resize(parentWidth, parentHeight);
        ASSERT_EQ(slider(window).knob, knob) << "walked from " << knob;
    }

    // The knob 24 on a 200-pixel track, and a hundred passes on 599.
    restart();
    int small = tarvHorizontalSlider(parent, 10, 50, 200, 20, 0.0f, recordUpdate);
    resize(parentWidth, parentHeight);
    press(small, 23, 10);
    fake::motion(small, 24, 10);
    ASSERT_EQ(slider(small).knob, 24);
    resize(parentWidth, parentHeight);
    EXPECT_EQ(slider(small).knob, 24);

    const float percents[] = {0.499f, 0.25f, 0.7f, 0.5f, 1.0f / 3};
    for (float percent : percents) {
        restart();
        int tall = create(fullHeight, percent);
        int knob = slider(tall).knob;
        for (int pass = 0; pass < 100; ++pass)
            resize(parentWidth, parentHeight);
        EXPECT_EQ(slider(tall).knob, knob) << percent;
    }
}

TEST_F(TarvTest, ASizeThatComesBackBringsEveryKnobBack)
{
    const float percents[] = {0.0f, 0.499f, 0.5f, 0.9f, 1.0f};
    for (float percent : percents) {
        restart();
        int wide = create(fullWidth, percent);
        int tall = create(fullHeight, percent);
        int wideKnob = slider(wide).knob, tallKnob = slider(tall).knob;
        // The user drags the window's corner to and fro.
        for (int i = 0; i < 60; ++i) {
            int size = 589 + (i * 7) % 30;
            resize(size + 2, size + 41);
        }
        resize(parentWidth, parentHeight);
        EXPECT_EQ(slider(wide).knob, wideKnob) << percent;
        EXPECT_EQ(slider(tall).knob, tallKnob) << percent;
    }

    // A knob the user placed, through sizes its fraction cannot hit exactly.
    restart();
    int window = create(fullWidth, 0.5f);
    press(window, 307, 10);
    fake::motion(window, 307 - 17, 10);
    release(window, 290, 10);
    ASSERT_EQ(slider(window).knob, 290);
    const int sizes[] = {500, 377, 1000, 96, 619, 2000};
    for (int size : sizes)
        resize(size, parentHeight);
    resize(parentWidth, parentHeight);
    EXPECT_EQ(slider(window).knob, 290);
}

TEST_F(TarvTest, TheEndsSurviveAnyNumberOfPasses)
{
    const float ends[] = {0.0f, 1.0f};
    for (float end : ends) {
        restart();
        int window = create(fullWidth, end);
        for (int pass = 0; pass < 200; ++pass) {
            resize(300 + (pass * 37) % 900, parentHeight);
            const TARVslider& s = slider(window);
            ASSERT_EQ(s.knob, end == 0 ? 23 : s.length - 26) << "pass " << pass;
        }
    }
}

// halvex's sliders in a window shrunk past their offsets: X refuses a size of
// zero and makes a negative one huge, and a track of 49 pixels or less has
// no travel to divide by.
TEST_F(TarvTest, ATinyWindowGivesGlutNoSizeUnderAPixelAndTheKnobsComeBack)
{
    int sliders[] = {
        tarvHorizontalSlider(parent, 1, 0, -1, 20, 0.5f, recordUpdate),
        tarvHorizontalSlider(parent, 1, 20, -1, 20, 0.3f, recordUpdate),
        tarvVerticalSlider(parent, 0, 40, 20, -1, 0.7f, recordUpdate),
        tarvVerticalSlider(parent, 20, 40, 20, -1, 1.0f, recordUpdate),
    };
    resize(parentWidth, parentHeight);
    int knobs[4];
    for (int i = 0; i < 4; ++i)
        knobs[i] = slider(sliders[i]).knob;

    const int sizes[][2] = {{100, 90}, {51, 50}, {49, 89}, {40, 40}, {20, 41}, {2, 2}, {1, 1}};
    for (const auto& size : sizes) {
        fake::clearCalls();
        resize(size[0], size[1]);
        for (const fake::Call& call : fake::callsNamed("glutReshapeWindow")) {
            EXPECT_GE(call.args[0], 1) << size[0] << "x" << size[1];
            EXPECT_GE(call.args[1], 1) << size[0] << "x" << size[1];
        }
        for (const fake::Call& call : fake::callsNamed("glViewport")) {
            EXPECT_GE(call.args[2], 1);
            EXPECT_GE(call.args[3], 1);
        }
        for (int window : sliders) {
            const TARVslider& s = slider(window);
            EXPECT_GE(s.length, 1);
            if (s.length > 49) {
                EXPECT_GE(s.knob, 23);
                EXPECT_LE(s.knob, s.length - 26);
            } else {
                EXPECT_EQ(s.knob, 23) << "a track with no travel parks its knob";
            }
        }
    }

    resize(parentWidth, parentHeight);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slider(sliders[i]).knob, knobs[i]) << "slider " << i;
    EXPECT_TRUE(updates.empty());
}

TEST_F(TarvTest, AShortTrackReportsItsFractionAndNeverNaN)
{
    int window = create(fullWidth, 0.3f);
    int knob = slider(window).knob;
    const int widths[] = {51, 50, 49, 45, 30, 2, 1};  // tracks of 49 pixels down to none
    for (int width : widths) {
        resize(width, parentHeight);
        updates.clear();
        int length = slider(window).length;
        press(window, 0, 10);  // before the knob
        fake::advance(600);    // a repeat
        fake::motion(window, 2, 10);
        release(window, 2, 10);
        press(window, length - 1, 10);  // after it, if there is room
        fake::advance(600);
        release(window, 1, 10);
        press(window, 23, 10);  // on it, and a drag
        fake::motion(window, length / 2, 10);
        fake::motion(window, length - 1, 10);
        release(window, length - 1, 10);
        ASSERT_FALSE(updates.empty());
        for (const Update& u : updates)
            EXPECT_TRUE(finiteFraction(u.value)) << u.value << " on a track of " << length;
        if (length <= 49) {
            for (const Update& u : updates)
                EXPECT_EQ(u.value, 0.3f) << "on a track of " << length;
            EXPECT_EQ(slider(window).knob, 23);
        }
        fake::display(window);  // draws without trouble
    }
    resize(parentWidth, parentHeight);
    EXPECT_EQ(slider(window).knob, knob);

    // Held in a groove with no travel, the repeat does not run on.
    resize(48, parentHeight);
    updates.clear();
    press(window, 45, 10);
    fake::advance(2000);
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_TRUE(fake::pendingTimers().empty());
}

// ---------------------------------------------------------------- lookup

TEST_F(TarvTest, ACallbackWithNoSliderSaysSoAndDoesNothing)
{
    int window = create(fullWidth, 0.5f);
    void (*const callbacks[])() = {
        [] { _tarvDisplay(); },
        [] { _tarvMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10); },
        [] { _tarvMouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 10); },
        [] { _tarvPassive(300, 10); },
    };
    for (auto callback : callbacks) {
        glutSetWindow(parent);  // a window without a record
        std::size_t first = fake::calls().size();
        EXPECT_EQ(behaviour::printedBy(callback), "tarv: _tarvCurrentSlider() failed!\n");
        std::vector<std::string> made;
        for (const fake::Call& call : behaviour::callsFrom(first))
            if (call.name != "glutGetWindow")
                made.push_back(call.name);
        EXPECT_TRUE(made.empty()) << made[0];
    }
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(fake::pendingTimers().empty());
    EXPECT_EQ(slider(window).lit, 0);
    EXPECT_EQ(_tarvHit, nullptr);
}

// --------------------------------------------------------------- drawing

TEST_F(TarvTest, EmbossColoursFollowTheBevelTable)
{
    const double third = 1.0 / 15, twoThirds = 2.0 / 15;
    const struct {
        int raised, lit;
        double colours[7][2];  // red, green: bottom-right x3, top-left x3, face
    } cases[] = {
        {1,
         0,
         {{0.275, 0.2},
          {0.275 + third, 0.2 + third},
          {0.275 + twoThirds, 0.2 + twoThirds},
          {0.875, 0.8},
          {0.875 - third, 0.8 - third},
          {0.875 - twoThirds, 0.8 - twoThirds},
          {0.575, 0.5}}},
        {1,
         1,
         {{0.425, 0.35},
          {0.425 + third, 0.35 + third},
          {0.425 + twoThirds, 0.35 + twoThirds},
          {0.875, 0.8},
          {0.875 - third, 0.8 - third},
          {0.875 - twoThirds, 0.8 - twoThirds},
          {0.725, 0.65}}},
        {0,
         0,
         {{0.875, 0.8},
          {0.875 - third, 0.8 - third},
          {0.875 - twoThirds, 0.8 - twoThirds},
          {0.275, 0.2},
          {0.275 + third, 0.2 + third},
          {0.275 + twoThirds, 0.2 + twoThirds},
          {0.475, 0.3}}},
    };
    for (const auto& c : cases) {
        glutSetWindow(parent);
        const std::vector<fake::Primitive> drawn =
            behaviour::primitivesDuring([&] { _tarvEmboss(c.raised, c.lit, 0, 0, 100, 20); });
        ASSERT_EQ(drawn.size(), 7u);
        for (const fake::Primitive& p : drawn) {
            // Which piece of the box it is: bevel step i of the bottom-right
            // edges starts at (i + 1, i), of the top-left ones at (i, i).
            const fake::Vec4& start = p.vertices.at(0).object;
            const int step = int(start[1]);
            const int piece = p.by == "glRectf" ? 6 : start[0] == start[1] ? 3 + step : step;
            const fake::Vec4& colour = p.vertices[0].color;
            SCOPED_TRACE(shapeOf(p));
            EXPECT_NEAR(colour[0], c.colours[piece][0], 1e-6) << c.raised << c.lit;
            EXPECT_NEAR(colour[1], c.colours[piece][1], 1e-6) << c.raised << c.lit;
            EXPECT_EQ(colour[2], colour[1]) << "blue equals green";
        }
    }
}

TEST_F(TarvTest, EmbossDrawsThreeBevelStripsEachWayAndAFace)
{
    glutSetWindow(parent);
    const std::vector<fake::Primitive> drawn =
        behaviour::primitivesDuring([] { _tarvEmboss(1, 0, 10, 3, 43, 14); });
    std::vector<std::string> want = {
        "strip 11,3 52,3 52,17",  "strip 12,4 51,4 51,16",  "strip 13,5 50,5 50,15",
        "strip 10,3 10,16 52,16", "strip 11,4 11,15 51,15", "strip 12,5 12,14 50,14",
        "rect 13,6 50,6 50,14 13,14",
    };
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shapesOf(drawn, false), want);
}

// A 20-pixel-high slider with its knob at 307: the knob box from 287 (43
// long) between 3 and 16, its face from 290 to 327 and 6 to 14, and the
// grip's lines from 5 to 15, light right of dark, drawn over the face.
TEST_F(TarvTest, DisplayDrawsTheGrooveTheKnobAndItsGrip)
{
    int window = create(fullWidth, 0.5f);
    ASSERT_EQ(slider(window).knob, 307);
    fake::clearCalls();
    fake::display(window);
    const std::vector<fake::Primitive>& drawn = fake::primitives();
    ASSERT_FALSE(fake::calls().empty());
    EXPECT_EQ(fake::calls().back().name, "glutSwapBuffers");
    const std::size_t clear = behaviour::indexOf(fake::calls(), "glClear");
    EXPECT_LT(clear, behaviour::indexOf(fake::calls(), "glBegin")) << "cleared before the drawing";
    EXPECT_EQ(fake::calls().at(clear).args, std::vector<double> {GL_COLOR_BUFFER_BIT});

    const std::vector<std::string> shapes = shapesOf(drawn);
    auto has = [&shapes](const std::string& shape) {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    };
    EXPECT_TRUE(has("rect 3,3 615,3 615,17 3,17 in 0.4750 0.3000 0.3000")) << "the groove's face";
    EXPECT_TRUE(has("rect 290,6 327,6 327,14 290,14 in 0.5750 0.5000 0.5000")) << "the knob's face";
    EXPECT_TRUE(has("lines 305,5 305,15 308,5 308,15 311,5 311,15 in 0.9750 0.9000 0.9000"));
    EXPECT_TRUE(has("lines 304,5 304,15 307,5 307,15 310,5 310,15 in 0.1750 0.1000 0.1000"));
    // The knob box's outermost strips: along y 3 at the bottom, 16 at the top.
    EXPECT_TRUE(has("strip 288,3 329,3 329,17 in 0.2750 0.2000 0.2000"));
    EXPECT_TRUE(has("strip 287,3 287,16 329,16 in 0.8750 0.8000 0.8000"));
    EXPECT_EQ(drawn.size(), 2u * 7 + 2) << "two bevelled boxes and the grip";

    // What lies on top: the knob over the groove, the grip over the knob.
    const std::size_t grooveFace = firstShape(drawn, "rect 3,3");
    const std::size_t knobFace = firstShape(drawn, "rect 290,6");
    EXPECT_LT(grooveFace, firstShape(drawn, "strip 288,3"));
    EXPECT_LT(grooveFace, knobFace);
    EXPECT_LT(knobFace, firstShape(drawn, "lines 305,5"));
    EXPECT_LT(knobFace, firstShape(drawn, "lines 304,5"));
    for (const fake::Primitive& p : drawn)
        EXPECT_EQ(p.window, window);
}

TEST_F(TarvTest, AVerticalKnobHasItsGripAcrossTheTrackLightBelowDark)
{
    int window = create(fullHeight, 0.5f);
    ASSERT_EQ(slider(window).knob, 298);
    fake::clearCalls();
    fake::display(window);
    const std::vector<fake::Primitive>& drawn = fake::primitives();
    const std::vector<std::string> shapes = shapesOf(drawn);
    auto has = [&shapes](const std::string& shape) {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    };
    EXPECT_TRUE(has("rect 3,3 17,3 17,596 3,596 in 0.4750 0.3000 0.3000")) << "the groove's face";
    EXPECT_TRUE(has("rect 6,281 14,281 14,318 6,318 in 0.5750 0.5000 0.5000")) << "the knob's face";
    EXPECT_TRUE(has("lines 5,296 15,296 5,299 15,299 5,302 15,302 in 0.1750 0.1000 0.1000"));
    EXPECT_TRUE(has("lines 5,295 15,295 5,298 15,298 5,301 15,301 in 0.9750 0.9000 0.9000"));
    const std::size_t knobFace = firstShape(drawn, "rect 6,281");
    EXPECT_LT(firstShape(drawn, "rect 3,3"), knobFace);
    EXPECT_LT(knobFace, firstShape(drawn, "lines 5,296"));
    EXPECT_LT(knobFace, firstShape(drawn, "lines 5,295"));
}

// Lit, the knob's bottom and right bevels and its face are 0.15 brighter;
// nothing else changes.
TEST_F(TarvTest, HoveringBrightensOnlyTheKnobsBottomRightAndFace)
{
    int window = create(fullWidth, 0.5f);
    const std::vector<std::string> plain = shapesOf(behaviour::framePrimitives(window));
    slider(window).lit = 1;
    const std::vector<std::string> lit = shapesOf(behaviour::framePrimitives(window));
    std::vector<std::string> onlyPlain, onlyLit;
    std::set_difference(plain.begin(), plain.end(), lit.begin(), lit.end(),
                        std::back_inserter(onlyPlain));
    std::set_difference(lit.begin(), lit.end(), plain.begin(), plain.end(),
                        std::back_inserter(onlyLit));
    EXPECT_EQ(onlyPlain, (std::vector<std::string> {
                             "rect 290,6 327,6 327,14 290,14 in 0.5750 0.5000 0.5000",
                             "strip 288,3 329,3 329,17 in 0.2750 0.2000 0.2000",
                             "strip 289,4 328,4 328,16 in 0.3417 0.2667 0.2667",
                             "strip 290,5 327,5 327,15 in 0.4083 0.3333 0.3333",
                         }));
    EXPECT_EQ(onlyLit, (std::vector<std::string> {
                           "rect 290,6 327,6 327,14 290,14 in 0.7250 0.6500 0.6500",
                           "strip 288,3 329,3 329,17 in 0.4250 0.3500 0.3500",
                           "strip 289,4 328,4 328,16 in 0.4917 0.4167 0.4167",
                           "strip 290,5 327,5 327,15 in 0.5583 0.4833 0.4833",
                       }));
}

// ------------------------------------------------------ pressing, paging

TEST_F(TarvTest, APressNearTheKnobGrabsItAndOneFurtherPages)
{
    const struct {
        int offset;  // from the knob, along the track
        int knob;    // after the press
        bool grabbed;
    } cases[] = {
        {0, 307, true},    {19, 307, true},   {-19, 307, true},
        {20, 331, false},  // still drawn as knob, yet a page
        {-20, 282, false}, {200, 331, false}, {-200, 282, false},
    };
    for (const auto& c : cases) {
        restart();
        int window = create(fullWidth, 0.5f);
        fake::display(window);
        press(window, 307 + c.offset, 10);
        EXPECT_EQ(slider(window).knob, c.knob) << c.offset;
        EXPECT_EQ(_tarvHit == &slider(window), c.grabbed) << c.offset;
        ASSERT_EQ(updates.size(), 1u) << c.offset;
        EXPECT_EQ(updates[0].value, fraction(c.knob, 618));
        EXPECT_EQ(updates[0].window, window) << "the slider is current";
        EXPECT_EQ(fake::window(window)->redisplays, 1);
        std::vector<fake::Timer> timers = fake::pendingTimers();
        if (c.grabbed) {
            EXPECT_TRUE(timers.empty()) << c.offset;
        } else {
            ASSERT_EQ(timers.size(), 1u) << c.offset;
            EXPECT_EQ(timers[0].due, 500);
            EXPECT_EQ(timers[0].value, window);
        }
    }
}

TEST_F(TarvTest, APageIsTheTrackOverTwentyFiveTruncatedAfterTheStep)
{
    const struct {
        int pressX;
        int knob;
    } cases[] = {{100, 275}, {500, 324}};  // 300 -+ 24.72
    for (const auto& c : cases) {
        restart();
        int window = create(fullWidth, 0.5f);
        press(window, 307, 10);
        fake::motion(window, 300, 10);
        release(window, 300, 10);
        ASSERT_EQ(slider(window).knob, 300);
        press(window, c.pressX, 10);
        EXPECT_EQ(slider(window).knob, c.knob) << c.pressX;
    }
}

TEST_F(TarvTest, AHeldPressPagesToTheEndAndTheNextTickStops)
{
    int window = create(fullWidth, 0.0f);
    press(window, 600, 10);
    fake::advance(2000);

    // The press, then a page 500 ms later and every 20 ms after it; knob 23
    // + 24 per page reaches the end, 592, on the 24th page.
    ASSERT_EQ(updates.size(), 24u);
    EXPECT_EQ(updates[0].time, 0);
    for (std::size_t i = 1; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].time, long(500 + 20 * (i - 1))) << "page " << i;
        EXPECT_EQ(updates[i].window, window);
    }
    EXPECT_EQ(updates[22].value, fraction(575, 618));
    EXPECT_EQ(updates[23].value, 1.0f);
    EXPECT_EQ(slider(window).knob, 592);
    EXPECT_TRUE(fake::pendingTimers().empty());
    EXPECT_EQ(fake::callsNamed("glutTimerFunc").size(), 24u) << "the tick at 960 arms none";
}

TEST_F(TarvTest, ARepeatRunsPastThePointerTowardTheStart)
{
    int window = create(fullWidth, 1.0f);
    press(window, 500, 10);  // left of the knob at 592
    fake::advance(3000);
    EXPECT_EQ(slider(window).knob, 23);
    EXPECT_EQ(updates.back().value, 0.0f);
    EXPECT_TRUE(fake::pendingTimers().empty());
}

TEST_F(TarvTest, AReleaseBeforeTheFirstTickLeavesOnePage)
{
    const int releaseAt[] = {0, 100, 499};
    for (int ms : releaseAt) {
        restart();
        int window = create(fullWidth, 0.0f);
        press(window, 600, 10);
        fake::advance(ms);
        release(window, 600, 10);
        fake::advance(2000);
        EXPECT_EQ(slider(window).knob, 47) << ms;
        EXPECT_EQ(updates.size(), 1u) << ms;
        EXPECT_TRUE(fake::pendingTimers().empty()) << ms;
    }
}

// The update times of the slider whose sub-window is window.
std::vector<long> updateTimes(int window)
{
    std::vector<long> times;
    for (const Update& u : updates)
        if (u.window == window)
            times.push_back(u.time);
    return times;
}

TEST_F(TarvTest, AClickOnOneSliderThenAHoldOnAnotherPagesOnlyTheHeldOne)
{
    int a = tarvHorizontalSlider(parent, 1, 0, -1, 20, 0.0f, recordUpdate);
    int b = tarvHorizontalSlider(parent, 1, 20, -1, 20, 0.0f, recordUpdate);
    resize(parentWidth, parentHeight);
    press(a, 600, 10);
    release(a, 600, 10);
    fake::advance(200);
    press(b, 600, 10);  // held: A's pending tick now finds a button down
    fake::advance(3000);

    EXPECT_EQ(updateTimes(a), (std::vector<long> {0})) << "the click's one page";
    EXPECT_EQ(slider(a).knob, 47);
    std::vector<long> times = updateTimes(b);
    ASSERT_EQ(times.size(), 24u);
    EXPECT_EQ(times[0], 200);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i], long(700 + 20 * (i - 1))) << "page " << i;
    EXPECT_EQ(slider(b).knob, 592);
    EXPECT_TRUE(fake::pendingTimers().empty());
}

TEST_F(TarvTest, AClickThenAHoldInTheSameGroovePagesAsOneChain)
{
    int window = create(fullWidth, 0.0f);
    press(window, 600, 10);
    release(window, 600, 10);
    fake::advance(100);
    press(window, 600, 10);
    fake::advance(3000);

    // Knob 23, 47 after the click, 71 after the press, then 24 a page to
    // 575 and the end, 592: 22 pages, the first 500 ms after the hold.
    std::vector<long> times = updateTimes(window);
    ASSERT_EQ(times.size(), 24u);
    EXPECT_EQ(times[0], 0);
    EXPECT_EQ(times[1], 100);
    for (std::size_t i = 2; i < times.size(); ++i)
        EXPECT_EQ(times[i], long(600 + 20 * (i - 2))) << "page " << i - 1;
    EXPECT_EQ(updates[2].value, fraction(95, 618));
    EXPECT_EQ(updates.back().value, 1.0f);
    EXPECT_TRUE(fake::pendingTimers().empty());
}

TEST_F(TarvTest, AReleaseEndsTheChainAtItsNextTickWithoutAPage)
{
    const struct {
        bool again;  // pressed in the same groove again after the release
        int knob;    // once the chain is over
        std::size_t updates;
    } cases[] = {
        {false, 23 + 24 * 3, 3},  // the press and the ticks at 500 and 520
        {true, 592, 24},          // a new chain of its own, 500 ms after it
    };
    for (const auto& c : cases) {
        restart();
        int window = create(fullWidth, 0.0f);
        press(window, 600, 10);
        fake::advance(530);
        release(window, 600, 10);
        if (c.again) {
            fake::advance(5);
            press(window, 600, 10);
        }
        fake::advance(10);  // the tick at 540 ends the released chain
        EXPECT_EQ(updates.size(), 3u + c.again) << c.again;
        fake::advance(3000);
        EXPECT_EQ(slider(window).knob, c.knob) << c.again;
        ASSERT_EQ(updates.size(), c.updates) << c.again;
        if (c.again) {
            EXPECT_EQ(updates[4].time, 1035);
        }
        EXPECT_TRUE(fake::pendingTimers().empty()) << c.again;
    }
}

TEST_F(TarvTest, AChainGoesOnAtItsRateThroughAResizeOfItsWindow)
{
    int window = create(fullWidth, 0.0f);
    press(window, 600, 10);
    fake::advance(560);  // pages at 500, 520, 540 and 560
    ASSERT_EQ(slider(window).knob, 47 + 24 * 4);
    resize(320, parentHeight);  // a track of 318: 12.72 a page
    ASSERT_EQ(slider(window).length, 318);
    int knob = slider(window).knob;
    fake::advance(3000);

    ASSERT_GT(updates.size(), 6u);
    for (std::size_t i = 2; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].time, updates[i - 1].time + 20) << "page " << i;
        EXPECT_GT(updates[i].value, updates[i - 1].value) << "page " << i;
    }
    EXPECT_EQ(updates[5].value, fraction(knob + 12, 318)) << "the new track's page";
    EXPECT_EQ(slider(window).knob, 292);
    EXPECT_EQ(updates.back().value, 1.0f);
    EXPECT_TRUE(fake::pendingTimers().empty());
}

TEST_F(TarvTest, EveryButtonActsAlike)
{
    const int buttons[] = {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON};
    for (int button : buttons) {
        restart();
        int window = create(fullWidth, 0.5f);
        press(window, 500, 10, button);
        fake::advance(520);
        release(window, 500, 10, button);
        fake::advance(1000);
        EXPECT_EQ(slider(window).knob, 307 + 24 * 3) << button;
        EXPECT_EQ(updates.size(), 3u) << button;
        press(window, slider(window).knob, 10, button);
        fake::motion(window, slider(window).knob - 30, 10);
        EXPECT_EQ(slider(window).knob, 307 + 24 * 3 - 30) << button;
    }
}

TEST_F(TarvTest, APressOnAVerticalSliderCountsFromTheBottom)
{
    const struct {
        int position;  // bottom-up along the track
        int knob;
    } cases[] = {{298, 298}, {317, 298}, {318, 321}, {278, 274}, {10, 274}};
    for (const auto& c : cases) {
        restart();
        int window = create(fullHeight, 0.5f);
        ASSERT_EQ(slider(window).knob, 298);
        press(window, 10, glutY(window, c.position));
        EXPECT_EQ(slider(window).knob, c.knob) << c.position;
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].value, fraction(c.knob, 599));
        EXPECT_EQ(updates[0].window, window);
    }
}

// --------------------------------------------------------------- dragging

TEST_F(TarvTest, ADragMovesTheKnobByThePointersDisplacement)
{
    int window = create(fullWidth, 0.5f);
    press(window, 300, 10);  // 7 left of the knob's centre
    updates.clear();
    const struct {
        int x;
        int knob;
    } steps[] = {
        {310, 317}, {305, 312}, {611, 592},  // past the end: clamped while the pointer goes on
        {601, 582},                          // and back: the knob follows at once
        {700, 582},                          // outside the band: not followed
        {591, 572},                          // back in: moves by the displacement from 601
        {3, 572},                            // on the band's edge: not followed
        {-40, 572}, {4, 23},                 // in again: 587 to the left, clamped
    };
    for (const auto& step : steps) {
        fake::motion(window, step.x, 42);  // the position across is ignored
        EXPECT_EQ(slider(window).knob, step.knob) << step.x;
    }
    ASSERT_EQ(updates.size(), std::size(steps)) << "one update per motion event";
    for (const Update& u : updates)
        EXPECT_EQ(u.window, parent) << "the parent is current during a drag";
    EXPECT_EQ(updates.back().value, 0.0f);
}

TEST_F(TarvTest, AVerticalDragFollowsTheBottomUpPointer)
{
    int window = create(fullHeight, 0.5f);
    press(window, 10, glutY(window, 298));
    fake::motion(window, 10, glutY(window, 318));
    EXPECT_EQ(slider(window).knob, 318);
    fake::motion(window, 10, glutY(window, 288));
    EXPECT_EQ(slider(window).knob, 288);
}

TEST_F(TarvTest, OnlyAGrabbedKnobFollowsMotion)
{
    int window = create(fullWidth, 0.5f);
    fake::motion(window, 400, 10);  // no press at all
    press(window, 500, 10);         // a page, not a grab
    release(window, 500, 10);
    updates.clear();
    fake::motion(window, 400, 10);
    EXPECT_EQ(slider(window).knob, 331);
    EXPECT_TRUE(updates.empty());

    press(window, 331, 10);  // grabbed, then released: the drag is over
    release(window, 331, 10);
    updates.clear();
    fake::motion(window, 300, 10);
    EXPECT_EQ(slider(window).knob, 331);
    EXPECT_TRUE(updates.empty());
}

// ---------------------------------------------------------------- hovering

TEST_F(TarvTest, HoveringLightsTheKnobAndAReleaseClearsItWithoutARedraw)
{
    int window = create(fullWidth, 0.5f);
    fake::display(window);
    const struct {
        int x;
        int lit;
    } moves[] = {{307, 1}, {326, 1}, {327, 0}, {100, 0}, {288, 1}};
    for (const auto& move : moves) {
        fake::passive(window, move.x, 10);
        EXPECT_EQ(slider(window).lit, move.lit) << move.x;
        EXPECT_EQ(fake::window(window)->redisplays, 1) << "every passive event redraws";
        fake::display(window);
    }
    press(window, 307, 10);
    fake::display(window);
    release(window, 307, 10);
    EXPECT_EQ(slider(window).lit, 0);
    EXPECT_EQ(fake::window(window)->redisplays, 0);
    fake::passive(window, 307, 10);
    EXPECT_EQ(slider(window).lit, 1);
    EXPECT_EQ(fake::window(window)->redisplays, 1);
    EXPECT_TRUE(updates.size() == 1u) << "hovering and releasing call no update";
}

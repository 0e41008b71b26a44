// halvex and corvik on a private X server: real keys and pointer events
// through XTest, their output on a pty, their window's pixels.
#include "harness.h"
#include "lightingExpected.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace e2e;

namespace {

using Demo = ExpectedProgram;

const std::vector<Demo> demos = programsOf("lighting");
// A scene unchanged this long has stopped: the programs redraw every 20 ms,
// so it spans 25 ticks.
const int stillMs = 500;

// ------------------------------------------------------ expected colours

const Rgb white {255, 255, 255};
const Rgb blue {0, 0, 255};
const Rgb red {255, 0, 0};

// What it prints when its window first gets its size.
std::string firstReshape(const Demo& demo)
{
    return "We got a \"reshape(" + std::to_string(demo.width) + ", " + std::to_string(demo.height) +
        ")\" event\n";
}

// -------------------------------------------------------------- fixture

const Demo& demoOf(const Demo& demo)
{
    return demo;
}
template <typename Case>
const Demo& demoOf(const std::tuple<Demo, Case>& param)
{
    return std::get<0>(param);
}

// One program on its own server, started and shown. Param is the program, or
// the program with a case of a table.
template <typename Param>
class Started : public testing::TestWithParam<Param> {
protected:
    XServer server;
    Program program {server, demoOf(this->GetParam()).path};
    ::Window main = 0;
    Rect frame;  // the main window, in root coordinates
    const int band = demoOf(this->GetParam()).band;  // the slider bands along the left and top edges

    void SetUp() override
    {
        main = program.waitForWindow(demoOf(this->GetParam()).title);
        ASSERT_NE(main, 0ul) << program.output();
        frame = server.geometry(main);
        ASSERT_TRUE(program.waitForOutput(firstReshape(demoOf(this->GetParam()))))
            << program.output();
    }

    // The sliders' windows, in the order the program created them: X lists
    // children bottom to top, and each new sub-window goes on top.
    std::vector<::Window> sliderWindows() { return server.children(main); }

    Rect slider(int k) { return server.geometry(sliderWindows().at(k)); }

    // The middle of the scene's viewport, in root coordinates.
    int sceneX() { return frame.x + band + (frame.width - band) / 2; }
    int sceneY() { return frame.y + band + (frame.height - band) / 2; }
    Rect scene()
    {
        return Rect {frame.x + band, frame.y + band, frame.width - band, frame.height - band};
    }

    // Keys go to the window under the pointer.
    void typeOverScene(const std::string& keys)
    {
        server.movePointer(sceneX(), sceneY());
        for (char key : keys)
            server.type(std::string(1, key));
    }

    // A root position for a point of a slider, counted from its left edge and
    // from its bottom edge as the toolkit draws it.
    int atX(Rect s, int x) { return s.x + x; }
    int atY(Rect s, int y) { return s.y + s.height - 1 - y; }
    Rgb sliderPixel(Rect s, int x, int y) { return server.pixel(atX(s, x), atY(s, y)); }

    bool waitForPixel(int x, int y, Rgb colour, int tolerance = 2)
    {
        return waitUntil([&] { return near(server.pixel(x, y), colour, tolerance); });
    }

    // Flattens the wave (40 steps of A bring amp from 0.4 to 0) and hides the
    // marker sphere behind the mesh, so the scene's middle shows the mesh alone.
    void flattenTheWave()
    {
        typeOverScene(std::string(40, 'A') + "ZZ");
        ASSERT_TRUE(waitUntil([&] {
            return kit::count(program.output(), "The amplitude = ") == 40;
        })) << program.output();
        EXPECT_NE(program.output().find("The amplitude = -0.000000\n"), std::string::npos);
    }

    // Holds a button on a slider until its knob shows at the far end.
    void holdUntilTheEnd(Rect s, int pressX, int pressY, int endX, int endY)
    {
        server.movePointer(atX(s, pressX), atY(s, pressY));
        server.press();
        bool reached = waitUntil([&] {
            Rgb c = sliderPixel(s, endX, endY);
            return near(c, knobFace) || near(c, litKnobFace);
        });
        server.release();
        ASSERT_TRUE(reached) << "the knob did not reach the end";
    }
};

using Lighting = Started<Demo>;

// --------------------------------------------------------------- start

TEST_P(Lighting, OpensItsWindowPrintsItsHelpAndTheFirstReshape)
{
    EXPECT_EQ(frame, (Rect {150, 150, GetParam().width, GetParam().height}));
    const std::string help = GetParam().help;
    EXPECT_EQ(program.output().substr(0, help.size()), help);
    EXPECT_EQ(program.output().substr(help.size()), firstReshape(GetParam()));
}

TEST_P(Lighting, PrintsTheLightAndTheMarkerPoint)
{
    typeOverScene("e");
    EXPECT_TRUE(program.waitForOutput(startLight)) << program.output();
    typeOverScene("xxyZc");
    EXPECT_TRUE(
        program.waitForOutput("centerX = 0.100000, centerY = 0.050000, centerZ = -0.050000\n"))
        << program.output();
    typeOverScene("E");
    EXPECT_TRUE(waitUntil([&] { return kit::count(program.output(), startLight) == 2; }))
        << program.output();
}

TEST_P(Lighting, EndsWithStatusZeroOnEscapeAndPrintsNothing)
{
    std::string before = program.output();
    server.movePointer(sceneX(), sceneY());
    server.type("Escape");
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.output(), before);
}

// --------------------------------------------------------------- scene

TEST_P(Lighting, ShowsOnlyTheBlueMarkerWhileTheLightIsOff)
{
    // The marker moved towards the camera, in front of every crest of the wave.
    typeOverScene("lzzzzzzzzzz");
    Rect area = scene();
    int blues = 0, strays = 0;
    bool shown = waitUntil([&] {
        blues = strays = 0;
        std::vector<Rgb> pixels = server.pixels(area);
        for (int k = 0; k < int(pixels.size()); k++) {
            int x = area.x + k % area.width, y = area.y + k / area.width;
            bool middle = std::abs(x - sceneX()) <= 12 && std::abs(y - sceneY()) <= 12;
            if (near(pixels[k], white))
                continue;
            if (near(pixels[k], blue) && middle)
                blues++;
            else
                strays++;
        }
        return blues > 20 && strays == 0;
    });
    EXPECT_TRUE(shown) << blues << " blue pixels at the middle, " << strays << " others";
}

TEST_P(Lighting, ShowsTheMeshAsRedLinesInWireframeWhileTheLightIsOff)
{
    typeOverScene("lP");
    ASSERT_TRUE(program.waitForOutput("Draw wireframe.\n"));
    Rect area = scene();
    int reds = 0, strays = 0;
    bool shown = waitUntil([&] {
        reds = strays = 0;
        for (Rgb c : server.pixels(area)) {
            if (near(c, red))
                reds++;
            else if (!near(c, white) && !near(c, blue))
                strays++;
        }
        return reds > 5000 && strays == 0;
    });
    EXPECT_TRUE(shown) << reds << " red pixels, " << strays << " of other colours";

    typeOverScene("p");
    EXPECT_TRUE(program.waitForOutput("Fill in polygons.\n"));
    EXPECT_TRUE(waitUntil([&] {
        std::vector<Rgb> pixels = server.pixels(area);
        return std::none_of(pixels.begin(), pixels.end(), [](Rgb c) { return near(c, red); });
    })) << "the fill did not come back";
}

TEST_P(Lighting, LightsTheFlatMeshWithTheGoldFrontMaterial)
{
    flattenTheWave();
    EXPECT_TRUE(waitForPixel(sceneX(), sceneY(), goldFacingTheCamera, 3))
        << "expected " << goldFacingTheCamera << ", saw " << server.pixel(sceneX(), sceneY());
}

// ------------------------------------------------------------- sliders

// At the start the horizontal tracks are 618 pixels long with the knob at
// 307, the vertical ones 599 with the knob at 298 (from the bottom).
const int horizontalKnob = 307;
const int verticalKnob = 298;

TEST_P(Lighting, DrawsItsFourSlidersInTheBands)
{
    ASSERT_EQ(sliderWindows().size(), 4u);
    const Rect placed[] = {{1, 0, 618, 20}, {1, 20, 618, 20}, {0, 40, 20, 599}, {20, 40, 20, 599}};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE("slider " + std::to_string(k + 1));
        Rect s = slider(k);
        EXPECT_EQ(s,
                  (Rect {frame.x + placed[k].x, frame.y + placed[k].y, placed[k].width,
                         placed[k].height}));
        bool horizontal = k < 2;
        int knob = horizontal ? horizontalKnob : verticalKnob;
        // Along the track at a, across it at b.
        auto along = [&](int a, int b) {
            return horizontal ? sliderPixel(s, a, b) : sliderPixel(s, b, a);
        };
        EXPECT_TRUE(waitUntil([&] { return near(along(100, 10), grooveFace); }))
            << "groove " << along(100, 10);
        EXPECT_TRUE(near(along(knob + 12, 10), knobFace)) << "knob " << along(knob + 12, 10);
        EXPECT_TRUE(near(along(knob - 12, 10), knobFace)) << "knob " << along(knob - 12, 10);
        int dark = 0, light = 0;
        for (int a = knob - 6; a <= knob + 7; a++) {
            if (near(along(a, 10), darkGrip))
                dark++;
            if (near(along(a, 10), lightGrip))
                light++;
        }
        EXPECT_EQ(dark, 3);
        EXPECT_EQ(light, 3);
    }
}

TEST_P(Lighting, BrightensAKnobUnderThePointer)
{
    for (int k : {0, 2}) {
        SCOPED_TRACE("slider " + std::to_string(k + 1));
        Rect s = slider(k);
        int knob = k < 2 ? horizontalKnob : verticalKnob;
        int faceX = k < 2 ? knob + 12 : 10, faceY = k < 2 ? 10 : knob + 12;
        int hoverX = k < 2 ? knob + 8 : 10, hoverY = k < 2 ? 10 : knob + 8;
        int grooveX = k < 2 ? 100 : 10, grooveY = k < 2 ? 10 : 100;

        server.movePointer(atX(s, hoverX), atY(s, hoverY));
        EXPECT_TRUE(waitForPixel(atX(s, faceX), atY(s, faceY), litKnobFace))
            << sliderPixel(s, faceX, faceY);
        server.movePointer(atX(s, grooveX), atY(s, grooveY));
        EXPECT_TRUE(waitForPixel(atX(s, faceX), atY(s, faceY), knobFace))
            << sliderPixel(s, faceX, faceY);
    }
}

TEST_P(Lighting, MovesTheLightWhenTheTopKnobIsDragged)
{
    // Stopped, the scene changes only with the light. 's' prints nothing, so
    // the scene counts as stopped once it has kept still for many ticks.
    typeOverScene("s");
    std::vector<Rgb> before;
    kit::Clock::time_point stillSince = kit::Clock::now();
    ASSERT_TRUE(waitUntil([&] {
        std::vector<Rgb> now = server.pixels(scene());
        if (now != before) {
            before = now;
            stillSince = kit::Clock::now();
        }
        return kit::msSince(stillSince) >= stillMs;
    })) << "the scene did not keep still for "
        << stillMs << " ms after 's'";

    Rect top = slider(0);
    const int drag = 50;
    server.movePointer(atX(top, horizontalKnob), atY(top, 10));
    server.press();
    for (int step = 10; step <= drag; step += 10)
        server.movePointer(atX(top, horizontalKnob + step), atY(top, 10));
    server.release();

    EXPECT_TRUE(waitUntil([&] { return server.pixels(scene()) != before; }))
        << "the shading did not change";
    typeOverScene("e");
    // The knob moves with the pointer, from 307 to 357.
    std::string expected = lightAtKnob357;
    EXPECT_TRUE(program.waitForOutput(expected)) << "expected " << expected << program.output();
}

struct ClickCase {
    const char* name;
    int x;              // along the top slider, pressed and released at once
    const char* light;  // what 'e' prints then
};

// One page is 618 / 25 pixels; a press on the knob leaves it where it is, at
// the fraction 284/569 just below the middle.
const ClickCase clickCases[] = {
    {"onTheKnob", horizontalKnob, lightAtKnob307},
    {"rightOfTheKnob", 500, lightAtKnob331},
    {"leftOfTheKnob", 100, lightAtKnob282},
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

using LightingClick = Started<std::tuple<Demo, ClickCase>>;

TEST_P(LightingClick, SetsTheLightFromTheKnobOnce)
{
    const ClickCase& c = std::get<1>(GetParam());
    Rect top = slider(0);
    server.click(atX(top, c.x), atY(top, 10));
    typeOverScene("e");
    std::string expected = c.light;
    EXPECT_TRUE(program.waitForOutput(expected)) << "expected " << expected << program.output();
}

struct HoldCase {
    const char* name;
    int slider;
    int pressX, pressY;  // from the slider's left and bottom edges
    // A point within 10 pixels of the track's end, which the knob's face
    // covers at the end but not a page short of it.
    int endX, endY;
    const char* printed;
};

const HoldCase holdCases[] = {
    {"topToTheRight", 0, 600, 10, 608, 10,
     "lightX = 3.000000,  lightY = 0.000000,  lightZ = 10.000000\n"},
    {"topToTheLeft", 0, 10, 10, 8, 10,
     "lightX = -3.000000,  lightY = 0.000000,  lightZ = 10.000000\n"},
    {"leftToTheBottom", 2, 10, 8, 10, 8,
     "lightX = 0.000000,  lightY = -3.000000,  lightZ = 10.000000\n"},
    {"leftToTheTop", 2, 10, 590, 10, 589,
     "lightX = 0.000000,  lightY = 3.000000,  lightZ = 10.000000\n"},
};

void PrintTo(const HoldCase& c, std::ostream* out)
{
    *out << c.name;
}

using LightingHold = Started<std::tuple<Demo, HoldCase>>;

TEST_P(LightingHold, PagesOnWhileTheButtonIsHeldUntilTheEnd)
{
    const HoldCase& c = std::get<1>(GetParam());
    holdUntilTheEnd(slider(c.slider), c.pressX, c.pressY, c.endX, c.endY);
    typeOverScene("e");
    EXPECT_TRUE(program.waitForOutput(c.printed)) << program.output();
}

struct TurnCase {
    const char* name;
    int slider;
    int pressX, pressY;  // as in HoldCase
    int endX, endY;
};

// Either end of a turning slider turns the mesh over: its back faces the camera.
const TurnCase turnCases[] = {
    {"secondToTheRight", 1, 600, 10, 608, 10},
    {"secondToTheLeft", 1, 10, 10, 8, 10},
    {"secondLeftToTheBottom", 3, 10, 8, 10, 8},
    {"secondLeftToTheTop", 3, 10, 590, 10, 589},
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.name;
}

using LightingTurn = Started<std::tuple<Demo, TurnCase>>;

TEST_P(LightingTurn, ShowsTheJadeBackAtAnEndOfATurningSlider)
{
    const TurnCase& c = std::get<1>(GetParam());
    flattenTheWave();
    ASSERT_TRUE(waitForPixel(sceneX(), sceneY(), goldFacingTheCamera, 3))
        << server.pixel(sceneX(), sceneY());
    holdUntilTheEnd(slider(c.slider), c.pressX, c.pressY, c.endX, c.endY);
    EXPECT_TRUE(waitForPixel(sceneX(), sceneY(), jadeFacingTheCamera, 3))
        << "expected " << jadeFacingTheCamera << ", saw " << server.pixel(sceneX(), sceneY());
}

// Points of the scene's viewport, in the projection's terms: -1 to 1 from
// the left edge to the right and from the bottom edge to the top.
struct ScenePoint {
    double x, y;
};

struct AxisCase {
    const char* name;
    int slider;    // the second horizontal (1) or vertical (3) one
    int distance;  // its knob dragged by this many pixels, right or up
    std::vector<ScenePoint> mesh, background;
};

// The flat mesh turned by dragging the second slider of a row 95 pixels on
// from the middle, worked out by hand with the camera 4 units from the
// mesh and the near plane 2 from the eye (a point (X, Y) at depth d shows
// at 2X/d, 2Y/d):
// - top row, knob 307 to 402: 379/569 of the travel, angle1 = 59.79
//   degrees about y. The left end comes nearer: x = -2 goes to X = -1.006
//   at depth 2.272 (-0.886), x = 2 to X = 1.006 at 5.728 (0.351); the
//   middle column keeps y = +-1 at depth 4 (+-0.5).
// - left column, knob 298 to 393: 370/550, angle2 = 62.18 degrees about x.
//   The top edge comes nearer: y = 1 goes to Y = 0.467 at depth 3.116
//   (0.300), y = -1 to -0.467 at 4.884 (-0.191); the middle row keeps x =
//   +-2 at depth 4 (+-1).
const AxisCase turnAxisCases[] = {
    {"aboutY", 1, 95, {{-0.7, 0}, {-0.2, 0.4}, {-0.2, -0.4}}, {{0.7, 0}, {0.5, 0.2}}},
    {"aboutX", 3, 95, {{0.7, 0}, {-0.7, 0}, {0.2, 0.22}}, {{0.2, 0.4}, {0.2, -0.3}}},
};

void PrintTo(const AxisCase& c, std::ostream* out)
{
    *out << c.name;
}

using LightingTurnAxis = Started<std::tuple<Demo, AxisCase>>;

TEST_P(LightingTurnAxis, TurnsTheMeshAboutTheSlidersAxis)
{
    const AxisCase& c = std::get<1>(GetParam());
    flattenTheWave();
    Rect s = slider(c.slider);
    const bool horizontal = c.slider < 2;
    const int knob = horizontal ? horizontalKnob : verticalKnob;
    // Along the track at a, across it at 10.
    auto pointX = [&](int a) { return horizontal ? atX(s, a) : atX(s, 10); };
    auto pointY = [&](int a) { return horizontal ? atY(s, 10) : atY(s, a); };
    server.movePointer(pointX(knob), pointY(knob));
    server.press();
    for (int step = 5; step <= c.distance; step += 5)
        server.movePointer(pointX(knob + step), pointY(knob + step));
    server.release();

    Rect area = scene();
    auto at = [&](ScenePoint p) {
        return server.pixel(area.x + int((p.x + 1) / 2 * area.width),
                            area.y + int((1 - p.y) / 2 * area.height));
    };
    std::ostringstream seen;
    auto shows = [&](ScenePoint p, bool mesh) {
        Rgb c = at(p);
        seen << (mesh ? "mesh" : "background") << " at " << p.x << ", " << p.y << ": " << c
             << "\n";
        return mesh ? !near(c, white, 8) : near(c, white);
    };
    EXPECT_TRUE(waitUntil([&] {
        seen.str("");
        bool right = true;
        for (ScenePoint p : c.mesh)
            right = shows(p, true) && right;
        for (ScenePoint p : c.background)
            right = shows(p, false) && right;
        return right;
    })) << seen.str();
}

struct PlaneCase {
    const char* name;
    std::string keys;  // typed over the scene
    ScenePoint centre;  // where the marker sphere's centre shows
    bool shown;        // whether it shows
};

// The marker sphere, radius 0.05. 40 'y' put it at y = 2, where at a depth
// of 6 it shows at 2 x 2 / 6 = 0.67 of the way to the top, clear of the
// mesh's crests (at most 2 / 3.6 = 0.56). 38 'Z' then put its centre 5.9
// from the eye, the whole sphere before the far plane at 6; 42 at 6.1, the
// whole sphere beyond it. 38 'z' put it 2.1 from the eye, before the near
// plane at 2, in front of the mesh's middle; 42 at 1.9, in front of the
// near plane.
const PlaneCase planeCases[] = {
    {"beforeTheFarPlane", std::string(40, 'y') + std::string(38, 'Z'), {0, 0.67}, true},
    {"beyondTheFarPlane", std::string(40, 'y') + std::string(42, 'Z'), {0, 0.67}, false},
    {"behindTheNearPlane", std::string(38, 'z'), {0, 0}, true},
    {"inFrontOfTheNearPlane", std::string(42, 'z'), {0, 0}, false},
};

void PrintTo(const PlaneCase& c, std::ostream* out)
{
    *out << c.name;
}

using LightingPlanes = Started<std::tuple<Demo, PlaneCase>>;

TEST_P(LightingPlanes, ShowsTheMarkerOnlyBetweenTheNearAndFarPlanes)
{
    const PlaneCase& c = std::get<1>(GetParam());
    typeOverScene(c.keys + "c");
    ASSERT_TRUE(program.waitForOutput("centerX = ")) << program.output();
    Rect area = scene();
    const int reach = 30;  // the sphere shows at most 15 pixels wide
    Rect around {area.x + int((c.centre.x + 1) / 2 * area.width) - reach,
                 area.y + int((1 - c.centre.y) / 2 * area.height) - reach, 2 * reach, 2 * reach};
    int blues = 0;
    auto countBlues = [&] {
        blues = 0;
        for (Rgb p : server.pixels(around))
            blues += near(p, blue);
        return blues;
    };
    if (c.shown) {
        EXPECT_TRUE(waitUntil([&] { return countBlues() > 5; })) << blues << " blue pixels";
    } else {
        // The keys have been handled: a frame drawn from now on has the
        // sphere where they put it. The wave runs, so a new frame differs.
        std::vector<Rgb> before = server.pixels(area);
        EXPECT_TRUE(waitUntil([&] { return server.pixels(area) != before; }));
        EXPECT_EQ(countBlues(), 0);
    }
}

TEST_P(Lighting, ActsOnKeysTypedOverAnySlider)
{
    ASSERT_EQ(sliderWindows().size(), 4u);
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE("slider " + std::to_string(k + 1));
        Rect s = slider(k);
        // Over the groove, away from the knob.
        server.movePointer(k < 2 ? atX(s, 100) : atX(s, 10), k < 2 ? atY(s, 10) : atY(s, 100));
        server.type("e");
        EXPECT_TRUE(waitUntil([&] { return kit::count(program.output(), startLight) == k + 1; }))
            << program.output();
    }
}

struct SizeCase {
    int width, height;
};

TEST_P(Lighting, FollowsARealResizeOfItsWindow)
{
    const SizeCase sizes[] = {{800, 500}, {500, 700}, {620, 640}};
    for (const SizeCase& size : sizes) {
        char line[100];
        std::snprintf(line, sizeof line, "We got a \"reshape(%d, %d)\" event\n", size.width,
                      size.height);
        SCOPED_TRACE(line);
        int before = kit::count(program.output(), line);
        server.resize(main, size.width, size.height);
        EXPECT_TRUE(waitUntil([&] { return kit::count(program.output(), line) == before + 1; }))
            << program.output();

        const Rect expected[] = {{1, 0, size.width - 2, 20},
                                 {1, 20, size.width - 2, 20},
                                 {0, 40, 20, size.height - 41},
                                 {20, 40, 20, size.height - 41}};
        for (int k = 0; k < 4; k++) {
            Rect want {frame.x + expected[k].x, frame.y + expected[k].y, expected[k].width,
                       expected[k].height};
            EXPECT_TRUE(waitUntil([&] { return slider(k) == want; }))
                << "slider " << k + 1 << " is " << slider(k) << ", not " << want;
        }
        // Drawn to the new far ends: the groove's face just inside them.
        Rect top = slider(0), left = slider(2);
        EXPECT_TRUE(waitForPixel(atX(top, top.width - 8), atY(top, 10), grooveFace))
            << sliderPixel(top, top.width - 8, 10);
        EXPECT_TRUE(waitForPixel(atX(left, 10), atY(left, 8), grooveFace))
            << sliderPixel(left, 10, 8);
        EXPECT_EQ(kit::count(program.output(), line), before + 1);
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Programs, Lighting, testing::ValuesIn(demos), programName);
INSTANTIATE_TEST_SUITE_P(Programs, LightingClick,
                         testing::Combine(testing::ValuesIn(demos), testing::ValuesIn(clickCases)),
                         programAndCaseName<ClickCase>);
INSTANTIATE_TEST_SUITE_P(Programs, LightingHold,
                         testing::Combine(testing::ValuesIn(demos), testing::ValuesIn(holdCases)),
                         programAndCaseName<HoldCase>);
INSTANTIATE_TEST_SUITE_P(Programs, LightingTurnAxis,
                         testing::Combine(testing::ValuesIn(demos),
                                          testing::ValuesIn(turnAxisCases)),
                         programAndCaseName<AxisCase>);
INSTANTIATE_TEST_SUITE_P(Programs, LightingPlanes,
                         testing::Combine(testing::ValuesIn(demos), testing::ValuesIn(planeCases)),
                         programAndCaseName<PlaneCase>);
INSTANTIATE_TEST_SUITE_P(Programs, LightingTurn,
                         testing::Combine(testing::ValuesIn(demos), testing::ValuesIn(turnCases)),
                         programAndCaseName<TurnCase>);

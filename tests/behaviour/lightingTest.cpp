// Behaviour of halvex and corvik on the GLUT/GL double: start-up, help text,
// keys, reshape, timer, mesh, scene and sliders.
//
// Built once per program; what sets the two apart is in lightingPrograms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lighting.h"
#include "platformGl.h"
#include "support.h"

using namespace behaviour;

namespace {

// What the tests expect of each program beyond tests/expected/programs.cmake.
struct LightingProgram {
    // The row's key in the table handed to expectationsOf; the failure messages and the build use
    // the same program names.
    const char* name;
    // The one expectation that differs between the two programs. The mesh tests branch on it; the
    // start-up, key, slider and display tests hold both programs to the same values.
    bool trueNormals;  // the mesh carries the surface's own normals, not the plane's
};

const LightingProgram lightingPrograms[] = {
    {"halvex", true},
    {"corvik", false},
};

const LightingProgram& thisProgram()
{
    return expectationsOf(lightingPrograms);
}

// The program state that keys, sliders and the timer change.
struct State {
    // The field types mirror the program's globals: float for the marker and the light, double for
    // the angles and the wave. The equality test is exact, so a field of another type would round
    // differently and fail comparisons that should hold.
    float centerX, centerY, centerZ;
    float lightX, lightY, lightZ;
    double angle1, angle2;
    int lightOn, wireFrameOn, runAnimation, perspective;
    double deltaTime, amp, wl, t;
};

// Copies the globals by value, so a test can take a snapshot, edit it into the expected state and
// compare it with a second one taken after the event.
State snapshot()
{
    // The initialisers go by position and must keep the order of State's fields. Braces refuse a
    // narrowing conversion, so a double global put where a float field stands does not compile,
    // but two swapped globals of the same type would pass unnoticed.
    return {centerX, centerY,     centerZ,      lightX,      lightY,    lightZ, angle1, angle2,
            lightOn, wireFrameOn, runAnimation, perspective, deltaTime, amp,    wl,     t};
}

// EXPECT_EQ on two states comes here. A field added to State must be added here and to PrintTo as
// well, or a change in it goes undetected.
bool operator==(const State& a, const State& b)
{
    // The comparison is exact, with no tolerance, so expected values have to be computed with the
    // same types and the same order of operations as the program uses. A NaN in either state makes
    // the two unequal.
    return a.centerX == b.centerX && a.centerY == b.centerY && a.centerZ == b.centerZ &&
        a.lightX == b.lightX && a.lightY == b.lightY && a.lightZ == b.lightZ &&
        a.angle1 == b.angle1 && a.angle2 == b.angle2 && a.lightOn == b.lightOn &&
        a.wireFrameOn == b.wireFrameOn && a.runAnimation == b.runAnimation &&
        a.perspective == b.perspective && a.deltaTime == b.deltaTime && a.amp == b.amp &&
        a.wl == b.wl && a.t == b.t;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The stream's default
// precision is six significant digits, so two states that differ further down print alike although
// they compare unequal.
void PrintTo(const State& s, std::ostream* out)
{
    *out << "center (" << s.centerX << ", " << s.centerY << ", " << s.centerZ << ") light ("
         << s.lightX << ", " << s.lightY << ", " << s.lightZ << ") angles (" << s.angle1 << ", "
         << s.angle2 << ") lightOn " << s.lightOn << " wireFrameOn " << s.wireFrameOn
         << " runAnimation " << s.runAnimation << " perspective " << s.perspective << " deltaTime "
         << s.deltaTime << " amp " << s.amp << " wl " << s.wl << " t " << s.t;
}

// ------------------------------------------------------------------ start-up

// GLUT made ready before the window, and the main loop last.
TEST(StartUp, OpensItsWindowAndEntersTheMainLoop)
{
    Started started = start();
    const std::vector<fake::Call>& calls = fake::calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "glutInit");
    EXPECT_EQ(calls.back().name, "glutMainLoop");
    // Only the order relative to the window's creation matters: GLUT applies the display mode,
    // size and position to windows created after they are set.
    const std::size_t created = indexOf(calls, "glutCreateWindow");
    for (const char* init : {"glutInitDisplayMode", "glutInitWindowSize", "glutInitWindowPosition"})
        EXPECT_LT(indexOf(calls, init), created) << init << " comes before the window";
    // The sliders do not count here, since they are made with glutCreateSubWindow.
    EXPECT_EQ(fake::callsNamed("glutCreateWindow").size(), 1u);
    EXPECT_EQ(started.sliders.size(), 4u);

    // GLUT_RGB is 0, GLUT_DOUBLE is 2 and GLUT_DEPTH is 16, which gives 18. The literal pins the
    // value itself, the next check names the flags it stands for.
    EXPECT_EQ(fake::initDisplayMode(), 18u);
    EXPECT_EQ(fake::initDisplayMode(), unsigned(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH));
    EXPECT_EQ(fake::initWindowWidth(), programUnderTest().width);
    EXPECT_EQ(fake::initWindowHeight(), programUnderTest().height);
    EXPECT_EQ(fake::initWindowX(), 150);
    EXPECT_EQ(fake::initWindowY(), 150);
    EXPECT_TRUE(fake::mainLoopEntered());

    const fake::Window* main = fake::window(started.main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title, programUnderTest().title);
    // The global must hold the main window's id, because the program and the tests use it later to
    // make that window current again.
    EXPECT_EQ(window, started.main);
    EXPECT_EQ(main->display, &display);
    EXPECT_EQ(main->reshape, &reshape);
    EXPECT_EQ(main->keyboard, &keyboard);

    // Exactly one timer may be pending. The callback arms its successor, so a second chain would
    // advance t twice in every period. It is due at 20 because the clock still stands at 0 after
    // start-up.
    std::vector<fake::Timer> timers = fake::pendingTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].due, 20);
    EXPECT_EQ(timers[0].func, &timer);
    EXPECT_EQ(timers[0].value, 0);
}

// Each GLUT window has its own GL state, and creating a sub-window makes that one current. Set-up
// calls made after the sliders therefore reach the main window only if it is made current again
// first, which this test checks from both sides.
TEST(StartUp, LeavesItsGlStateInTheMainWindow)
{
    Started started = start();
    const fake::Window* main = fake::window(started.main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gl.clearColor[0], 1.0f);
    EXPECT_EQ(main->gl.clearColor[1], 1.0f);
    EXPECT_EQ(main->gl.clearColor[2], 1.0f);
    EXPECT_EQ(main->gl.clearColor[3], 1.0f);
    EXPECT_EQ(main->gl.enabled.count(GL_DEPTH_TEST), 1u);
    EXPECT_EQ(main->gl.shadeModel, unsigned(GL_SMOOTH));
    for (int slider : started.sliders) {
        SCOPED_TRACE("slider window " + std::to_string(slider));
        // The main window's settings must not have landed in a slider: depth testing stays off
        // there, and the red of its clear colour is 0 where the main window has 1.
        EXPECT_EQ(fake::window(slider)->gl.enabled.count(GL_DEPTH_TEST), 0u);
        EXPECT_EQ(fake::window(slider)->gl.clearColor[0], 0.0f);
    }
    // The state checks alone cannot show that a call was made, since GL_SMOOTH is GL's default
    // shade model. Here the last call of each name must exist and must have been made with the
    // main window current.
    for (const char* name : {"glClearColor", "glEnable", "glShadeModel", "glutMainLoop"}) {
        SCOPED_TRACE(name);
        std::vector<fake::Call> made = fake::callsNamed(name);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back().window, started.main);
    }
}

TEST(StartUp, StartsFromTheDocumentedState)
{
    start();
    // Positional, in the order of State's fields: the marker, the light with its z of 10, the two
    // angles, then light on, wireframe off, animation running, perspective on, and last deltaTime,
    // amp, wl and t.
    State expected = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0, 0.0,
                      1,    0,    1,    1,    0.02, 0.4,   1.0, 0.0};
    EXPECT_EQ(snapshot(), expected);
    // Still 0, because the size is recorded by the reshape callback and start has not sent a
    // reshape.
    EXPECT_EQ(windowWidth, 0);
    EXPECT_EQ(windowHeight, 0);
}

TEST(StartUp, PrintsTheHelpText)
{
    Started started = start();
    const std::string help = programUnderTest().help;
    // The whole output is compared, so anything extra printed before the main loop fails too.
    EXPECT_EQ(started.output, help);
}

// ---------------------------------------------------------------------- keys

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores. That is why the space key is spelled out and a second case for the
    // same key gets a longer name.
    const char* name;
    unsigned char key;
    // Runs before the expected state is taken, so its own changes count as given. Keys that set a
    // flag need it when the flag already has that value: L sets lightOn to 1, which is its
    // starting value, so the case clears it first.
    void (*setUp)();               // makes the key's effect visible; may be null
    // Edits the expected copy, not the program. The sums are written in double and narrowed to
    // float where the field is a float, as in float(double(0.1f) + 0.05), so that the exact
    // comparison can hold.
    void (*change)(State& state);  // what the key changes; null: nothing
    const char* printed;
};

// The cases cover each key's step from the starting state. FtoNegative shows that deltaTime is not
// stopped at zero: 0.0 less 0.01 gives -0.01. The last four rows are keys without a meaning of
// their own, which change and print nothing but still cause a redisplay.
const KeyCase keyCases[] = {
    {"x", 'x', nullptr, [](State& s) { s.centerX = float(0.0 + 0.05); }, ""},
    {"X", 'X', nullptr, [](State& s) { s.centerX = float(0.0 - 0.05); }, ""},
    {"y", 'y', nullptr, [](State& s) { s.centerY = float(0.0 + 0.05); }, ""},
    {"Y", 'Y', nullptr, [](State& s) { s.centerY = float(0.0 - 0.05); }, ""},
    {"z", 'z', nullptr, [](State& s) { s.centerZ = float(0.0 + 0.05); }, ""},
    {"Z", 'Z', nullptr, [](State& s) { s.centerZ = float(0.0 - 0.05); }, ""},
    {"xFromAFloat", 'x', [] { centerX = 0.1f; },
     [](State& s) { s.centerX = float(double(0.1f) + 0.05); }, ""},
    {"c", 'c',
     [] {
         // Three different values, so that coordinates swapped in the printed line would show.
         centerX = 0.25f;
         centerY = -0.5f;
         centerZ = 1.0f;
     },
     nullptr, "centerX = 0.250000, centerY = -0.500000, centerZ = 1.000000\n"},
    {"C", 'C',
     [] {
         centerX = 0.25f;
         centerY = -0.5f;
         centerZ = 1.0f;
     },
     nullptr, "centerX = 0.250000, centerY = -0.500000, centerZ = 1.000000\n"},
    {"e", 'e',
     [] {
         // Only x and y are set; the z printed is the starting value of 10.
         lightX = 1.5f;
         lightY = -2.25f;
     },
     nullptr, "lightX = 1.500000,  lightY = -2.250000,  lightZ = 10.000000\n"},
    {"E", 'E',
     [] {
         lightX = 1.5f;
         lightY = -2.25f;
     },
     nullptr, "lightX = 1.500000,  lightY = -2.250000,  lightZ = 10.000000\n"},
    {"l", 'l', nullptr, [](State& s) { s.lightOn = 0; }, ""},
    {"L", 'L', [] { lightOn = 0; }, [](State& s) { s.lightOn = 1; }, ""},
    {"p", 'p', [] { wireFrameOn = 1; }, [](State& s) { s.wireFrameOn = 0; }, "Fill in polygons.\n"},
    {"P", 'P', nullptr, [](State& s) { s.wireFrameOn = 1; }, "Draw wireframe.\n"},
    {"s", 's', nullptr, [](State& s) { s.runAnimation = 0; }, ""},
    {"S", 'S', [] { runAnimation = 0; }, [](State& s) { s.runAnimation = 1; }, ""},
    {"f", 'f', nullptr, [](State& s) { s.deltaTime = 0.02 + 0.01; },
     "The \"time delta\" = 0.030000\n"},
    {"F", 'F', nullptr, [](State& s) { s.deltaTime = 0.02 - 0.01; },
     "The \"time delta\" = 0.010000\n"},
    {"FtoNegative", 'F', [] { deltaTime = 0.0; }, [](State& s) { s.deltaTime = -0.01; },
     "The \"time delta\" = -0.010000\n"},
    {"a", 'a', nullptr, [](State& s) { s.amp = 0.4 + 0.01; }, "The amplitude = 0.410000\n"},
    {"A", 'A', nullptr, [](State& s) { s.amp = 0.4 - 0.01; }, "The amplitude = 0.390000\n"},
    {"w", 'w', nullptr, [](State& s) { s.wl = 1.0 + 0.05; }, "The \"wave length\" = 1.050000\n"},
    {"W", 'W', nullptr, [](State& s) { s.wl = 1.0 - 0.05; }, "The \"wave length\" = 0.950000\n"},
    {"digit", '1', nullptr, nullptr, ""},
    {"space", ' ', nullptr, nullptr, ""},
    {"tab", '\t', nullptr, nullptr, ""},
    {"q", 'q', nullptr, nullptr, ""},
};

// GoogleTest uses this to show the parameter. Without it the struct, which holds function
// pointers, would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class Key : public testing::TestWithParam<KeyCase> { };

// The order matters: set-up first, then the snapshot, then the expected change on that copy, and
// only then the key. Comparing the whole state means that a key which also alters some other field
// fails.
TEST_P(Key, ChangesItsStatePrintsItsLineAndRedisplaysTheScene)
{
    const KeyCase& c = GetParam();
    Started started = startShown();
    if (c.setUp)
        c.setUp();
    State expected = snapshot();
    if (c.change)
        c.change(expected);
    // Cleared just before the key, so that requests left over from start-up or set-up are not
    // counted.
    fake::window(started.main)->redisplays = 0;

    std::string printed = printedBy([&] { fake::key(started.main, c.key); });

    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(printed, c.printed);
    // Expected of keys that change nothing as well: the callback requests one redisplay whatever
    // the key was.
    EXPECT_EQ(fake::window(started.main)->redisplays, 1);
}

INSTANTIATE_TEST_SUITE_P(, Key, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // The name of the row replaces GoogleTest's running number, and as
                             // the instantiation has no prefix, a case can be selected as the
                             // test's name followed by a slash and this name.
                             return std::string(info.param.name);
                         });

// Kept out of the key table because those cases need the callback to return. GoogleTest runs
// suites whose name ends in DeathTest before the others.
TEST(KeyDeathTest, EscapeEndsTheProgramWithStatusZeroAndPrintsNothing)
{
    Started started = startShown();
    expectEscapeEnds(started.main);
}

// GLUT sends a key to the window under the pointer, so keys pressed over a slider must be passed
// on. One key that changes state and one that prints show that both effects get through.
TEST(SliderKeys, ReachTheKeyboardWithTheSceneRedisplayed)
{
    Started started = startShown();
    ASSERT_EQ(started.sliders.size(), 4u);
    for (int slider : started.sliders) {
        SCOPED_TRACE("slider window " + std::to_string(slider));
        fake::window(started.main)->redisplays = 0;
        fake::window(slider)->redisplays = 0;
        // Read afresh for each slider, because centerX keeps growing: four passes add 0.05 four
        // times, each sum rounded to float.
        float before = centerX;

        std::string printed = printedBy([&] {
            fake::key(slider, 'x');
            fake::key(slider, 'e');
        });

        EXPECT_EQ(centerX, float(before + 0.05));
        EXPECT_EQ(printed, "lightX = 0.000000,  lightY = 0.000000,  lightZ = 10.000000\n");
        // One request for each of the two keys. Since glutPostRedisplay marks the current window,
        // these counts show that the main window is made current before the program's keyboard
        // callback runs.
        EXPECT_EQ(fake::window(started.main)->redisplays, 2);
        EXPECT_EQ(fake::window(slider)->redisplays, 0);
        EXPECT_EQ(fake::currentWindow(), started.main);
    }
}

// ------------------------------------------------------------------- reshape

struct Band {
    int x, y, width, height;
};

// Needed for EXPECT_EQ on whole bands, so that one failure reports position and size together.
bool operator==(const Band& a, const Band& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Used by GoogleTest in failure messages. The size comes first, unlike in the struct: {1, 0, 618,
// 20} prints as 618x20 at (1, 0).
std::ostream& operator<<(std::ostream& out, const Band& b)
{
    return out << b.width << "x" << b.height << " at (" << b.x << ", " << b.y << ")";
}

struct ReshapeCase {
    int width, height;
    const char* printed;
    // In the order of creation, so that index k here matches started.sliders[k].
    Band sliders[4];  // top, second, left, second from the left
};

// Horizontal tracks start at x 1 and end 1 pixel short of the right edge: 620 - 1 - 1 = 618.
// Vertical ones start at y 40, below the two bands of 20, and end 1 short of the bottom: 640 - 40
// - 1 = 599. The thickness stays 20 throughout.
const ReshapeCase reshapeCases[] = {
    {620,
     640,
     "We got a \"reshape(620, 640)\" event\n",
     {{1, 0, 618, 20}, {1, 20, 618, 20}, {0, 40, 20, 599}, {20, 40, 20, 599}}},
    {800,
     500,
     "We got a \"reshape(800, 500)\" event\n",
     {{1, 0, 798, 20}, {1, 20, 798, 20}, {0, 40, 20, 459}, {20, 40, 20, 459}}},
    {300,
     900,
     "We got a \"reshape(300, 900)\" event\n",
     {{1, 0, 298, 20}, {1, 20, 298, 20}, {0, 40, 20, 859}, {20, 40, 20, 859}}},
};

TEST(Reshape, RecordsTheSizePrintsItsLineAndLaysTheSlidersIntoTheBands)
{
    Started started = start();
    ASSERT_EQ(started.sliders.size(), 4u);
    // The sizes are applied one after another to the same window. The width grows and then
    // shrinks, the height shrinks and then grows, so a layout that built on the previous one
    // instead of on the sizes given at creation would drift.
    for (const ReshapeCase& c : reshapeCases) {
        SCOPED_TRACE(c.printed);
        std::string printed = printedBy([&] { fake::reshape(started.main, c.width, c.height); });
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(windowWidth, c.width);
        EXPECT_EQ(windowHeight, c.height);
        for (int k = 0; k < 4; k++) {
            const fake::Window* w = fake::window(started.sliders[k]);
            // The extra parentheses are required: the preprocessor does not treat braces as
            // grouping and would split the macro's arguments at the commas.
            EXPECT_EQ((Band {w->x, w->y, w->width, w->height}), c.sliders[k]) << "slider " << k + 1;
        }
    }
}

// --------------------------------------------------------------------- timer

TEST(Timer, AdvancesTOnlyWhileRunningAndRedisplaysTheSceneOnEveryTick)
{
    Started started = startShown();
    // A stretch of ticks with fixed settings; running goes to runAnimation and step to deltaTime.
    struct Phase {
        int running;
        double step;
        int ticks;
    };
    // t goes from 0 to 0.06 in the first phase, stays there while paused and through the zero
    // step, falls to 0.04 with the negative step and ends at 0.09.
    const Phase phases[] = {{1, 0.02, 3}, {0, 0.02, 2}, {1, 0.0, 1}, {1, -0.01, 2}, {1, 0.05, 1}};
    // Kept across the phases and summed one step at a time, exactly as the timer does. Multiplying
    // the step by the number of ticks could round differently and break the exact comparison
    // below.
    double expectedT = 0.0;
    for (const Phase& phase : phases) {
        runAnimation = phase.running;
        deltaTime = phase.step;
        for (int tick = 0; tick < phase.ticks; tick++) {
            SCOPED_TRACE("running " + std::to_string(phase.running) + ", step " +
                         std::to_string(phase.step) + ", tick " + std::to_string(tick));
            // A tick can come while a slider's window is current.
            glutSetWindow(started.sliders[0]);
            fake::window(started.main)->redisplays = 0;
            fake::window(started.sliders[0])->redisplays = 0;
            long before = fake::now();

            ASSERT_TRUE(fake::runNextTimer());

            if (phase.running)
                expectedT = expectedT + phase.step;
            // The fake clock jumps to the timer's due time, so the test measures the period
            // without waiting.
            EXPECT_EQ(fake::now(), before + 20);
            EXPECT_EQ(t, expectedT);
            // The timer has to select the main window itself; otherwise its redisplay request
            // would go to the slider that was made current above.
            EXPECT_EQ(fake::currentWindow(), started.main);
            EXPECT_EQ(fake::window(started.main)->redisplays, 1);
            EXPECT_EQ(fake::window(started.sliders[0])->redisplays, 0);
            std::vector<fake::Timer> timers = fake::pendingTimers();
            // The tick used up the old timer and must arm exactly one new one. None would stop the
            // animation, two would double its speed.
            ASSERT_EQ(timers.size(), 1u);
            EXPECT_EQ(timers[0].func, &timer);
            EXPECT_EQ(timers[0].due, fake::now() + 20);
        }
    }
}

// ---------------------------------------------------------------------- mesh

// The mesh's strips of one frame, drawn in the main window, the top one first.
std::vector<fake::Primitive> drawnStrips()
{
    // GL calls go to the current window, which may be a slider after start-up. This calls drawMesh
    // alone, without the display callback, so the camera is whatever the window's matrices already
    // hold; tests that look at eye or window coordinates send a display first.
    glutSetWindow(window);
    return stripsTopFirst(primitivesDuring([] { drawMesh(); }));
}

// Its vertices: strip after strip from the top, each one's in the order sent.
std::vector<fake::Vertex> drawnVertices()
{
    return verticesOf(drawnStrips());
}

// The vertex at column j of strip i, upper (0) or lower (1) edge.
const fake::Vertex& vertexAt(const std::vector<fake::Vertex>& vertices, int i, int j, int lower)
{
    // A strip has 41 columns of 2 vertices, so 82. Strip 10, column 25, upper edge is 820 + 50 + 0
    // = 870; the last vertex is 19 * 82 + 80 + 1 = 1639. An index past the end makes at throw,
    // which fails the test instead of reading stray memory.
    return vertices.at(i * 82 + j * 2 + lower);
}

// The place of a vertex as text, for messages.
std::string at(const fake::Vertex& v)
{
    return "at (" + std::to_string(v.object[0]) + ", " + std::to_string(v.object[1]) + ")";
}

TEST(Mesh, IsTwentyQuadStripsOfFortyOneVertexPairsOnTheGrid)
{
    startShown();
    std::vector<fake::Primitive> strips = drawnStrips();
    // Asserted, not just expected, because the index arithmetic of vertexAt relies on 20 strips of
    // 82 vertices.
    ASSERT_EQ(strips.size(), 20u);
    for (const fake::Primitive& strip : strips)
        EXPECT_EQ(strip.vertices.size(), 82u);
    std::vector<fake::Vertex> vertices = verticesOf(strips);
    ASSERT_EQ(vertices.size(), 1640u);
    for (int i = 0; i < 20; i++)
        for (int j = 0; j <= 40; j++) {
            const fake::Vertex& upper = vertexAt(vertices, i, j, 0);
            const fake::Vertex& lower = vertexAt(vertices, i, j, 1);
            // y is the strip's upper edge: 1.0 for strip 0 and -0.9 for strip 19, whose lower edge
            // then closes the grid at -1.0.
            const double x = -2.0 + j / 10.0, y = 1.0 - i / 10.0;
            ASSERT_NEAR(upper.object[0], x, 1e-6) << "strip " << i << " column " << j;
            ASSERT_NEAR(lower.object[0], x, 1e-6) << "strip " << i << " column " << j;
            ASSERT_NEAR(upper.object[1], y, 1e-6) << "strip " << i << " column " << j;
            ASSERT_NEAR(lower.object[1], y - 0.1, 1e-6) << "strip " << i << " column " << j;
        }
}

// Every quad is wound counterclockwise on the screen while the mesh is
// unturned: the gold front faces the viewer, the jade back away.
TEST(Mesh, ShowsItsFrontToTheViewer)
{
    // Relies on the mesh being unturned and the light and camera being as at the start; a half
    // turn would rightly show the back.
    startShown();
    fake::display(window);  // the camera in place
    for (const fake::Primitive& strip : drawnStrips())
        for (std::size_t k = 0; k + 3 < strip.vertices.size(); k += 2) {
            // A strip's quad k: vertices k, k + 1, k + 3, k + 2 in turn.
            const std::size_t corner[] = {k, k + 1, k + 3, k + 2};
            // Twice the signed area by the shoelace formula, positive for a counterclockwise
            // outline with y upwards. For a unit square taken upper left, lower left, lower right,
            // upper right the four terms are 0, 0, 1 and 1, so 2. A degenerate quad gives 0 and
            // fails too.
            double area = 0;
            for (int c = 0; c < 4; ++c) {
                const fake::Vec3 p = fake::windowCoordinates(strip, strip.vertices[corner[c]]);
                const fake::Vec3 q =
                    fake::windowCoordinates(strip, strip.vertices[corner[(c + 1) % 4]]);
                area += p[0] * q[1] - q[0] * p[1];
            }
            ASSERT_GT(area, 0) << "the quad " << at(strip.vertices[k]);
        }
}

// Strip, column and edge pick the vertex, and x and y confirm that the right one was picked: strip
// 10, column 25, upper edge is x = -2 + 2.5 = 0.5 and y = 1 - 1 = 0.
struct WorkedVertex {
    const char* where;
    int i, j, lower;
    double x, y, z;
    double normal[3];  // halvex's; corvik's is always (0, 0, 1)
    // Applies to z and the normal; x and y are held to 1e-6 in all rows. The corners get a wider
    // one because their values are rounded to seven decimals and involve the root of 5.
    double tolerance;
};

// At the start: amp 0.4, wl 1, t 0.
const WorkedVertex workedVertices[] = {
    {"(0.5, 0)", 10, 25, 0, 0.5, 0.0, -0.4, {0.0, 0.0, 1.0}, 1e-6},
    {"(1.5, 0)", 10, 35, 0, 1.5, 0.0, 0.4, {0.0, 0.0, 1.0}, 1e-6},
    {"corner (2, 1)", 0, 40, 0, 2.0, 1.0, -0.2701961, {0.6079209, 0.3039604, 0.7335123}, 1e-5},
    {"corner (-2, -1)",
     19,
     0,
     1,
     -2.0,
     -1.0,
     -0.2701961,
     {-0.6079209, -0.3039604, 0.7335123},
     1e-5},
};

TEST(Mesh, MatchesTheWorkedVertices)
{
    startShown();
    std::vector<fake::Vertex> vertices = drawnVertices();
    ASSERT_EQ(vertices.size(), 1640u);
    for (const WorkedVertex& w : workedVertices) {
        SCOPED_TRACE(w.where);
        const fake::Vertex& v = vertexAt(vertices, w.i, w.j, w.lower);
        EXPECT_NEAR(v.object[0], w.x, 1e-6);
        EXPECT_NEAR(v.object[1], w.y, 1e-6);
        // The height is amp sin(wl pi (t - r)), r being the distance from the centre. At r = 0.5
        // that is 0.4 sin(-pi / 2) = -0.4; at the corners r is the root of 5, about 2.236, which
        // gives about -0.2702.
        EXPECT_NEAR(v.object[2], w.z, w.tolerance);
        if (thisProgram().trueNormals) {
            // The normal is the vector (-dz/dx, -dz/dy, 1) scaled to length 1. At r = 0.5 and 1.5
            // the wave has a trough and a crest, so it is upright. At the corner (2, 1) the slope
            // along r is about -0.927, which gives (0.829, 0.414, 1), and divided by its length
            // 1.363 (0.608, 0.304, 0.734).
            EXPECT_NEAR(v.normal[0], w.normal[0], w.tolerance);
            EXPECT_NEAR(v.normal[1], w.normal[1], w.tolerance);
            EXPECT_NEAR(v.normal[2], w.normal[2], w.tolerance);
        } else {
            EXPECT_EQ(v.normal, (fake::Vec3 {0.0, 0.0, 1.0}));
        }
    }
}

TEST(Mesh, GivesEveryVertexAFiniteUnitNormalAndTheCentreTheUpright)
{
    startShown();
    // Moments at which the wave stands differently at the centre, one of them negative, as t can
    // become when deltaTime is negative.
    for (double time : {0.0, 0.25, 0.5, 1.3, -2.7}) {
        SCOPED_TRACE("t = " + std::to_string(time));
        t = time;
        std::vector<fake::Vertex> vertices = drawnVertices();
        ASSERT_EQ(vertices.size(), 1640u);
        int centres = 0;
        for (const fake::Vertex& v : vertices) {
            const fake::Vec3& n = v.normal;
            // At the centre r is 0, and a direction computed as x / r would be 0 / 0. The check
            // comes before the length so that a NaN or an infinity is reported as such.
            ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) << at(v);
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-5) << at(v);
            if (std::fabs(v.object[0]) < 1e-9 && std::fabs(v.object[1]) < 1e-9) {
                centres++;
                EXPECT_EQ(n, (fake::Vec3 {0.0, 0.0, 1.0}));
            }
        }
        // Sent twice: by the strip above the middle row and by the one below.
        EXPECT_EQ(centres, 2);
    }
}

TEST(Mesh, TiltsNormalsWithTheSlopeOnlyInHalvex)
{
    startShown();
    t = 0.3;
    int tilted = 0;
    // A z below 0.99 means a tilt of more than about 8 degrees. Near crests and troughs the
    // normals stay closer to upright, so the test asks for more than 1000 of the 1640, not for all
    // of them.
    for (const fake::Vertex& v : drawnVertices())
        if (v.normal[2] < 0.99)
            tilted++;
    if (thisProgram().trueNormals)
        EXPECT_GT(tilted, 1000);
    else
        EXPECT_EQ(tilted, 0);
}

struct FlatCase {
    const char* name;
    double amp, wl;
};

// Either factor alone must flatten the wave: amp scales the sine, and wl multiplies its argument,
// so wl 0 gives sin(0). The slope holds both factors as well, so the normals turn upright.
const FlatCase flatCases[] = {
    {"amp 0", 0.0, 1.0},
    {"wl 0", 0.4, 0.0},
    {"both 0", 0.0, 0.0},
};

TEST(Mesh, IsFlatAndUprightWhenAmpOrWlIsZero)
{
    startShown();
    // Not 0, so that flatness comes from amp or wl and not from the moment.
    t = 0.37;
    for (const FlatCase& c : flatCases) {
        SCOPED_TRACE(c.name);
        amp = c.amp;
        wl = c.wl;
        std::vector<fake::Vertex> vertices = drawnVertices();
        ASSERT_EQ(vertices.size(), 1640u);
        for (const fake::Vertex& v : vertices) {
            // An exact comparison. A zero amp times a negative sine gives -0.0, which still equals
            // 0.0.
            ASSERT_EQ(v.object[2], 0.0) << at(v);
            ASSERT_EQ(v.normal, (fake::Vec3 {0.0, 0.0, 1.0})) << at(v);
        }
    }
}

// Worked by hand for quarter turns, the camera 4 in front of the mesh: about
// x first, then about y.
const TurnCase turnCases[] = {
    {"unturned", 0, 0, [](double x, double y, double z) { return fake::Vec3 {x, y, z - 4}; }},
    {"a quarter about y", 90, 0,
     [](double x, double y, double z) { return fake::Vec3 {z, y, -x - 4}; }},
    {"a quarter about x", 0, 90,
     [](double x, double y, double z) { return fake::Vec3 {x, -z, y - 4}; }},
    {"a quarter about x, then about y", 90, 90,
     [](double x, double y, double z) { return fake::Vec3 {y, -z, -x - 4}; }},
    {"half back about y", -180, 0,
     [](double x, double y, double z) { return fake::Vec3 {-x, y, -z - 4}; }},
};

TEST(Mesh, TurnsAboutXFirstThenAboutY)
{
    Started started = startShown();
    t = 0.3;
    // The tests below call drawMesh alone, so this frame has to leave the view, 4 in front of the
    // mesh, in the modelview matrix.
    fake::display(started.main);  // the camera in place
    for (const TurnCase& c : turnCases) {
        SCOPED_TRACE(c.name);
        // angle1 turns about y and angle2 about x. No new frame is displayed between the cases, so
        // drawMesh must undo its turns each time or they would add up from case to case.
        angle1 = c.angle1;
        angle2 = c.angle2;
        std::vector<fake::Vertex> vertices = drawnVertices();
        ASSERT_EQ(vertices.size(), 1640u);
        for (const fake::Vertex& v : vertices) {
            // The case with both turns tells the order apart: x first takes (x, y, z) to (x, -z,
            // y), then y takes that to (y, -z, -x). The other order would end at (z, x, y).
            const fake::Vec3 want = c.eye(v.object[0], v.object[1], v.object[2]);
            ASSERT_TRUE(near(fake::Vec3 {v.eye[0], v.eye[1], v.eye[2]}, want, 1e-5))
                << at(v) << ": seen at " << text(v.eye) << ", not " << text(want);
        }
    }
}

// ------------------------------------------------------------------- display

struct DisplayCase {
    // Also the test's name, so letters, digits and underscores only.
    const char* name;
    int lightOn, wireFrameOn, perspective;
    float lightX, lightY;
    double angle1;
};

// One row for each combination of light and fill in perspective, one orthographic, and two that
// move the light. The row with the turned mesh expects the same light position as the one before
// it, which shows that the light stays with the camera.
const DisplayCase displayCases[] = {
    {"lit", 1, 0, 1, 0.0f, 0.0f, 0.0},
    {"litWithTheLightMoved", 1, 0, 1, 1.5f, -2.25f, 0.0},
    {"litWithTheMeshTurned", 1, 0, 1, 1.5f, -2.25f, 30.0},
    {"unlit", 0, 0, 1, 0.0f, 0.0f, 0.0},
    {"litWireframe", 1, 1, 1, 0.0f, 0.0f, 0.0},
    {"unlitWireframe", 0, 1, 1, 0.0f, 0.0f, 0.0},
    {"orthographic", 1, 0, 0, 0.0f, 0.0f, 0.0},
};

void PrintTo(const DisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

// The bounds -1..1 both ways, from 2 to 6 in front of the camera: GL's
// matrices for them, column after column, worked by hand.
const fake::Matrix perspectiveMatrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, -1, 0, 0, -6, 0};
// With near 2 and far 6 the depth scale is -2 / (6 - 2) = -0.5 and the offset -(6 + 2) / (6 - 2) =
// -2. The mesh's plane, 4 in front of the camera, thus lands in the middle of the depth range:
// -0.5 * -4 - 2 = 0.
const fake::Matrix orthographicMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, 0, 0, -2, 1};

// Expects rather than asserts, so that one wrong vector does not hide the others of the same
// frame.
void expectVec(const fake::Vec4& got, const fake::Vec4& want, const char* what)
{
    EXPECT_TRUE(near(got, want)) << what << ": " << text(got) << ", not " << text(want);
}

// The lighting that every lit strip of the mesh is drawn with.
void expectLighting(const fake::GlState& gl, const DisplayCase& c)
{
    EXPECT_TRUE(gl.on(GL_LIGHTING));
    EXPECT_TRUE(gl.on(GL_LIGHT0));
    const fake::Light& light = gl.lights[0];
    // The alpha of 0 in the light's colours does not make the mesh transparent: in GL's lighting
    // the alpha comes from the material's diffuse colour.
    expectVec(light.ambient, {0, 0, 0, 0}, "light ambient");
    expectVec(light.diffuse, {0.5, 0.5, 0.5, 0}, "light diffuse");
    expectVec(light.specular, {0.5, 0.5, 0.5, 0}, "light specular");
    // A direction, in the camera's frame: it does not turn with the mesh.
    expectVec(light.position, {c.lightX, c.lightY, 10, 0}, "light position");
    // GL applies no attenuation to a directional light, one whose position has w = 0, so these
    // three pin what is set and do not darken the picture.
    EXPECT_EQ(light.constantAttenuation, 1);
    EXPECT_EQ(light.linearAttenuation, 1);
    EXPECT_EQ(light.quadraticAttenuation, 1);
    EXPECT_TRUE(gl.localViewer);
    // Two-sided lighting makes GL light back faces with the back material and the reversed normal.
    // Without it the jade would not appear when the mesh is turned.
    EXPECT_TRUE(gl.twoSide);
    expectVec(gl.lightModelAmbient, {f(0.1), f(0.1), f(0.1), 0}, "the scene's ambient");

    // Polished gold in front, jade behind.
    expectVec(gl.front.ambient, {f(0.24725), f(0.2245), f(0.0645), 1}, "front ambient");
    expectVec(gl.front.diffuse, {f(0.34615), f(0.3143), f(0.0903), 1}, "front diffuse");
    expectVec(gl.front.specular, {f(0.797357), f(0.723991), f(0.208006), 1}, "front specular");
    EXPECT_EQ(gl.front.shininess, f(83.2));
    expectVec(gl.back.ambient, {f(0.135), f(0.2225), f(0.1575), f(0.95)}, "back ambient");
    expectVec(gl.back.diffuse, {f(0.54), f(0.89), f(0.63), f(0.95)}, "back diffuse");
    expectVec(gl.back.specular, {f(0.316228), f(0.316228), f(0.316228), f(0.95)}, "back specular");
    EXPECT_EQ(gl.back.shininess, f(12.8));
}

class Display : public testing::TestWithParam<DisplayCase> { };

TEST_P(Display, DrawsTheMeshAndTheMarkerWithTheirState)
{
    const DisplayCase& c = GetParam();
    Started started = start();
    // Sets a size of its own for the viewport check; printedBy keeps the reshape line out of the
    // test's output.
    printedBy([&] { fake::reshape(started.main, 500, 300); });
    lightOn = c.lightOn;
    wireFrameOn = c.wireFrameOn;
    perspective = c.perspective;
    lightX = c.lightX;
    lightY = c.lightY;
    angle1 = c.angle1;
    centerX = 0.15f;
    centerY = -0.1f;
    centerZ = 0.05f;

    // The first frame and one after it: the second finds the first's matrices.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        // Empties the log, so that the counts and the order checked below concern this frame
        // alone.
        fake::clearCalls();
        fake::display(started.main);

        std::vector<fake::Primitive> strips = stripsTopFirst(fake::primitives());
        ASSERT_EQ(strips.size(), 20u);
        // The state recorded with the first strip stands for the mesh; the loop below confirms
        // that the other strips have the same features enabled.
        const fake::GlState& gl = strips[0].state;
        for (const fake::Primitive& strip : strips) {
            EXPECT_EQ(strip.window, started.main);
            EXPECT_EQ(strip.state.enabled, gl.enabled) << "one state for the whole mesh";
        }
        EXPECT_TRUE(gl.on(GL_DEPTH_TEST));
        // The 40 pixels on the left and at the top belong to the sliders: 500 - 40 = 460 and 300 -
        // 40 = 260. GL counts y from the bottom, so the free band at the top comes from the
        // reduced height and y stays 0.
        EXPECT_EQ(gl.viewport, (std::array<int, 4> {40, 0, 460, 260}));
        EXPECT_TRUE(near(gl.projection, c.perspective ? perspectiveMatrix : orthographicMatrix))
            << text(gl.projection);
        if (c.lightOn) {
            expectLighting(gl, c);
        } else {
            EXPECT_FALSE(gl.on(GL_LIGHTING));
            // Unlit, the mesh shows in its plain colour: white, red lines.
            const fake::Vec4 plain = c.wireFrameOn ? fake::Vec4 {1, 0, 0, 1} : fake::Vec4 {1, 1, 1, 1};
            for (const fake::Vertex& v : verticesOf(strips))
                ASSERT_EQ(v.color, plain) << at(v);
        }
        const GLenum fill = c.wireFrameOn ? GL_LINE : GL_FILL;
        EXPECT_EQ(gl.polygonModeFront, fill);
        EXPECT_EQ(gl.polygonModeBack, fill);

        // The marker: a small blue wire sphere at the marker point, unlit,
        // in the camera's frame.
        std::vector<fake::Primitive> spheres;
        for (const fake::Primitive& p : fake::primitives())
            if (p.by == "glutWireSphere")
                spheres.push_back(p);
        ASSERT_EQ(spheres.size(), 1u);
        const fake::Primitive& marker = spheres[0];
        EXPECT_EQ(marker.window, started.main);
        EXPECT_EQ(marker.radius, 0.05);
        EXPECT_EQ(marker.slices, 8);
        EXPECT_EQ(marker.stacks, 8);
        EXPECT_FALSE(marker.state.on(GL_LIGHTING));
        // The marker follows the mesh in the frame, so the mesh's fill mode and lighting must have
        // been put back by then; in the wireframe cases this would otherwise be GL_LINE.
        EXPECT_EQ(marker.state.polygonModeFront, GLenum(GL_FILL));
        expectVec(marker.vertices.at(0).color, {0, 0, 1, 1}, "the marker's colour");
        // Vertex 0 is compared with the sphere's centre; the radius is checked on its own above.
        // The camera's distance of 4 is taken off z, and angle1 has no part in it, since the
        // marker does not turn with the mesh.
        expectVec(marker.vertices.at(0).eye, {f(0.15), f(-0.1), f(0.05) - 4, 1},
                  "the marker's place");

        EXPECT_EQ(fake::primitives().size(), 21u) << "the mesh and the marker, nothing else";

        // The frame cleared before the drawing and shown after it; the next
        // frame finds the colour and the fill as they were.
        const std::vector<fake::Call>& calls = fake::calls();
        const std::size_t clear = indexOf(calls, "glClear");
        // Makes sure that the call was found before the index is used on the list.
        ASSERT_LT(clear, calls.size());
        // Colour and depth go in one glClear. An uncleared depth buffer would let the previous
        // frame hide parts of this one.
        EXPECT_EQ(calls[clear].args, std::vector<double> {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
        EXPECT_LT(clear, indexOf(calls, "glBegin"));
        EXPECT_EQ(calls.back().name, "glutSwapBuffers");
        const fake::GlState& after = fake::window(started.main)->gl;
        expectVec(after.color, {1, 1, 1, 1}, "the colour after the frame");
        EXPECT_EQ(after.polygonModeFront, GLenum(GL_FILL));
        EXPECT_EQ(after.polygonModeBack, GLenum(GL_FILL));
    }
}

INSTANTIATE_TEST_SUITE_P(, Display, testing::ValuesIn(displayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------------- sliders

TEST(Sliders, AreFourSubWindowsOfTheMainWindowInOrder)
{
    Started started = start();
    ASSERT_EQ(started.sliders.size(), 4u);
    ASSERT_EQ(fake::callsNamed("glutCreateSubWindow").size(), 4u);
    // Where each one starts; the size along its track follows the main window.
    const Band placed[] = {{1, 0, 0, 20}, {1, 20, 0, 20}, {0, 40, 20, 0}, {20, 40, 20, 0}};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE("slider " + std::to_string(k + 1));
        const fake::Window* w = fake::window(started.sliders[k]);
        EXPECT_EQ(w->parent, started.main);
        EXPECT_EQ(w->x, placed[k].x);
        EXPECT_EQ(w->y, placed[k].y);
        // A 0 in the table stands for a size that depends on the main window, which is left to the
        // reshape test.
        if (placed[k].height) {
            EXPECT_EQ(w->height, placed[k].height);
        }
        if (placed[k].width) {
            EXPECT_EQ(w->width, placed[k].width);
        }
        EXPECT_NE(w->display, nullptr);
        EXPECT_NE(w->mouse, nullptr);
        EXPECT_NE(w->motion, nullptr);
        // The passive motion callback is the one GLUT calls while no button is down; the slider
        // needs it to light its knob under the pointer.
        EXPECT_NE(w->passive, nullptr);
        EXPECT_NE(w->keyboard, nullptr);
        EXPECT_NE(w->keyboard, &keyboard) << "the key must reach the main window";
    }
}

struct MappingCase {
    const char* name;
    // The program's own callback, called directly, so the mapping is tested apart from the
    // slider's pixels and paging.
    void (*callback)(float);
    float value;
    // Reads the global after the call and widens it to double, so float and double parameters fit
    // one table.
    std::function<double()> read;
    double expected;
};

// The light maps as (fraction - 0.5) * 6, from -3 to 3, and the angles as (fraction - 0.5) * 360,
// from -180 to 180. Expected values for the light are rounded to float as the global is; those for
// the angles stay double. The fraction 284/569 is the middle of a 569-pixel travel, 284.5, cut to
// a whole pixel.
const MappingCase mappingCases[] = {
    {"slider1 at 0", slider1, 0.0f, [] { return lightX; }, -3.0},
    {"slider1 at 0.5", slider1, 0.5f, [] { return lightX; }, 0.0},
    {"slider1 at 1", slider1, 1.0f, [] { return lightX; }, 3.0},
    {"slider1 at 284/569", slider1, float(284.0 / 569.0), [] { return lightX; },
     f((double(float(284.0 / 569.0)) - 0.5) * 6.0)},
    {"slider2 at 0", slider2, 0.0f, [] { return angle1; }, -180.0},
    {"slider2 at 0.5", slider2, 0.5f, [] { return angle1; }, 0.0},
    {"slider2 at 1", slider2, 1.0f, [] { return angle1; }, 180.0},
    {"slider2 at 284/569", slider2, float(284.0 / 569.0), [] { return angle1; },
     (double(float(284.0 / 569.0)) - 0.5) * 360.0},
    {"slider3 at 0", slider3, 0.0f, [] { return lightY; }, -3.0},
    {"slider3 at 0.5", slider3, 0.5f, [] { return lightY; }, 0.0},
    {"slider3 at 1", slider3, 1.0f, [] { return lightY; }, 3.0},
    {"slider4 at 0", slider4, 0.0f, [] { return angle2; }, -180.0},
    {"slider4 at 0.5", slider4, 0.5f, [] { return angle2; }, 0.0},
    {"slider4 at 1", slider4, 1.0f, [] { return angle2; }, 180.0},
};

TEST(Sliders, MapTheirFractionAndRequestARedisplay)
{
    Started started = startShown();
    for (const MappingCase& c : mappingCases) {
        SCOPED_TRACE(c.name);
        // A slider's own window is current while a press is handled, so the test recreates that.
        // The callback must not switch windows: its one redisplay request is expected to land
        // here.
        glutSetWindow(started.sliders[0]);
        fake::window(started.sliders[0])->redisplays = 0;
        c.callback(c.value);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(fake::window(started.sliders[0])->redisplays, 1);
    }
    // Just below the middle: the first press on a knob at the start.
    EXPECT_LT(lightX, 0.0f);
    // lightX and angle1 still hold the results of their last rows, those with 284/569: about
    // -0.00088 * 6 = -0.0053 and -0.00088 * 360 = -0.32. The later rows write other variables.
    EXPECT_GT(lightX, -0.01f);
    EXPECT_NEAR(angle1, -1.0 / 3.0, 0.05);
}

struct PressCase {
    const char* name;
    int slider;  // 0 to 3, in order of creation
    // y runs downwards while a vertical knob is measured from the bottom, so a knob at 298 on a
    // track of 599 is pressed at y = 599 - 298 = 301.
    int x, y;    // in the slider's window, from its top left corner
    // A pointer to the member of State that the press changes. Each row sets either this or light
    // and leaves the other null; two are needed because the angles are double and the light is
    // float.
    double State::*angle;
    float State::*light;
    // A press on the knob keeps its place; one in the groove moves it a page towards the pointer.
    // On the top slider a page is 618 / 25 = 24.72, so 284 becomes 259.28, cut to 259. On the
    // vertical ones it is 599 / 25 = 23.96: from 275, 298.96 is cut to 298 and 251.04 to 251.
    double expected;
};

// At the start: horizontal tracks of 618 pixels (travel 569, knob at 307),
// vertical ones of 599 (travel 550, knob at 298 from the bottom). A page is a
// 25th of the track.
const PressCase pressCases[] = {
    {"topKnob", 0, 307, 10, nullptr, &State::lightX, f((double(float(284.0 / 569.0)) - 0.5) * 6.0)},
    {"secondKnob", 1, 307, 10, &State::angle1, nullptr,
     (double(float(284.0 / 569.0)) - 0.5) * 360.0},
    {"leftKnob", 2, 10, 599 - 298, nullptr, &State::lightY, 0.0},
    {"leftGrooveAbove", 2, 10, 5, nullptr, &State::lightY,
     f((double(float(298.0 / 550.0)) - 0.5) * 6.0)},
    {"secondLeftGrooveBelow", 3, 10, 590, &State::angle2, nullptr,
     (double(float(251.0 / 550.0)) - 0.5) * 360.0},
    {"topGrooveLeft", 0, 100, 10, nullptr, &State::lightX,
     f((double(float(259.0 / 569.0)) - 0.5) * 6.0)},
};

void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.name;
}

class Press : public testing::TestWithParam<PressCase> { };

TEST_P(Press, OnASliderSetsItsOwnParameterOnly)
{
    const PressCase& c = GetParam();
    Started started = startShown();
    ASSERT_EQ(started.sliders.size(), 4u);
    // The expected state is the present one with a single member replaced, so a slider wired to a
    // second parameter fails too. No timer runs in between, so t stays as it is.
    State expected = snapshot();
    // The member access binds tighter than the pointer-to-member operator, so the assignment below
    // reads as expected.*(c.angle).
    if (c.angle)
        expected.*c.angle = c.expected;
    if (c.light)
        expected.*c.light = float(c.expected);

    fake::mouse(started.sliders[c.slider], GLUT_LEFT_BUTTON, GLUT_DOWN, c.x, c.y);
    // The release ends the hold, during which the groove would go on paging. It must not call the
    // update callback again, or the state would move past the expected page.
    fake::mouse(started.sliders[c.slider], GLUT_LEFT_BUTTON, GLUT_UP, c.x, c.y);

    EXPECT_EQ(snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(, Press, testing::ValuesIn(pressCases),
                         [](const testing::TestParamInfo<PressCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

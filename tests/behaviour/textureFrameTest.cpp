// Behaviour of the frame that tremlin, fandor and pivmar share: start-up,
// keys, reshape, sliders, timer and the frame around the surface.
//
// Built once per program; where the three differ, texturedPrograms says what
// each one is expected to do.
#include "support.h"
#include "texture.h"
#include "textured.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace behaviour;

namespace {

// The values that keys change.
struct Values {
    int textureOn;
    int runAnimation;
    double amp;
    double deltaTime;
    double wl;
};

struct KeyStep {
    unsigned char key;
    const char* printed;
    Values after;
};

struct RepeatCase {
    unsigned char key;
    int presses;
    const char* printed;  // all lines together
};

// tremlin and fandor: steps of 0.1 in the amplitude, no wave length.
const Values stripInitial = {1, 1, 0.4, 0.1, 1.0};
const std::vector<KeyStep> stripKeySteps = {
    {'t', "", {0, 1, 0.4, 0.1, 1.0}},
    {'t', "", {0, 1, 0.4, 0.1, 1.0}},
    {'T', "", {1, 1, 0.4, 0.1, 1.0}},
    {'s', "", {1, 0, 0.4, 0.1, 1.0}},
    {'S', "", {1, 1, 0.4, 0.1, 1.0}},
    {'a', "The amplitude = 0.500000\n", {1, 1, 0.5, 0.1, 1.0}},
    {'a', "The amplitude = 0.600000\n", {1, 1, 0.6, 0.1, 1.0}},
    {'A', "The amplitude = 0.500000\n", {1, 1, 0.5, 0.1, 1.0}},
    {'f', "The \"time delta\" = 0.110000\n", {1, 1, 0.5, 0.11, 1.0}},
    {'F', "The \"time delta\" = 0.100000\n", {1, 1, 0.5, 0.1, 1.0}},
    {'F', "The \"time delta\" = 0.090000\n", {1, 1, 0.5, 0.09, 1.0}},
    {'w', "", {1, 1, 0.5, 0.09, 1.0}},  // no wave length here
    {'W', "", {1, 1, 0.5, 0.09, 1.0}},
    {'x', "", {1, 1, 0.5, 0.09, 1.0}},
    {'1', "", {1, 1, 0.5, 0.09, 1.0}},
};

const RepeatCase slowerEleven = {'F', 11,
                                 "The \"time delta\" = 0.090000\nThe \"time delta\" = 0.080000\n"
                                 "The \"time delta\" = 0.070000\nThe \"time delta\" = 0.060000\n"
                                 "The \"time delta\" = 0.050000\nThe \"time delta\" = 0.040000\n"
                                 "The \"time delta\" = 0.030000\nThe \"time delta\" = 0.020000\n"
                                 "The \"time delta\" = 0.010000\nThe \"time delta\" = 0.000000\n"
                                 "The \"time delta\" = -0.010000\n"};

const std::vector<RepeatCase> stripRepeats = {
    // Through zero: the fifth press turns the wave upside down.
    {'A', 5,
     "The amplitude = 0.300000\nThe amplitude = 0.200000\nThe amplitude = 0.100000\n"
     "The amplitude = 0.000000\nThe amplitude = -0.100000\n"},
    slowerEleven,
};

// pivmar: fine steps in the amplitude, and the wave length.
const Values pivmarInitial = {1, 1, 0.2, 0.1, 1.0};
const std::vector<KeyStep> pivmarKeySteps = {
    {'t', "", {0, 1, 0.2, 0.1, 1.0}},
    {'t', "", {0, 1, 0.2, 0.1, 1.0}},
    {'T', "", {1, 1, 0.2, 0.1, 1.0}},
    {'s', "", {1, 0, 0.2, 0.1, 1.0}},
    {'S', "", {1, 1, 0.2, 0.1, 1.0}},
    {'a', "The amplitude = 0.210000\n", {1, 1, 0.21, 0.1, 1.0}},
    {'a', "The amplitude = 0.220000\n", {1, 1, 0.22, 0.1, 1.0}},
    {'A', "The amplitude = 0.210000\n", {1, 1, 0.21, 0.1, 1.0}},
    {'f', "The \"time delta\" = 0.110000\n", {1, 1, 0.21, 0.11, 1.0}},
    {'F', "The \"time delta\" = 0.100000\n", {1, 1, 0.21, 0.1, 1.0}},
    {'F', "The \"time delta\" = 0.090000\n", {1, 1, 0.21, 0.09, 1.0}},
    {'w', "The \"wave length\" = 1.050000\n", {1, 1, 0.21, 0.09, 1.05}},
    {'W', "The \"wave length\" = 1.000000\n", {1, 1, 0.21, 0.09, 1.0}},
    {'W', "The \"wave length\" = 0.950000\n", {1, 1, 0.21, 0.09, 0.95}},
    {'x', "", {1, 1, 0.21, 0.09, 0.95}},
    {'1', "", {1, 1, 0.21, 0.09, 0.95}},
};

const std::vector<RepeatCase> pivmarRepeats = {
    // Down to zero, where the doubles' rounding leaves a tiny negative amplitude.
    {'A', 20,
     "The amplitude = 0.190000\nThe amplitude = 0.180000\n"
     "The amplitude = 0.170000\nThe amplitude = 0.160000\n"
     "The amplitude = 0.150000\nThe amplitude = 0.140000\n"
     "The amplitude = 0.130000\nThe amplitude = 0.120000\n"
     "The amplitude = 0.110000\nThe amplitude = 0.100000\n"
     "The amplitude = 0.090000\nThe amplitude = 0.080000\n"
     "The amplitude = 0.070000\nThe amplitude = 0.060000\n"
     "The amplitude = 0.050000\nThe amplitude = 0.040000\n"
     "The amplitude = 0.030000\nThe amplitude = 0.020000\n"
     "The amplitude = 0.010000\nThe amplitude = -0.000000\n"},
    {'W', 2, "The \"wave length\" = 0.950000\nThe \"wave length\" = 0.900000\n"},
    slowerEleven,
};

// What each program is expected to do where the three differ. The help
// texts, titles and window sizes are in tests/expected/programs.cmake.
struct TexturedProgram {
    const char* name;
    Values initial;
    const std::vector<KeyStep>& keySteps;  // from the initial values, in order
    const std::vector<RepeatCase>& repeats;
    bool redisplaysAfterKey;  // else the next tick redraws
    bool reportsReshape;
    bool wrapsTime;      // t starts again from 0 past about 2 pi
    GLenum textureMode;  // GL_TEXTURE_ENV_MODE while textured
};

const TexturedProgram texturedPrograms[] = {
    {"tremlin", stripInitial, stripKeySteps, stripRepeats, false, false, true, GL_MODULATE},
    {"fandor", stripInitial, stripKeySteps, stripRepeats, false, false, true, GL_DECAL},
    {"pivmar", pivmarInitial, pivmarKeySteps, pivmarRepeats, true, true, false, GL_MODULATE},
};

const TexturedProgram& expected()
{
    return expectationsOf(texturedPrograms);
}

const int textureWindows = 3;  // the main window and its two sliders

using StartUp = TexturedTest;
using StartUpDeathTest = TexturedTest;
using Keys = TexturedTest;
using KeysDeathTest = TexturedTest;
using Reshape = TexturedTest;
using Sliders = TexturedTest;
using Timer = TexturedTest;
using Frame = TexturedTest;

// ------------------------------------------------------------------ start-up

// GLUT made ready before the window, the window before the sliders, and the
// main loop last; the scene's state in the main window's context.
TEST_F(StartUp, OpensItsWindowAndItsSlidersAndEntersTheMainLoop)
{
    const plomat::ExpectedProgram& program = programUnderTest();
    const std::string output = start().output;
    EXPECT_EQ(output, program.help);
    ASSERT_TRUE(fake::mainLoopEntered());

    const std::vector<fake::Call>& calls = fake::calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "glutInit");
    EXPECT_EQ(calls.front().text, program.path);
    EXPECT_EQ(calls.back().name, "glutMainLoop");
    const std::size_t created = indexOf(calls, "glutCreateWindow");
    for (const char* init : {"glutInitDisplayMode", "glutInitWindowSize", "glutInitWindowPosition"})
        EXPECT_LT(indexOf(calls, init), created) << init << " comes before the window";
    EXPECT_EQ(fake::initDisplayMode(), unsigned(GLUT_DOUBLE | GLUT_DEPTH));
    EXPECT_EQ(fake::initWindowWidth(), program.width);
    EXPECT_EQ(fake::initWindowHeight(), program.height);
    EXPECT_EQ(fake::initWindowX(), 200);
    EXPECT_EQ(fake::initWindowY(), 200);
    EXPECT_EQ(calls[created].text, program.path);
    EXPECT_EQ(fake::window(window)->title, program.title);

    // The sliders: the top one first, then the vertical one, in the main
    // window. (The length along the track is the toolkit's to work out.)
    std::vector<fake::Call> subWindows = fake::callsNamed("glutCreateSubWindow");
    ASSERT_EQ(subWindows.size(), 2u);
    const std::vector<double>& top = subWindows[0].args;
    const std::vector<double>& left = subWindows[1].args;
    ASSERT_EQ(top.size(), 5u);
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(std::vector<double>({top[0], top[1], top[2], top[4]}),
              std::vector<double>({double(window), 1, 0, 20}));
    EXPECT_EQ(std::vector<double>({left[0], left[1], left[2], left[3]}),
              std::vector<double>({double(window), 0, 20, 20}));

    const fake::GlState& gl = fake::window(window)->gl;
    EXPECT_EQ(gl.clearColor, (fake::Vec4 {0, 0, 0, 0}));
    EXPECT_TRUE(gl.on(GL_DEPTH_TEST));
    for (int slider : start().sliders)
        EXPECT_FALSE(fake::window(slider)->gl.on(GL_DEPTH_TEST)) << "slider " << slider;
}

TEST_F(StartUp, MainWindowHasOnlyItsThreeCallbacksAndSlidersForwardKeys)
{
    const Started started = start();
    const fake::Window* main = fake::window(window);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->display, &display);
    EXPECT_EQ(main->reshape, &reshape);
    EXPECT_EQ(main->keyboard, &keyboard);
    EXPECT_EQ(main->mouse, nullptr);
    EXPECT_EQ(main->motion, nullptr);
    EXPECT_EQ(main->passive, nullptr);
    EXPECT_EQ(main->displayMode, unsigned(GLUT_DOUBLE | GLUT_DEPTH));

    ASSERT_EQ(started.sliders.size(), 2u);
    for (int slider : started.sliders)
        EXPECT_NE(fake::window(slider)->keyboard, nullptr);

    std::vector<fake::Timer> timers = fake::pendingTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].due, 20);
    EXPECT_EQ(timers[0].func, &timer);
    EXPECT_EQ(timers[0].value, 0);
}

// The texture object the frames bind: the whole picture, sampled nearest
// both ways and repeated, made in the main window's context.
TEST_F(StartUp, MakesTheTextureOfThePictureInTheMainWindow)
{
    start();
    ASSERT_NE(texName, 0u);
    const fake::Texture* texture = fake::texture(texName);
    ASSERT_NE(texture, nullptr) << "texture " << texName << " was never bound";
    EXPECT_EQ(texture->wrapS, GLenum(GL_REPEAT));
    EXPECT_EQ(texture->wrapT, GLenum(GL_REPEAT));
    EXPECT_EQ(texture->magFilter, GLenum(GL_NEAREST));
    EXPECT_EQ(texture->minFilter, GLenum(GL_NEAREST));
    ASSERT_TRUE(texture->hasImage);
    EXPECT_EQ(texture->width, 1024);
    EXPECT_EQ(texture->height, 512);
    EXPECT_EQ(texture->internalFormat, GL_RGB);
    EXPECT_EQ(texture->format, GLenum(GL_RGB));
    EXPECT_EQ(texture->type, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_EQ(texture->pixels, static_cast<const void*>(rawImage));
    // Rows of 3072 bytes need no padding, but the loader's rows have none at all.
    EXPECT_EQ(texture->unpackAlignment, 1);
    for (const fake::Call& call : fake::callsNamed("glTexImage2D"))
        EXPECT_EQ(call.window, window);
    EXPECT_EQ(fake::callsNamed("glTexImage2D").size(), 1u);
}

// The image is read after the window and its sliders exist and before the
// help text; without it the program stops there.
TEST_F(StartUpDeathTest, MissingImageEndsItWithStatusOneBeforeTheHelp)
{
    ASSERT_EQ(std::remove("earth.raw"), 0);
    expectMissingPictureEnds(
        [] {
            atexit([] {
                printf("windows: %zu, main loop: %d\n", fake::windowIds().size(),
                       fake::mainLoopEntered() ? 1 : 0);
            });
            fake::reset();
            runMain();
        },
        "windows: " + std::to_string(textureWindows) + ", main loop: 0\n");
}

// ------------------------------------------------------------------ keyboard

void expectValues(const Values& want)
{
    EXPECT_EQ(textureOn, want.textureOn);
    EXPECT_EQ(runAnimation, want.runAnimation);
    EXPECT_NEAR(amp, want.amp, 1e-12);
    EXPECT_NEAR(deltaTime, want.deltaTime, 1e-12);
    EXPECT_NEAR(wl, want.wl, 1e-12);
}

TEST_F(Keys, ChangeAndReportTheirValues)
{
    startShown();
    expectValues(expected().initial);
    const double startTime = t;
    for (const KeyStep& step : expected().keySteps) {
        SCOPED_TRACE(std::string("key '") + char(step.key) + "'");
        fake::window(window)->redisplays = 0;
        EXPECT_EQ(printedBy([&] { fake::key(window, step.key); }), step.printed);
        expectValues(step.after);
        // pivmar redraws after every key; the others wait for the next tick.
        EXPECT_EQ(fake::window(window)->redisplays, expected().redisplaysAfterKey ? 1 : 0);
    }
    EXPECT_EQ(t, startTime);
    EXPECT_EQ(angle1, 0.0);
    EXPECT_EQ(angle2, 0.0);
}

TEST_F(Keys, RepeatedStepWithoutBounds)
{
    for (const RepeatCase& c : expected().repeats) {
        SCOPED_TRACE(std::string("key '") + char(c.key) + "'");
        startShown();
        std::string printed = printedBy([&] {
            for (int i = 0; i < c.presses; ++i)
                fake::key(window, c.key);
        });
        EXPECT_EQ(printed, c.printed);
    }
}

// A key typed while the pointer rests on a slider arrives in the slider's
// sub-window; it acts as in the main window, and any redraw goes there.
TEST_F(Keys, TypedOnASliderReachTheMainWindow)
{
    const Started started = startShown();
    ASSERT_EQ(started.sliders.size(), 2u);
    for (int slider : started.sliders) {
        SCOPED_TRACE("slider window " + std::to_string(slider));
        textureOn = 1;
        fake::window(window)->redisplays = 0;
        fake::window(slider)->redisplays = 0;
        fake::key(slider, 't');
        EXPECT_EQ(textureOn, 0);
        const std::string printed = printedBy([&] { fake::key(slider, 'f'); });
        EXPECT_EQ(printed.rfind("The \"time delta\" = ", 0), 0u) << printed;
        EXPECT_EQ(fake::currentWindow(), window);
        EXPECT_EQ(fake::window(window)->redisplays, expected().redisplaysAfterKey ? 2 : 0);
        EXPECT_EQ(fake::window(slider)->redisplays, 0);
    }
}

TEST_F(KeysDeathTest, EscapeEndsWithStatusZero)
{
    startShown();
    expectEscapeEnds(window);
}

TEST_F(KeysDeathTest, EscapeOnASliderEndsWithStatusZero)
{
    const Started started = startShown();
    ASSERT_EQ(started.sliders.size(), 2u);
    expectEscapeEnds(started.sliders[1]);
}

// --------------------------------------------------------- reshape, sliders

TEST_F(Reshape, RecordsTheSizeAndLaysOutTheSliders)
{
    const Started started = start();
    const std::string printed = printedBy([] { fake::reshape(window, 800, 500); });
    EXPECT_EQ(printed, expected().reportsReshape ? "We got a \"reshape(800, 500)\" event\n" : "");
    EXPECT_EQ(windowWidth, 800);
    EXPECT_EQ(windowHeight, 500);

    ASSERT_EQ(started.sliders.size(), 2u);
    const fake::Window* top = fake::window(started.sliders[0]);
    const fake::Window* left = fake::window(started.sliders[1]);
    EXPECT_EQ(std::vector<int>({top->x, top->y, top->width, top->height}),
              std::vector<int>({1, 0, 798, 20}));
    EXPECT_EQ(std::vector<int>({left->x, left->y, left->width, left->height}),
              std::vector<int>({0, 20, 20, 479}));
}

struct SliderCase {
    float fraction;
    double angle;
};

const SliderCase sliderCases[] = {{0.0f, 0.0},
                                  {0.25f, 90.0},
                                  {0.5f, 180.0},
                                  {1.0f, 360.0},
                                  {0.1f, 0.1f * 360.0}};

// The fraction turns into degrees in double precision, and the redraw goes to
// whatever window the toolkit made current.
TEST_F(Sliders, CallbacksTurnFractionsIntoAngles)
{
    const Started started = startShown();
    const int slider = started.sliders.at(0);
    for (const SliderCase& c : sliderCases) {
        SCOPED_TRACE(c.fraction);
        glutSetWindow(slider);
        fake::window(slider)->redisplays = 0;
        slider1(c.fraction);
        EXPECT_EQ(angle1, c.angle);
        glutSetWindow(window);
        fake::window(window)->redisplays = 0;
        slider2(c.fraction);
        EXPECT_EQ(angle2, c.angle);
        EXPECT_EQ(fake::window(slider)->redisplays, 1);
        EXPECT_EQ(fake::window(window)->redisplays, 1);
    }
}

// Dragging each knob through the toolkit turns the surface about its axis:
// the top slider about y, the vertical one about x.
TEST_F(Sliders, DraggingTheKnobsTurnsTheSurface)
{
    const Started started = startShown(1000, 600);
    ASSERT_EQ(started.sliders.size(), 2u);
    const int top = started.sliders[0], left = started.sliders[1];
    const int travel = 100;

    // The knobs start at fraction 0, 23 pixels from the track's start.
    fake::mouse(top, GLUT_LEFT_BUTTON, GLUT_DOWN, 23, 10);
    fake::window(window)->redisplays = 0;
    fake::motion(top, 23 + travel, 10);
    fake::mouse(top, GLUT_LEFT_BUTTON, GLUT_UP, 23 + travel, 10);
    EXPECT_NEAR(angle1, 360.0 * travel / (998 - 49), 1e-3);
    EXPECT_EQ(angle2, 0.0);
    EXPECT_GE(fake::window(window)->redisplays, 1);

    const int height = 600 - 21;  // GLUT's y runs down from the top
    fake::mouse(left, GLUT_LEFT_BUTTON, GLUT_DOWN, 10, height - 23);
    fake::motion(left, 10, height - 23 - travel);
    fake::mouse(left, GLUT_LEFT_BUTTON, GLUT_UP, 10, height - 23 - travel);
    EXPECT_NEAR(angle2, 360.0 * travel / (height - 49), 1e-3);
    EXPECT_NEAR(angle1, 360.0 * travel / (998 - 49), 1e-3);
}

// --------------------------------------------------------------------- timer

TEST_F(Timer, AdvancesTimeAndWrapsOnlyInTheStripDemos)
{
    startShown();
    for (int tick = 1; tick <= 62; ++tick) {
        fake::advance(20);
        ASSERT_NEAR(t, 0.1 * tick, 1e-9) << "tick " << tick;
    }
    fake::advance(20);
    if (!expected().wrapsTime) {
        EXPECT_NEAR(t, 6.3, 1e-9);
        fake::advance(20);
        EXPECT_NEAR(t, 6.4, 1e-9);
    } else {
        EXPECT_EQ(t, 0.0);  // exactly, not reduced by 2 pi
        fake::advance(20);
        EXPECT_NEAR(t, 0.1, 1e-12);
    }
}

TEST_F(Timer, TimeRunningBackwardsNeverWraps)
{
    startShown();
    printedBy([] {
        for (int i = 0; i < 11; ++i)
            fake::key(window, 'F');
    });
    ASSERT_NEAR(deltaTime, -0.01, 1e-12);
    double previous = t;
    for (int tick = 1; tick <= 1000; ++tick) {
        fake::advance(20);
        ASSERT_LT(t, previous) << "tick " << tick;
        previous = t;
    }
    EXPECT_NEAR(t, -10.0, 1e-9);
}

// Stopped or not, every tick re-arms the timer and redraws the main window,
// whichever window was current.
TEST_F(Timer, EveryTickRedrawsTheMainWindowAndRearms)
{
    const Started started = startShown();
    const int slider = started.sliders.at(0);
    fake::advance(20 * 5);
    const double stoppedAt = t;
    fake::key(window, 's');
    for (int tick = 0; tick < 10; ++tick) {
        glutSetWindow(slider);
        fake::window(window)->redisplays = 0;
        fake::window(slider)->redisplays = 0;
        ASSERT_TRUE(fake::runNextTimer());
        EXPECT_EQ(t, stoppedAt);
        EXPECT_EQ(fake::window(window)->redisplays, 1);
        EXPECT_EQ(fake::window(slider)->redisplays, 0);
        const std::vector<fake::Timer> timers = fake::pendingTimers();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].func, &timer);
        EXPECT_EQ(timers[0].due, fake::now() + 20);
    }
    fake::key(window, 'S');
    fake::advance(20);
    EXPECT_NEAR(t, stoppedAt + 0.1, 1e-12);
}

// ------------------------------------------------------------------- display

struct FrameCase {
    const char* name;
    int textureOn;
};

const FrameCase frameCases[] = {{"textured", 1}, {"wire frame", 0}};

// The frustum -2..2 by -1..1 from 1 to 10: GL's matrix for it, column after
// column, worked by hand.
const fake::Matrix frustumMatrix = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0 / 9, -1, 0, 0, -20.0 / 9, 0};

// The state every strip of the surface is drawn with, and the state every
// frame leaves behind.
TEST_F(Frame, DrawsTheSurfaceTexturedOrAsAWireFrameAndRestoresTheState)
{
    startShown(900, 450);
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        textureOn = c.textureOn;
        fake::clearCalls();
        fake::display(window);

        const std::vector<fake::Primitive>& drawn = fake::primitives();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(stripsTopFirst(drawn).size(), drawn.size()) << "quad strips and nothing else";
        for (const fake::Primitive& strip : drawn) {
            const fake::GlState& gl = strip.state;
            EXPECT_EQ(strip.window, window);
            EXPECT_TRUE(gl.on(GL_DEPTH_TEST));
            EXPECT_FALSE(gl.on(GL_LIGHTING));
            EXPECT_EQ(gl.viewport, (std::array<int, 4> {0, 0, 900, 450}));
            EXPECT_TRUE(near(gl.projection, frustumMatrix)) << text(gl.projection);
            if (c.textureOn) {
                EXPECT_TRUE(gl.on(GL_TEXTURE_2D));
                EXPECT_EQ(gl.textureEnvMode, expected().textureMode);
                EXPECT_EQ(gl.boundTexture, texName);
                EXPECT_EQ(gl.polygonModeFront, GLenum(GL_FILL));
                EXPECT_EQ(gl.polygonModeBack, GLenum(GL_FILL));
            } else {
                EXPECT_FALSE(gl.on(GL_TEXTURE_2D));
                EXPECT_EQ(gl.polygonModeFront, GLenum(GL_LINE));
                EXPECT_EQ(gl.polygonModeBack, GLenum(GL_LINE));
            }
            // A white surface: the texels show as they are, or the lines white.
            for (const fake::Vertex& v : strip.vertices)
                ASSERT_EQ(v.color, (fake::Vec4 {1, 1, 1, 1}));
        }

        const std::vector<fake::Call>& calls = fake::calls();
        const std::size_t clear = indexOf(calls, "glClear");
        ASSERT_LT(clear, calls.size());
        EXPECT_EQ(calls[clear].args, std::vector<double> {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
        EXPECT_LT(clear, indexOf(calls, "glBegin"));
        EXPECT_EQ(calls.back().name, "glutSwapBuffers");

        const fake::GlState& after = fake::window(window)->gl;
        EXPECT_FALSE(after.on(GL_TEXTURE_2D));
        EXPECT_EQ(after.polygonModeFront, GLenum(GL_FILL));
        EXPECT_EQ(after.polygonModeBack, GLenum(GL_FILL));
    }
}

// Worked by hand for quarter turns, the camera 2 in front of the surface:
// about x first, then about y.
const TurnCase turnCases[] = {
    {"unturned", 0, 0, [](double x, double y, double z) { return fake::Vec3 {x, y, z - 2}; }},
    {"a quarter about y", 90, 0,
     [](double x, double y, double z) { return fake::Vec3 {z, y, -x - 2}; }},
    {"a quarter about x", 0, 90,
     [](double x, double y, double z) { return fake::Vec3 {x, -z, y - 2}; }},
    {"a quarter about x, then about y", 90, 90,
     [](double x, double y, double z) { return fake::Vec3 {y, -z, -x - 2}; }},
    {"a whole turn about both", 360, 360,
     [](double x, double y, double z) { return fake::Vec3 {x, y, z - 2}; }},
};

TEST_F(Frame, TurnsTheSurfaceAboutXFirstThenAboutY)
{
    startShown();
    for (const TurnCase& c : turnCases) {
        SCOPED_TRACE(c.name);
        angle1 = c.angle1;
        angle2 = c.angle2;
        const std::vector<fake::Vertex> vertices = verticesOf(framePrimitives(window));
        ASSERT_FALSE(vertices.empty());
        for (const fake::Vertex& v : vertices) {
            const fake::Vec3 want = c.eye(v.object[0], v.object[1], v.object[2]);
            ASSERT_TRUE(near(fake::Vec3 {v.eye[0], v.eye[1], v.eye[2]}, want, 1e-5))
                << "(" << v.object[0] << ", " << v.object[1] << ") seen at " << text(v.eye)
                << ", not " << text(want);
        }
    }
}

}  // namespace

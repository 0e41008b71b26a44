// Behaviour of tremlin, fandor and pivmar: each program's own sources, main
// included, run against the GLUT and GL double.
//
// This file is compiled once per program. The build defines DEMO_MAIN (the
// program's renamed main), one of DEMO_TREMLIN, DEMO_FANDOR or DEMO_PIVMAR,
// and DemoTest as the program's own suite name (TremlinTest, ...), so that
// ctest tells the three programs' tests apart.
#include "double.h"
#include "texture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int DEMO_MAIN(int argc, char** argv);

namespace {

#if defined(DEMO_TREMLIN)
const char* const programPath = "./tremlin";
const char* const banner = "Tamsel Plomat 7 baby demo:";
#elif defined(DEMO_FANDOR)
const char* const programPath = "./fandor";
const char* const banner = "Tamsel Plomat 7 Baby Demo:";
#else
const char* const programPath = "./pivmar";
const char* const banner = "Tamsel Plomat 7 Demo:";
#endif

#if defined(DEMO_PIVMAR)
const bool isPivmar = true;
#else
const bool isPivmar = false;
#endif

const int imageBytes = 1024 * 512 * 3;
const unsigned char escape = 27;

// GL enumerants as the double records them.
const double glTexture2d = GL_TEXTURE_2D;
const double glQuadStrip = GL_QUAD_STRIP;

// A recognisable byte for every offset of an image file, never aligned with
// rows or pixels.
unsigned char patternByte(long offset)
{
    return static_cast<unsigned char>((offset * 31 + 7) % 251);
}

void writeFile(const std::string& path, long size)
{
    std::ofstream file(path, std::ios::binary);
    for (long offset = 0; offset < size; ++offset)
        file.put(static_cast<char>(patternByte(offset)));
}

// Calls fn with standard output captured; returns what it printed.
template <typename Fn>
std::string captureStdout(Fn fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string expectedHelp()
{
    std::string help = std::string("\n") + banner +
        "\n"
        "Top slider rotates around the y-axis.\n"
        "Vertical slider rotates around the x-axis.\n"
        "Use 't' and 'T' keys to turn off and on the texture.\n"
        "Use 's' and 'S' keys to stop and start the animation.\n"
        "Use 'a' and 'A' keys to increase and decrease the animation ampliture.\n";
    if (isPivmar)
        help += "Use 'w' and 'W' keys to increase and decrease the animation \"wavelength\".\n";
    help += "Use 'f' and 'F' keys to make the animation faster and slower.\n"
            "\n";
    return help;
}

// The recorded calls from index first on.
std::vector<fake::Call> callsFrom(std::size_t first)
{
    const std::vector<fake::Call>& all = fake::calls();
    return std::vector<fake::Call>(all.begin() + std::min(first, all.size()), all.end());
}

// The one frame the main window draws now.
std::vector<fake::Call> drawFrame()
{
    const std::size_t before = fake::calls().size();
    fake::display(window);
    return callsFrom(before);
}

std::vector<fake::Call> named(const std::vector<fake::Call>& calls, const std::string& name)
{
    std::vector<fake::Call> found;
    for (const fake::Call& call : calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

struct Vertex {
    double s, t;     // texture coordinates
    double x, y, z;  // position
};

// The vertices of a frame, each with the texture coordinates sent before it.
std::vector<Vertex> vertices(const std::vector<fake::Call>& frame)
{
    std::vector<Vertex> found;
    double s = -1, tt = -1;
    for (const fake::Call& call : frame) {
        if (call.name == "glTexCoord2f") {
            s = call.args.at(0);
            tt = call.args.at(1);
        } else if (call.name == "glVertex3f") {
            found.push_back({s, tt, call.args.at(0), call.args.at(1), call.args.at(2)});
        }
    }
    return found;
}

class DemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        char pattern[] = "/tmp/textureTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }

    void TearDown() override
    {
        if (chdir("/") == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

    // Runs main up to the main loop, which the double returns from; its
    // output. An empty earth.raw is a valid, black picture.
    std::string start()
    {
        writeFile("earth.raw", 0);
        return captureStdout(runMain);
    }

    static void runMain()
    {
        char path[64];
        std::snprintf(path, sizeof path, "%s", programPath);
        char* argv[] = {path, nullptr};
        DEMO_MAIN(1, argv);
    }

    // Starts the program and delivers the first reshape, as GLUT does before
    // the first display.
    void startShown(int width = 1000, int height = 600)
    {
        start();
        captureStdout([&] { fake::reshape(window, width, height); });
    }

    std::vector<int> sliderWindows()
    {
        std::vector<int> found;
        for (int id : fake::windowIds())
            if (fake::window(id)->parent == window)
                found.push_back(id);
        return found;
    }

    std::string directory;
};

// ------------------------------------------------------------------ start-up

// Exactly the program's own calls, in order; the toolkit's calls inside the
// two slider creations are only required to come between them.
TEST_F(DemoTest, StartUpRunsItsStepsInOrder)
{
    const std::string output = start();
    EXPECT_EQ(output, expectedHelp());
    ASSERT_TRUE(fake::mainLoopEntered());

    const std::vector<fake::Call>& calls = fake::calls();
    ASSERT_GE(calls.size(), 9u);
    const char* const opening[] = {
        "glutInit",         "glutInitDisplayMode", "glutInitWindowSize", "glutInitWindowPosition",
        "glutCreateWindow", "glutDisplayFunc",     "glutReshapeFunc",    "glutKeyboardFunc",
        "glutTimerFunc"};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(calls[i].name, opening[i]) << "call " << i;
    EXPECT_EQ(calls[1].args, std::vector<double>({18}));
    EXPECT_EQ(calls[2].args, std::vector<double>({1000, 600}));
    EXPECT_EQ(calls[3].args, std::vector<double>({200, 200}));
    EXPECT_EQ(calls[4].text, programPath);
    EXPECT_EQ(fake::window(window)->title, programPath);
    EXPECT_EQ(calls[8].args, std::vector<double>({20, 0}));
    for (std::size_t i = 5; i < 9; ++i)
        EXPECT_EQ(calls[i].window, window) << calls[i].name;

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

    // From the clear colour on, nothing but the program's own steps, all in
    // the main window's context.
    std::size_t clear = 0;
    while (clear < calls.size() && calls[clear].name != "glClearColor")
        ++clear;
    const char* const closing[] = {"glClearColor",    "glEnable",        "glPixelStorei",
                                   "glGenTextures",   "glBindTexture",   "glTexParameteri",
                                   "glTexParameteri", "glTexParameteri", "glTexParameteri",
                                   "glTexImage2D",    "glutMainLoop"};
    const std::vector<fake::Call> tail = callsFrom(clear);
    ASSERT_EQ(tail.size(), 11u);
    for (std::size_t i = 0; i < tail.size(); ++i) {
        EXPECT_EQ(tail[i].name, closing[i]) << "call " << i << " after the sliders";
        EXPECT_EQ(tail[i].window, window) << tail[i].name;
    }
    EXPECT_EQ(tail[0].args, std::vector<double>({0, 0, 0, 0}));
    EXPECT_EQ(tail[1].args, std::vector<double>({GL_DEPTH_TEST}));
    EXPECT_EQ(fake::window(window)->enabled.count(GL_DEPTH_TEST), 1u);

    std::size_t lastSubWindow = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "glutCreateSubWindow")
            lastSubWindow = i;
    EXPECT_GT(lastSubWindow, 8u) << "the sliders come after the timer";
    EXPECT_LT(lastSubWindow, clear) << "the clear colour comes after the sliders";
}

TEST_F(DemoTest, MainWindowHasOnlyItsThreeCallbacksAndSlidersForwardKeys)
{
    start();
    const fake::Window* main = fake::window(window);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->display, &display);
    EXPECT_EQ(main->reshape, &reshape);
    EXPECT_EQ(main->keyboard, &keyboard);
    EXPECT_EQ(main->mouse, nullptr);
    EXPECT_EQ(main->motion, nullptr);
    EXPECT_EQ(main->passive, nullptr);
    EXPECT_EQ(main->displayMode, unsigned(GLUT_DOUBLE | GLUT_DEPTH));

    const std::vector<int> sliders = sliderWindows();
    ASSERT_EQ(sliders.size(), 2u);
    for (int slider : sliders)
        EXPECT_NE(fake::window(slider)->keyboard, nullptr);

    std::vector<fake::Timer> timers = fake::pendingTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].due, 20);
    EXPECT_EQ(timers[0].func, &timer);
    EXPECT_EQ(timers[0].value, 0);
}

TEST_F(DemoTest, MakesTheTextureWithEightCallsInTheMainWindow)
{
    start();
    ASSERT_EQ(texName, 1u);  // the double's first texture name

    std::size_t first = 0;
    const std::vector<fake::Call>& calls = fake::calls();
    while (first < calls.size() && calls[first].name != "glPixelStorei")
        ++first;
    const std::vector<fake::Call> made = callsFrom(first);
    ASSERT_GE(made.size(), 8u);

    struct Expected {
        const char* name;
        std::vector<double> args;
    };
    const Expected expected[] = {
        {"glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}},
        {"glGenTextures", {1}},
        {"glBindTexture", {GL_TEXTURE_2D, 1}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}},
        {"glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 1024, 512, 0, GL_RGB, GL_UNSIGNED_BYTE}},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(made[i].name, expected[i].name) << "call " << i;
        EXPECT_EQ(made[i].args, expected[i].args) << expected[i].name;
        EXPECT_EQ(made[i].window, window) << expected[i].name;
    }
    EXPECT_EQ(made[7].pointer, static_cast<const void*>(rawImage));
}

// The image is read after the window and its sliders exist and before the
// help text; without it the program stops there.
TEST_F(DemoTest, MissingImageEndsStartUpWithStatusOneBeforeTheHelp)
{
    fflush(stdout);
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads stderr
            atexit([] {
                printf("windows: %zu, main loop: %d\n", fake::windowIds().size(),
                       fake::mainLoopEntered() ? 1 : 0);
            });
            runMain();
        },
        testing::ExitedWithCode(1),
        "^Unable to open file: earth\\.raw\nwindows: 3, main loop: 0\n$");
}

// ------------------------------------------------------------------- loading

enum class ImageFile { missing, file, directory };

struct LoadCase {
    const char* name;
    ImageFile kind;
    long size;  // of the file, in bytes
};

const LoadCase loadCases[] = {
    {"empty", ImageFile::file, 0},
    {"one pixel and a bit", ImageFile::file, 5},
    {"short by half", ImageFile::file, imageBytes / 2 + 1001},
    {"exact", ImageFile::file, imageBytes},
    {"long", ImageFile::file, imageBytes + 4096},
    {"a directory", ImageFile::directory, 0},
};

// Whatever the file holds up to the picture's size is the picture; the rest
// stays black; nothing is printed.
TEST_F(DemoTest, LoaderTakesWhatTheFileHoldsAndLeavesTheRestBlack)
{
    for (const LoadCase& c : loadCases) {
        SCOPED_TRACE(c.name);
        std::memset(rawImage, 0, sizeof rawImage);
        std::filesystem::remove_all("earth.raw");
        if (c.kind == ImageFile::directory)
            ASSERT_EQ(mkdir("earth.raw", 0755), 0);
        else
            writeFile("earth.raw", c.size);

        EXPECT_EQ(captureStdout([] { readRawImage(); }), "");

        const unsigned char* bytes = &rawImage[0][0][0];
        const long filled = c.kind == ImageFile::file ? std::min<long>(c.size, imageBytes) : 0;
        long wrong = 0, firstWrong = -1;
        for (long offset = 0; offset < imageBytes; ++offset) {
            const unsigned char want = offset < filled ? patternByte(offset) : 0;
            if (bytes[offset] != want && wrong++ == 0)
                firstWrong = offset;
        }
        EXPECT_EQ(wrong, 0) << "first wrong byte at offset " << firstWrong;
    }
}

// The loader ends the program with its message and status 1. Its message goes
// to standard output, which the death test cannot read: it is sent to stderr.
void expectLoaderGivesUp()
{
    fflush(stdout);
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            readRawImage();
        },
        testing::ExitedWithCode(1), "^Unable to open file: earth\\.raw\n$");
}

TEST_F(DemoTest, LoaderEndsWithStatusOneWithoutTheFile)
{
    expectLoaderGivesUp();
}

// Only the current directory counts: a picture one level up is not found.
TEST_F(DemoTest, LoaderLooksOnlyInTheCurrentDirectory)
{
    writeFile("earth.raw", 3);
    ASSERT_EQ(mkdir("below", 0755), 0);
    ASSERT_EQ(chdir("below"), 0);
    expectLoaderGivesUp();
}

TEST_F(DemoTest, LoaderTreatsAFileItMayNotReadAsMissing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    writeFile("earth.raw", 300);
    ASSERT_EQ(chmod("earth.raw", 0), 0);
    expectLoaderGivesUp();
}

// ------------------------------------------------------------------ keyboard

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

#if defined(DEMO_PIVMAR)
const Values initial = {1, 1, 0.2, 0.1, 1.0};
const KeyStep keySteps[] = {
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
#else
const Values initial = {1, 1, 0.4, 0.1, 1.0};
const KeyStep keySteps[] = {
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
#endif

void expectValues(const Values& want)
{
    EXPECT_EQ(textureOn, want.textureOn);
    EXPECT_EQ(runAnimation, want.runAnimation);
    EXPECT_NEAR(amp, want.amp, 1e-12);
    EXPECT_NEAR(deltaTime, want.deltaTime, 1e-12);
    EXPECT_NEAR(wl, want.wl, 1e-12);
}

TEST_F(DemoTest, KeysChangeAndReportTheirValues)
{
    startShown();
    expectValues(initial);
    const double startTime = t;
    for (const KeyStep& step : keySteps) {
        SCOPED_TRACE(std::string("key '") + char(step.key) + "'");
        fake::window(window)->redisplays = 0;
        EXPECT_EQ(captureStdout([&] { fake::key(window, step.key); }), step.printed);
        expectValues(step.after);
        // pivmar redraws after every key; the others wait for the next tick.
        EXPECT_EQ(fake::window(window)->redisplays, isPivmar ? 1 : 0);
    }
    EXPECT_EQ(t, startTime);
    EXPECT_EQ(angle1, 0.0);
    EXPECT_EQ(angle2, 0.0);
}

struct RepeatCase {
    unsigned char key;
    int presses;
    const char* printed;  // all lines together
};

const RepeatCase repeatCases[] = {
#if defined(DEMO_PIVMAR)
    {'A', 3, "The amplitude = 0.190000\nThe amplitude = 0.180000\nThe amplitude = 0.170000\n"},
    {'W', 2, "The \"wave length\" = 0.950000\nThe \"wave length\" = 0.900000\n"},
#else
    // Through zero: the fifth press turns the wave upside down.
    {'A', 5,
     "The amplitude = 0.300000\nThe amplitude = 0.200000\nThe amplitude = 0.100000\n"
     "The amplitude = 0.000000\nThe amplitude = -0.100000\n"},
#endif
    {'F', 11,
     "The \"time delta\" = 0.090000\nThe \"time delta\" = 0.080000\n"
     "The \"time delta\" = 0.070000\nThe \"time delta\" = 0.060000\n"
     "The \"time delta\" = 0.050000\nThe \"time delta\" = 0.040000\n"
     "The \"time delta\" = 0.030000\nThe \"time delta\" = 0.020000\n"
     "The \"time delta\" = 0.010000\nThe \"time delta\" = 0.000000\n"
     "The \"time delta\" = -0.010000\n"},
};

TEST_F(DemoTest, RepeatedKeysStepWithoutBounds)
{
    for (const RepeatCase& c : repeatCases) {
        SCOPED_TRACE(std::string("key '") + char(c.key) + "'");
        fake::reset();
        startShown();
        std::string printed = captureStdout([&] {
            for (int i = 0; i < c.presses; ++i)
                fake::key(window, c.key);
        });
        EXPECT_EQ(printed, c.printed);
    }
}

// A key typed while the pointer rests on a slider arrives in the slider's
// sub-window; it acts as in the main window, and any redraw goes there.
TEST_F(DemoTest, KeysTypedOnASliderReachTheMainWindow)
{
    startShown();
    const std::vector<int> sliders = sliderWindows();
    ASSERT_EQ(sliders.size(), 2u);
    for (int slider : sliders) {
        SCOPED_TRACE("slider window " + std::to_string(slider));
        textureOn = 1;
        fake::window(window)->redisplays = 0;
        fake::window(slider)->redisplays = 0;
        fake::key(slider, 't');
        EXPECT_EQ(textureOn, 0);
        const std::string printed = captureStdout([&] { fake::key(slider, 'f'); });
        EXPECT_EQ(printed.rfind("The \"time delta\" = ", 0), 0u) << printed;
        EXPECT_EQ(fake::currentWindow(), window);
        EXPECT_EQ(fake::window(window)->redisplays, isPivmar ? 2 : 0);
        EXPECT_EQ(fake::window(slider)->redisplays, 0);
    }
}

TEST_F(DemoTest, EscapeEndsWithStatusZero)
{
    startShown();
    EXPECT_EXIT(fake::key(window, escape), testing::ExitedWithCode(0), "");
}

TEST_F(DemoTest, EscapeOnASliderEndsWithStatusZero)
{
    startShown();
    const std::vector<int> sliders = sliderWindows();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EXIT(fake::key(sliders[1], escape), testing::ExitedWithCode(0), "");
}

// --------------------------------------------------------- reshape, sliders

TEST_F(DemoTest, ReshapeRecordsTheSizeAndLaysOutTheSliders)
{
    start();
    const std::string printed = captureStdout([] { fake::reshape(window, 800, 500); });
    EXPECT_EQ(printed, isPivmar ? "We got a \"reshape(800, 500)\" event\n" : "");
    EXPECT_EQ(windowWidth, 800);
    EXPECT_EQ(windowHeight, 500);

    const std::vector<int> sliders = sliderWindows();
    ASSERT_EQ(sliders.size(), 2u);
    const fake::Window* top = fake::window(sliders[0]);
    const fake::Window* left = fake::window(sliders[1]);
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
TEST_F(DemoTest, SliderCallbacksTurnFractionsIntoAngles)
{
    startShown();
    const int slider = sliderWindows().at(0);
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
TEST_F(DemoTest, DraggingTheKnobsTurnsTheSurface)
{
    startShown(1000, 600);
    const std::vector<int> sliders = sliderWindows();
    ASSERT_EQ(sliders.size(), 2u);
    const int top = sliders[0], left = sliders[1];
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

TEST_F(DemoTest, TimerAdvancesTimeAndWrapsOnlyInTheStripDemos)
{
    startShown();
    for (int tick = 1; tick <= 62; ++tick) {
        fake::advance(20);
        ASSERT_NEAR(t, 0.1 * tick, 1e-9) << "tick " << tick;
    }
    fake::advance(20);
    if (isPivmar) {
        EXPECT_NEAR(t, 6.3, 1e-9);
        fake::advance(20);
        EXPECT_NEAR(t, 6.4, 1e-9);
    } else {
        EXPECT_EQ(t, 0.0);  // exactly, not reduced by 2 pi
        fake::advance(20);
        EXPECT_NEAR(t, 0.1, 1e-12);
    }
}

TEST_F(DemoTest, TimeRunningBackwardsNeverWraps)
{
    startShown();
    captureStdout([] {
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
TEST_F(DemoTest, EveryTickRedrawsTheMainWindowAndRearms)
{
    startShown();
    const int slider = sliderWindows().at(0);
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

// The calls around the surface, which every frame makes alike, and the state
// every frame leaves behind.
TEST_F(DemoTest, FrameSetsUpTheViewAndRestoresTheState)
{
    startShown(900, 450);
    angle1 = 30.0;
    angle2 = 45.0;
#if defined(DEMO_FANDOR)
    const double mode = GL_DECAL;
#else
    const double mode = GL_MODULATE;
#endif
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        textureOn = c.textureOn;
        const std::vector<fake::Call> frame = drawFrame();

        struct Expected {
            const char* name;
            std::vector<double> args;
        };
        std::vector<Expected> opening = {{"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}}};
        if (c.textureOn) {
            opening.push_back({"glEnable", {glTexture2d}});
            opening.push_back({"glTexEnvf", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode}});
            opening.push_back({"glBindTexture", {glTexture2d, double(texName)}});
        } else {
            opening.push_back({"glPolygonMode", {GL_FRONT, GL_LINE}});
            opening.push_back({"glPolygonMode", {GL_BACK, GL_LINE}});
        }
        const std::vector<Expected> view = {
            {"glViewport", {0, 0, 900, 450}},
            {"glMatrixMode", {GL_PROJECTION}},
            {"glLoadIdentity", {}},
            {"glFrustum", {-2.0, 2.0, -1.0, 1.0, 1.0, 10.0}},
            {"glMatrixMode", {GL_MODELVIEW}},
            {"glLoadIdentity", {}},
            {"gluLookAt", {0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0}},
            {"glRotatef", {30.0, 0.0, 1.0, 0.0}},
            {"glRotatef", {45.0, 1.0, 0.0, 0.0}},
            {"glBegin", {glQuadStrip}},
        };
        opening.insert(opening.end(), view.begin(), view.end());
        std::vector<Expected> closing = {{"glEnd", {}}, {"glFlush", {}}};
        if (c.textureOn) {
            closing.push_back({"glDisable", {glTexture2d}});
        } else {
            closing.push_back({"glPolygonMode", {GL_FRONT, GL_FILL}});
            closing.push_back({"glPolygonMode", {GL_BACK, GL_FILL}});
        }
        closing.push_back({"glutSwapBuffers", {}});

        ASSERT_GE(frame.size(), opening.size() + closing.size());
        for (std::size_t i = 0; i < opening.size(); ++i) {
            EXPECT_EQ(frame[i].name, opening[i].name) << "call " << i;
            EXPECT_EQ(frame[i].args, opening[i].args) << opening[i].name;
        }
        const std::size_t tail = frame.size() - closing.size();
        for (std::size_t i = 0; i < closing.size(); ++i) {
            EXPECT_EQ(frame[tail + i].name, closing[i].name) << "call " << i << " from the end";
            EXPECT_EQ(frame[tail + i].args, closing[i].args) << closing[i].name;
        }
        for (const fake::Call& call : frame)
            EXPECT_EQ(call.window, window) << call.name;

        // Only the surface lies between: quad strips of texture coordinates
        // and vertices, never a colour, a light or another state change.
        for (std::size_t i = opening.size(); i < tail; ++i) {
            const std::string& name = frame[i].name;
            EXPECT_TRUE(name == "glBegin" || name == "glEnd" || name == "glTexCoord2f" ||
                        name == "glVertex3f")
                << name;
        }
        EXPECT_EQ(fake::window(window)->enabled.count(GL_TEXTURE_2D), 0u);
    }
    // Back to texturing after a wire frame: filled and textured again.
    textureOn = 1;
    const std::vector<fake::Call> frame = drawFrame();
    EXPECT_TRUE(named(frame, "glPolygonMode").empty());
    EXPECT_EQ(named(frame, "glEnable").size(), 1u);
}

#if !defined(DEMO_PIVMAR)

// The strip's 20 vertices in the order they are sent, with their texture
// coordinates, and the phase of each: t plus the offset for the plane wave,
// t minus the distance for the circular one.
struct StripVertex {
    double s, tt, x, y;
    double planeOffset;
    double distance;
};

const StripVertex stripVertices[] = {
    {0.0, 1.0, -2.0, 1.0, -3.14159265358979, 2.23606797749979},
    {0.0, 0.5, -2.0, 0.0, -3.14159265358979, 2.0},
    {0.25, 1.0, -1.0, 1.0, -1.570796326794895, 1.4142135623730951},
    {0.25, 0.5, -1.0, 0.0, -1.570796326794895, 1.0},
    {0.5, 1.0, 0.0, 1.0, 0.0, 1.0},
    {0.5, 0.5, 0.0, 0.0, 0.0, 0.0},
    {0.75, 1.0, 1.0, 1.0, 1.570796326794895, 1.4142135623730951},
    {0.75, 0.5, 1.0, 0.0, 1.570796326794895, 1.0},
    {1.0, 1.0, 2.0, 1.0, 3.14159265358979, 2.23606797749979},
    {1.0, 0.5, 2.0, 0.0, 3.14159265358979, 2.0},
    {0.0, 0.5, -2.0, 0.0, -3.14159265358979, 2.0},
    {0.0, 0.0, -2.0, -1.0, -3.14159265358979, 2.23606797749979},
    {0.25, 0.5, -1.0, 0.0, -1.570796326794895, 1.0},
    {0.25, 0.0, -1.0, -1.0, -1.570796326794895, 1.4142135623730951},
    {0.5, 0.5, 0.0, 0.0, 0.0, 0.0},
    {0.5, 0.0, 0.0, -1.0, 0.0, 1.0},
    {0.75, 0.5, 1.0, 0.0, 1.570796326794895, 1.0},
    {0.75, 0.0, 1.0, -1.0, 1.570796326794895, 1.4142135623730951},
    {1.0, 0.5, 2.0, 0.0, 3.14159265358979, 2.0},
    {1.0, 0.0, 2.0, -1.0, 3.14159265358979, 2.23606797749979},
};

struct WaveCase {
    double t;
    double amp;
};

const WaveCase stripWaves[] = {{0.0, 0.4}, {0.7, 0.4}, {5.3, -0.25}, {2.0, 0.0}};

TEST_F(DemoTest, StripSendsItsTwentyVerticesWithTheirHeights)
{
    startShown();
    for (const WaveCase& wave : stripWaves) {
        SCOPED_TRACE("t " + std::to_string(wave.t) + ", amp " + std::to_string(wave.amp));
        t = wave.t;
        amp = wave.amp;
        const std::vector<fake::Call> frame = drawFrame();
        EXPECT_EQ(named(frame, "glBegin").size(), 2u);
        EXPECT_EQ(named(frame, "glEnd").size(), 2u);
        const std::vector<Vertex> sent = vertices(frame);
        ASSERT_EQ(sent.size(), 20u);
        for (std::size_t i = 0; i < 20; ++i) {
            SCOPED_TRACE("vertex " + std::to_string(i + 1));
            const StripVertex& want = stripVertices[i];
#if defined(DEMO_TREMLIN)
            const double phase = wave.t + want.planeOffset;
#else
            const double phase = wave.t - want.distance;
#endif
            EXPECT_EQ(sent[i].s, float(want.s));
            EXPECT_EQ(sent[i].t, float(want.tt));
            EXPECT_EQ(sent[i].x, want.x);
            EXPECT_EQ(sent[i].y, want.y);
            EXPECT_EQ(sent[i].z, float(wave.amp * std::sin(phase)));
        }
        // Ten vertices per strip: the second glBegin comes after the tenth.
        std::size_t vertexCount = 0, secondBegin = 0;
        for (const fake::Call& call : frame) {
            if (call.name == "glVertex3f")
                ++vertexCount;
            if (call.name == "glBegin" && vertexCount > 0)
                secondBegin = vertexCount;
        }
        EXPECT_EQ(secondBegin, 10u);
    }
}

// The shape of the wave at t = 0, as it shows on screen.
TEST_F(DemoTest, StripWaveShapeAtTimeZero)
{
    startShown();
    const std::vector<Vertex> sent = vertices(drawFrame());
    ASSERT_EQ(sent.size(), 20u);
    for (const Vertex& v : sent) {
        SCOPED_TRACE("at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")");
#if defined(DEMO_TREMLIN)
        // A plane wave: -amp at x = -1, +amp at x = 1, about 0 elsewhere.
        const double want = v.x == -1.0 ? -0.4 : v.x == 1.0 ? 0.4 : 0.0;
        EXPECT_NEAR(v.z, want, 1e-6);
#else
        // A circular wave: 0 at the centre, below the plane everywhere else,
        // the same at mirrored points.
        if (v.x == 0.0 && v.y == 0.0) {
            EXPECT_EQ(v.z, 0.0);
        } else {
            EXPECT_LT(v.z, 0.0);
            EXPECT_NEAR(v.z, 0.4 * std::sin(-std::sqrt(v.x * v.x + v.y * v.y)), 1e-6);
        }
#endif
    }
}

#else

const int gridVertices = 20 * 41 * 2;

struct GridWave {
    double t;
    double wl;
    double amp;
};

const GridWave gridWaves[] = {{0.0, 1.0, 0.2}, {0.3, 2.0, 0.5}, {1.1, -0.5, 0.3}, {4.0, 0.0, 0.2}};

// Every vertex lies on the grid in the order the strips walk it, carries the
// texture coordinates of its place and the height of the circular wave.
TEST_F(DemoTest, GridWalksTwentyStripsOfFortySquares)
{
    startShown();
    for (const GridWave& wave : gridWaves) {
        SCOPED_TRACE("t " + std::to_string(wave.t) + ", wl " + std::to_string(wave.wl));
        t = wave.t;
        wl = wave.wl;
        amp = wave.amp;
        const std::vector<fake::Call> frame = drawFrame();
        EXPECT_EQ(named(frame, "glBegin").size(), 20u);
        EXPECT_EQ(named(frame, "glEnd").size(), 20u);
        EXPECT_EQ(named(frame, "glTexCoord2f").size(), std::size_t(gridVertices));
        const std::vector<Vertex> sent = vertices(frame);
        ASSERT_EQ(sent.size(), std::size_t(gridVertices));

        int wrong = 0;
        for (int k = 0; k < gridVertices && wrong < 5; ++k) {
            const int row = k / 82, column = (k % 82) / 2;
            const bool lower = k % 2 == 1;
            const double x = column * 0.1 - 2.0;
            const double y = 1.0 - row * 0.1 - (lower ? 0.1 : 0.0);
            const double r = std::sqrt(x * x + y * y);
            const double z = wave.amp * std::sin(wave.wl * 3.14159265358979 * (wave.t - r));
            const Vertex& v = sent[k];
            const bool ok = std::fabs(v.x - x) < 1e-6 && std::fabs(v.y - y) < 1e-6 &&
                std::fabs(v.z - z) < 1e-6 && std::fabs(v.s - (x + 2.0) / 4.0) < 1e-6 &&
                std::fabs(v.t - (y + 1.0) / 2.0) < 1e-6;
            if (!ok) {
                ++wrong;
                ADD_FAILURE() << "vertex " << k << " sent (" << v.x << ", " << v.y << ", " << v.z
                              << ") at (" << v.s << ", " << v.t << "), want (" << x << ", " << y
                              << ", " << z << ")";
            }
        }
        // Each strip starts at its top-left corner and ends at its bottom
        // right one, x = 2.
        for (int row = 0; row < 20; ++row) {
            EXPECT_EQ(sent[row * 82].x, -2.0);
            EXPECT_EQ(sent[row * 82 + 81].x, 2.0);
        }
    }
}

TEST_F(DemoTest, GridCornersAndTheirTextureCoordinates)
{
    startShown();
    const std::vector<Vertex> sent = vertices(drawFrame());
    ASSERT_EQ(sent.size(), std::size_t(gridVertices));
    const Vertex& first = sent.front();
    EXPECT_EQ(first.x, -2.0);
    EXPECT_EQ(first.y, 1.0);
    EXPECT_EQ(first.s, 0.0);
    EXPECT_EQ(first.t, 1.0);
    const Vertex& last = sent.back();
    EXPECT_NEAR(last.x, 2.0, 1e-6);
    EXPECT_NEAR(last.y, -1.0, 1e-6);
    EXPECT_NEAR(last.s, 1.0, 1e-6);
    EXPECT_NEAR(last.t, 0.0, 1e-6);
}

struct Ring {
    double radius;
    double height;  // in units of amp, at t = 0 with wl = 1
};

const Ring rings[] = {{0.0, 0.0}, {0.5, -1.0}, {1.0, 0.0}, {1.5, 1.0}};

TEST_F(DemoTest, GridRingsAtTimeZero)
{
    startShown();
    const std::vector<Vertex> sent = vertices(drawFrame());
    for (const Ring& ring : rings) {
        SCOPED_TRACE("radius " + std::to_string(ring.radius));
        // The grid points on the axes at this distance from the centre.
        int found = 0;
        for (const Vertex& v : sent) {
            const bool onXAxis =
                std::fabs(v.y) < 1e-6 && std::fabs(std::fabs(v.x) - ring.radius) < 1e-6;
            const bool onYAxis =
                std::fabs(v.x) < 1e-6 && std::fabs(std::fabs(v.y) - ring.radius) < 1e-6;
            if (onXAxis || onYAxis) {
                ++found;
                EXPECT_NEAR(v.z, 0.2 * ring.height, 1e-6) << "at (" << v.x << ", " << v.y << ")";
            }
        }
        EXPECT_GT(found, 0);
    }
}

#endif

}  // namespace

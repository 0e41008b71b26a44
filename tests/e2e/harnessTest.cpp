// The harness itself, checked against a tiny GLUT program (e2eProbe) and a
// shell: servers, windows, pixels, keys, output, exit statuses, cleanup.
#include "harness.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace e2e;

namespace {

const char* const probePath = PROBE_PATH;
const char* const shellPath = "/bin/sh";

// Where the probe puts its window, and its sub-window inside it.
const Rect probeWindow {50, 60, 200, 150};
// In screen coordinates, like probeWindow: 60 - 50 and 70 - 60 put it 10 pixels right of and below
// the main window's corner.
const Rect probeSub {60, 70, 50, 40};
const Rgb probeColour {200, 40, 90};
// The complement of probeColour: 255 - 200, 255 - 40 and 255 - 90. The two areas cannot be
// mistaken for each other.
const Rgb probeSubColour {55, 215, 165};

// The probe's command line is its title, then red, green and blue in decimal: "200", "40", "90" by
// default.
std::vector<std::string> probeArgs(const std::string& title, Rgb c = probeColour)
{
    return {title, std::to_string(c.r), std::to_string(c.g), std::to_string(c.b)};
}

// Integer division rounds down; probeSub gives the single pixel at 60 + 25 = 85, 70 + 20 = 90.
Rect centreOf(Rect r)
{
    return Rect {r.x + r.width / 2, r.y + r.height / 2, 1, 1};
}

// A point of the main window away from its sub-window.
int sceneX(Rect r)
{
    // For probeWindow this is 50 + 150 = 200, well right of the sub-window, which ends before x =
    // 110.
    return r.x + r.width * 3 / 4;
}
int sceneY(Rect r)
{
    // For probeWindow this is 60 + 112 = 172, below the sub-window, which ends before y = 110.
    return r.y + r.height * 3 / 4;
}

using kit::processDead;
using kit::processGone;

// A started probe whose window has been drawn.
struct Probe {
    // Only a reference: the server must be declared before the probe, so that the program is
    // stopped while its server still runs.
    XServer& server;
    Program program;
    ::Window window = 0;

    Probe(XServer& s, const std::string& title, Rgb c = probeColour)
        : server(s), program(s, probePath, probeArgs(title, c))
    {
        // Stays 0 when the program ends or nothing is drawn in time. A constructor cannot use
        // ASSERT, so each test checks window before relying on it.
        window = program.waitForWindow(title);
    }
};

}  // namespace

// ---------------------------------------------------------------- server

TEST(XServerTest, StartsOnAFreeDisplayAndStopsWithoutATrace)
{
    // Kept outside the block, because the pids are needed after the destructors have run.
    int firstPid = 0, secondPid = 0;
    {
        XServer first;
        XServer second;  // tests run side by side: each gets a display of its own
        firstPid = first.pid();
        secondPid = second.pid();
        ASSERT_NE(first.display(), nullptr);
        EXPECT_EQ(first.name()[0], ':');
        EXPECT_NE(first.name(), second.name());
        EXPECT_EQ(DisplayWidth(first.display(), 0), 1280);
        EXPECT_EQ(DisplayHeight(first.display(), 0), 1024);
        EXPECT_EQ(DefaultDepth(first.display(), 0), 24);
        EXPECT_EQ(first.errors(), 0);
        // The kernel separates the arguments in cmdline with NUL bytes, so reading up to the first
        // one yields the program's own path.
        std::ifstream command("/proc/" + std::to_string(firstPid) + "/cmdline");
        std::string argv0;
        std::getline(command, argv0, '\0');
        EXPECT_EQ(std::filesystem::path(argv0).filename(), "Xvfb");
    }
    // (Whether the display answers afterwards says nothing: a test running
    // beside this one may have taken the number.)
    EXPECT_TRUE(processGone(firstPid));
    EXPECT_TRUE(processGone(secondPid));
}

TEST(XServerTest, TakesTheScreenSizeItIsGiven)
{
    XServer server(640, 480);
    EXPECT_EQ(server.width(), 640);
    EXPECT_EQ(server.height(), 480);
    // The last valid pixel of a 640x480 screen is (639, 479); x = 640 is the first one outside.
    EXPECT_EQ(server.pixel(639, 479), unpainted);
    EXPECT_THROW(server.pixel(640, 0), std::out_of_range);
}

TEST(XServerTest, SaysSoWhenXvfbIsMissing)
{
    char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    // Caught by hand rather than with EXPECT_THROW, so that the message can be checked.
    // ADD_FAILURE does not leave the test, so PATH is restored below in that case too.
    try {
        XServer server;
        ADD_FAILURE() << "a server started without Xvfb";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Xvfb was not found"), std::string::npos) << e.what();
    }
    setenv("PATH", saved.c_str(), 1);
}

TEST(XServerTest, ShowsTheRootAsUnpaintedAndRejectsAreasOffTheScreen)
{
    XServer server;
    EXPECT_EQ(server.pixel(0, 0), unpainted);
    EXPECT_EQ(server.pixel(1279, 1023), unpainted);
    EXPECT_EQ(server.pixels(Rect {10, 20, 3, 2}).size(), 6u);
    // One area for each way to be wrong: left of the screen, past its right edge (1279 + 2 = 1281
    // > 1280), below its last row, and with no width.
    const Rect outside[] = {{-1, 0, 1, 1}, {1279, 0, 2, 1}, {0, 1024, 1, 1}, {0, 0, 0, 1}};
    for (Rect area : outside)
        EXPECT_THROW(server.pixels(area), std::out_of_range) << area;
    EXPECT_EQ(server.errors(), 0);
}

TEST(XServerTest, CountsXErrors)
{
    XServer server;
    // A title that nobody has is an ordinary answer, 0, and adds nothing to the error count.
    EXPECT_EQ(server.findWindow("nothing is called so"), 0u);
    EXPECT_EQ(server.errors(), 0);
    // Asking whether a window is still there is no error.
    Rect place;
    EXPECT_FALSE(server.tryGeometry(0x7ffffff, place));
    EXPECT_EQ(server.errors(), 0);
    // The same missing window, asked for as if it had to exist: this call throws and the X error
    // is counted.
    EXPECT_THROW(server.geometry(0x7ffffff), std::runtime_error);
    EXPECT_GE(server.errors(), 1);
}

TEST(XServerTest, RejectsNamesThatAreNoKey)
{
    XServer server;
    EXPECT_THROW(server.type(""), std::invalid_argument);
    EXPECT_THROW(server.type("NoSuchKeyAtAll"), std::invalid_argument);
}

// ---------------------------------------------------------------- windows

TEST(WindowTest, IsFoundByTitleWhereItWasPlacedAndDrawnAllOver)
{
    XServer server;
    Probe probe(server, "probe one");
    ASSERT_NE(probe.window, 0u) << probe.program.output();
    EXPECT_EQ(server.findWindow("probe one"), probe.window);
    // The whole title must match; a beginning of it finds nothing.
    EXPECT_EQ(server.findWindow("probe"), 0u);
    EXPECT_TRUE(server.viewable(probe.window));
    EXPECT_EQ(server.geometry(probe.window), probeWindow);

    // Drawn means no pixel is left unpainted: the very next grab shows the
    // probe's colours, with no further waiting.
    std::vector<Rgb> shown = server.pixels(probeWindow);
    int wrong = 0;
    // The pixels come row by row, so (x, y) is at y * 200 + x: the sub-window's first pixel, (10,
    // 10), is number 2010. Mismatches are counted and reported once, instead of up to 30000 times.
    for (int y = 0; y < probeWindow.height; ++y)
        for (int x = 0; x < probeWindow.width; ++x) {
            bool inSub = x >= 10 && x < 60 && y >= 10 && y < 50;
            Rgb expected = inSub ? probeSubColour : probeColour;
            if (!near(shown[size_t(y * probeWindow.width + x)], expected))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(near(server.pixel(probeWindow.x + 150, probeWindow.y + 100), probeColour))
        << server.pixel(probeWindow.x + 150, probeWindow.y + 100);

    std::vector<::Window> subs = server.children(probe.window);
    // ASSERT, because subs[0] below needs an element.
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(server.geometry(subs[0]), probeSub);
    EXPECT_TRUE(near(server.pixel(centreOf(probeSub).x, centreOf(probeSub).y), probeSubColour));
    EXPECT_EQ(server.errors(), 0);
}

TEST(WindowTest, OfTwoProgramsAreToldApartByTitle)
{
    XServer server;
    const Rgb green {20, 180, 40};
    Probe first(server, "first", probeColour);
    ASSERT_NE(first.window, 0u);
    Probe second(server, "second", green);
    ASSERT_NE(second.window, 0u);
    EXPECT_NE(first.window, second.window);
    EXPECT_EQ(server.findWindow("first"), first.window);
    // The program is alive and never opens this title, so only the deadline can end the wait; 200
    // ms keeps the test short.
    EXPECT_EQ(second.program.waitForWindow("third", 200), 0u);
    EXPECT_EQ(server.drawnWindow("third"), 0u);
    EXPECT_EQ(server.drawnWindow("first"), first.window);
    EXPECT_FALSE(server.drawn(0x7ffffff)) << "no such window";
    // Both sit at the same place; the later one is on top. (Mapped over the
    // first, it counted as drawn at once: wait for its own colour.)
    int x = sceneX(probeWindow), y = sceneY(probeWindow);
    EXPECT_TRUE(waitUntil([&] { return near(server.pixel(x, y), green); })) << server.pixel(x, y);
}

TEST(WindowTest, ResizeReachesTheProgramAndItsNewAreaIsDrawn)
{
    XServer server;
    Probe probe(server, "resized");
    ASSERT_NE(probe.window, 0u);
    // The first size must have been reported before the resize, so that the two reshapes are seen
    // as separate steps.
    ASSERT_TRUE(probe.program.waitForOutput("reshape 200 150\n"));

    server.resize(probe.window, 320, 260);
    EXPECT_TRUE(probe.program.waitForOutput("reshape 320 260\n")) << probe.program.output();
    EXPECT_EQ(server.geometry(probe.window), (Rect {50, 60, 320, 260}));
    // The point (350, 300); the old window ended before x = 250 and y = 210, so only a redraw at
    // the new size can colour it.
    int x = 50 + 300, y = 60 + 240;  // outside the old size
    EXPECT_TRUE(waitUntil([&] { return near(server.pixel(x, y), probeColour); }))
        << server.pixel(x, y);
    EXPECT_NE(probe.program.waitForWindow("resized"), 0u);
}

TEST(WindowTest, WaitGivesUpWhenTheProgramEnds)
{
    XServer server;
    Program program(server, shellPath, {"-c", "exit 0"});
    // A steady clock, since a change of the system time must not affect the measured span.
    // Finishing within 30 s of a 60 s deadline shows that the program's end stopped the wait.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(program.waitForWindow("never", 60000), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// ---------------------------------------------------------------- input

TEST(InputTest, KeysReachTheProgramUnderThePointer)
{
    // An X key name, and the character code the probe is expected to print for it.
    struct Case {
        const char* key;
        int code;
    };
    const Case cases[] = {
        {"e", 'e'}, {"E", 'E'}, {"z", 'z'},     {"Z", 'Z'},       {"7", '7'},
        {"+", '+'}, {"=", '='}, {"space", ' '}, {"Return", '\r'},
    };
    XServer server;
    Probe probe(server, "keys");
    ASSERT_NE(probe.window, 0u);
    // Without a window manager the keys go to the window under the pointer, so it must be over the
    // main window before anything is typed.
    server.movePointer(sceneX(probeWindow), sceneY(probeWindow));
    for (const Case& c : cases) {
        server.type(c.key);
        // For "e" this is "key 101\n", for "E" it is "key 69\n". Waiting after each key names the
        // one that failed.
        std::string expected = "key " + std::to_string(c.code) + "\n";
        EXPECT_TRUE(probe.program.waitForOutput(expected)) << c.key << ":\n"
                                                           << probe.program.output();
    }
    // Every key arrived once, in order: shift never leaked into the next key.
    std::string keys;
    // Joined into one text, which must appear unbroken: a repeated, lost or foreign key line
    // between two of them would spoil the match.
    for (const Case& c : cases)
        keys += "key " + std::to_string(c.code) + "\n";
    EXPECT_NE(probe.program.output().find(keys), std::string::npos) << probe.program.output();
    EXPECT_EQ(server.errors(), 0);
}

TEST(InputTest, ClicksAndPointerMovesReachTheServer)
{
    XServer server;
    server.movePointer(321, 123);
    ::Window root, child;
    // x and y are relative to the queried window and are not checked; the call needs somewhere to
    // put them.
    int rootX = 0, rootY = 0, x, y;
    unsigned mask = 0;
    XQueryPointer(server.display(), DefaultRootWindow(server.display()), &root, &child, &rootX,
                  &rootY, &x, &y, &mask);
    EXPECT_EQ(rootX, 321);
    EXPECT_EQ(rootY, 123);

    server.press(1);
    // root was filled in by the first query. The mask tells which buttons are down, so the press
    // is seen without any program's help.
    XQueryPointer(server.display(), root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    EXPECT_TRUE(mask & Button1Mask);
    server.release(1);
    // Both buttons must be up afterwards: 1 from the release above, 3 because a click includes its
    // release.
    server.click(400, 500, 3);
    XQueryPointer(server.display(), root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    EXPECT_EQ(rootX, 400);
    EXPECT_EQ(rootY, 500);
    EXPECT_FALSE(mask & (Button1Mask | Button3Mask));
}

// ---------------------------------------------------------------- programs

TEST(ProgramTest, OutputIsReadWhileItRuns)
{
    XServer server;
    Probe probe(server, "running");
    ASSERT_NE(probe.window, 0u);
    EXPECT_TRUE(probe.program.running());
    std::string output = probe.program.output();
    EXPECT_NE(output.find("ready\n"), std::string::npos) << output;
    EXPECT_EQ(output.find('\r'), std::string::npos)
        << "the terminal's \\r\\n was not turned into \\n";
}

TEST(ProgramTest, EscapeEndsItWithStatusZero)
{
    XServer server;
    Probe probe(server, "escape");
    ASSERT_NE(probe.window, 0u);
    server.movePointer(sceneX(probeWindow), sceneY(probeWindow));
    server.type("Escape");
    EXPECT_EQ(probe.program.waitForExit(), 0) << probe.program.output();
    EXPECT_FALSE(probe.program.running());
    EXPECT_EQ(probe.program.terminatingSignal(), 0);
    // The exit status can arrive before the server has noticed the closed connection and removed
    // the window, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return server.findWindow("escape") == 0; }));
}

TEST(ProgramTest, ExitStatusAndEveryLastByteAreReported)
{
    struct Case {
        const char* script;
        int status;
        const char* ending;
    };
    // Only the end of the output is compared, which is where a lost last read would show. The seq
    // row writes 168894 bytes and would block if waitForExit did not read.
    const Case cases[] = {
        {"echo one; echo two; exit 3", 3, "one\ntwo\n"},
        {"printf 'no newline'", 0, "no newline"},
        {"echo to stderr >&2; exit 1", 1, "to stderr\n"},
        {"printf 'a\\rb\\r\\n'", 0, "a\rb\r\n"},  // passed as written
        // More than a terminal holds: the harness must read while it waits.
        {"seq 1 30000", 0, "29999\n30000\n"},
    };
    XServer server;
    for (const Case& c : cases) {
        Program program(server, shellPath, {"-c", c.script});
        EXPECT_EQ(program.waitForExit(), c.status) << c.script;
        std::string output = program.output();
        // A shorter output would make the subtraction below wrap around, and substr would throw
        // instead of the test failing with the script's name.
        ASSERT_GE(output.size(), std::strlen(c.ending)) << c.script;
        EXPECT_EQ(output.substr(output.size() - std::strlen(c.ending)), c.ending) << c.script;
    }
}

TEST(ProgramTest, WaitForOutputStopsWhenTheProgramEnds)
{
    XServer server;
    Program program(server, shellPath, {"-c", "echo done"});
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(program.waitForOutput("never written", 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Text read earlier still counts after the program has ended.
    EXPECT_TRUE(program.waitForOutput("done\n"));
}

TEST(ProgramTest, CrashAndKillAreReportedAsSignals)
{
    XServer server;
    {
        Probe probe(server, "crash");
        ASSERT_NE(probe.window, 0u);
        server.movePointer(sceneX(probeWindow), sceneY(probeWindow));
        server.type("!");
        // -1 can mean a timeout as well as a signal; terminatingSignal() tells which it was.
        EXPECT_EQ(probe.program.waitForExit(), -1);
        EXPECT_EQ(probe.program.terminatingSignal(), SIGABRT);
    }
    {
        Probe probe(server, "killed");
        ASSERT_NE(probe.window, 0u);
        // Sent to the program directly, not through the harness, as if something outside had
        // killed it.
        kill(probe.program.pid(), SIGKILL);
        EXPECT_EQ(probe.program.waitForExit(), -1);
        EXPECT_EQ(probe.program.terminatingSignal(), SIGKILL);
    }
    {
        Program program(server, shellPath, {"-c", "sleep 60"});
        // After 50 ms the sleep still runs, so this -1 is a timeout and no signal is recorded. The
        // destructor then ends it, without waiting out the 60 s.
        EXPECT_EQ(program.waitForExit(50), -1) << "a running program counts as not ended";
        EXPECT_TRUE(program.running());
        EXPECT_EQ(program.terminatingSignal(), 0);
    }
}

TEST(ProgramTest, RunsInTheDirectoryItIsGiven)
{
    XServer server;
    // The pid in the name keeps test processes that run side by side out of each other's
    // directories.
    std::string given = testing::TempDir() + "e2eGivenDirectory" + std::to_string(getpid());
    std::filesystem::create_directories(given);
    {
        Program program(server, shellPath, {"-c", "pwd; echo \"$DISPLAY $LIBGL_ALWAYS_SOFTWARE\""},
                        given);
        EXPECT_EQ(program.waitForExit(), 0);
        // canonical() resolves symbolic links in the temporary path, to compare with what pwd
        // prints. The second line is the display's name and "1", the forced software rendering.
        std::string expected =
            std::filesystem::canonical(given).string() + "\n" + server.name() + " 1\n";
        EXPECT_EQ(program.output(), expected);
    }
    EXPECT_TRUE(std::filesystem::exists(given)) << "a given directory is the caller's";
    std::filesystem::remove_all(given);
}

TEST(ProgramTest, StartFailuresThrow)
{
    XServer server;
    EXPECT_THROW(Program(server, "/nonexistent/program"), std::runtime_error);
    // The shell itself exists, so only the directory can be the cause here.
    EXPECT_THROW(Program(server, shellPath, {}, "/nonexistent/directory"), std::runtime_error);
}

TEST(ProgramTest, LeavesNoProcessNoZombieAndNoDirectoryBehind)
{
    XServer server;
    int probePid = 0, sleepPid = 0;
    std::string directory;
    {
        Probe probe(server, "cleanup");
        ASSERT_NE(probe.window, 0u);
        probePid = probe.program.pid();
        directory = probe.program.directory();
        EXPECT_TRUE(std::filesystem::is_directory(directory));
        // A whole process group goes: the shell and the sleep it started.
        Program shell(server, shellPath, {"-c", "sleep 60 & echo $!; wait"});
        // The newline shows that the whole pid has come; without it stoi could read just the first
        // digits. The shell's wait keeps it alive, with the sleep in its group.
        ASSERT_TRUE(shell.waitForOutput("\n"));
        sleepPid = std::stoi(shell.output());
        // Makes sure that the sleep was alive before the cleanup, or its death below would prove
        // nothing.
        EXPECT_FALSE(processDead(sleepPid));
    }
    EXPECT_TRUE(processGone(probePid));
    // A zombie would give its pid here, and a running child 0; -1 means that the harness has
    // already reaped it.
    EXPECT_EQ(waitpid(probePid, nullptr, WNOHANG), -1) << "still a child of the test";
    // The sleep was the shell's child, not the test's, so its end cannot be collected here and may
    // show a little later.
    EXPECT_TRUE(waitUntil([&] { return processDead(sleepPid); }))
        << "sleep " << sleepPid << " lives on";
    EXPECT_FALSE(std::filesystem::exists(directory));
    EXPECT_TRUE(waitUntil([&] { return server.findWindow("cleanup") == 0; }));
}

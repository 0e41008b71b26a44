// The Windows package (scripts/windowsPackage.sh) under Wine: each .exe of
// the zip on a private X server with Mesa, driven by real input through
// XTest, and held against what the Linux build of the same program does.
//
// Wine runs in a prefix of the tests' own (64-bit, WINEDEBUG=-all), made
// once for all of them before the first test, so that its slow creation
// counts against no test's deadline. Each test ends by stopping the Wine
// server and everything it runs, so the next test starts afresh on its own
// X server.
//
// The zip is looked for when the tests run, not when they are built: without
// one, they are all skipped, saying why.
//
// Standard output and error go to pipes of their own, not to a terminal: on
// a terminal Wine puts its own console between the program and the
// terminal, which redraws the text with cursor movements, so only a pipe or
// a file shows the bytes the program wrote. A pipe is fully buffered, so a
// test reads the output once the program has ended. The tests of the
// console, which need one, start the program on a terminal instead.
#include "harness.h"
#include "lightingExpected.h"
#include "testPicture.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

using Demo = ExpectedProgram;

// Deadlines, generous: Wine and Mesa's software renderer on a loaded machine.
const int prefixMs = 300000;  // the prefix's creation, once
const int commandMs = 60000;  // a helper command: unpacking, objdump, stopping Wine
const int windowMs = 30000;   // a program's first window, Wine's own start included
const int settleMs = 20000;   // a change on the screen
const int exitMs = 20000;

const std::vector<Demo> demos = programsOf();
const Demo& halvex = plomat::expectedProgram("halvex");
const Demo& tremlin = plomat::expectedProgram("tremlin");
const Demo& pivmar = plomat::expectedProgram("pivmar");

bool isLighting(const Demo& demo)
{
    return std::string(demo.family) == "lighting";
}

std::string exeName(const Demo& demo)
{
    return std::string(demo.name) + ".exe";
}

// What the program prints at start, up to its first key: its help, and its
// first reshape from the lighting demos and from the grid demo (the one
// whose help offers the wavelength keys).
std::string startOutput(const Demo& demo)
{
    std::string output = demo.help;
    if (isLighting(demo) || output.find("\"wavelength\"") != std::string::npos)
        output += "We got a \"reshape(" + std::to_string(demo.width) + ", " +
            std::to_string(demo.height) + ")\" event\n";
    return output;
}

using kit::count;

// The path under which a Windows program sees a folder of this machine:
// Wine's drive Z: is the root.
std::string windowsPath(const std::string& folder)
{
    std::string path = "Z:" + folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A helper command (a path, or a name looked up on PATH) run to its end,
// both streams in output; it needs no screen, and gets none.
kit::Finished run(const std::vector<std::string>& argv, const kit::Environment& environment = {},
                  const std::string& folder = "", int timeoutMs = commandMs)
{
    kit::Command command;
    command.argv = argv;
    command.folder = folder;
    command.environment = environment;
    command.unset = {"DISPLAY"};
    command.output = kit::Output::split;
    kit::Finished finished = kit::run(command, timeoutMs);
    finished.output += finished.errors;
    return finished;
}

// The unpacked zip and the Wine prefix, made once before the first test.
class WineWorld : public testing::Environment {
public:
    static std::string package;    // the unpacked zip
    static kit::Environment wine;  // what Wine needs to find the prefix

    void SetUp() override
    {
        if (!fs::exists(WINDOWS_ZIP))
            GTEST_SKIP() << "No Windows package at " << WINDOWS_ZIP
                         << ": scripts/windowsPackage.sh makes it";
        folder_ = std::make_unique<TempFolder>("windowsE2e");
        // Set first: TearDown stops Wine in this prefix even when a step
        // below fails (with none, Wine would stop the user's own).
        wine = {{"WINEPREFIX", *folder_ / "prefix"}, {"WINEARCH", "win64"}, {"WINEDEBUG", "-all"}};
        package = *folder_ / "package";
        fs::create_directory(package);
        kit::Finished unpack = run({CMAKE_COMMAND, "-E", "tar", "xf", WINDOWS_ZIP}, {}, package);
        ASSERT_EQ(unpack.status, 0) << unpack.output;

        // wineboot returns before the server has written the prefix and ended.
        kit::Finished boot = run({"wineboot", "--init"}, wine, "", prefixMs);
        ASSERT_EQ(boot.status, 0) << boot.output;
        kit::Finished wait = run({"wineserver", "--wait"}, wine, "", prefixMs);
        ASSERT_EQ(wait.status, 0) << wait.output;
    }

    void TearDown() override
    {
        stopWine();
        folder_.reset();
    }

    // Ends every Windows program of the prefix and its server. Without a
    // prefix of the tests' own it does nothing: Wine would take the user's.
    static void stopWine()
    {
        if (wine.empty())
            return;
        run({"wineserver", "--kill"}, wine);
        run({"wineserver", "--wait"}, wine);
    }

private:
    std::unique_ptr<TempFolder> folder_;
};

std::string WineWorld::package;
kit::Environment WineWorld::wine;

testing::Environment* const wineWorld = testing::AddGlobalTestEnvironment(new WineWorld);

// A program of the package started under Wine in folder, as `wine NAME.exe`
// typed there starts it, its standard output and error on pipes of their own.
class WineProgram {
public:
    WineProgram(XServer& server, const Demo& demo, const std::string& folder)
        : server_(server), demo_(demo), folder_(folder)
    {
        kit::Command command;
        command.argv = {"wine", exeName(demo)};
        command.folder = folder;
        command.environment = kit::displayEnvironment(server.name());
        command.environment.insert(command.environment.end(), WineWorld::wine.begin(),
                                   WineWorld::wine.end());
        command.output = kit::Output::split;
        process_ = std::make_unique<kit::Process>(command);
    }

    kit::Process& process() { return *process_; }
    std::string output() { return process_->output(); }
    std::string errors() { return process_->errors(); }

    // freeglut names a textured program's window after its path, which
    // Wine gives as the Windows path of the .exe.
    std::string title() const
    {
        if (std::string(demo_.title) != demo_.path)
            return demo_.title;
        return windowsPath(folder_ + "/" + exeName(demo_));
    }

    // Waits for its window to show, its scene drawn; 0 on timeout or when
    // the program ends first. (Wine never shows the sliders, so their
    // bands keep the root's colour: only the scene is waited for.)
    ::Window waitForWindow()
    {
        ::Window drawn = 0;
        const int band = demo_.band;
        waitUntil(
            [&] {
                process_->readAvailable();
                if (!process_->running())
                    return true;
                // Wine may take the window down again while we look.
                ::Window window = server_.findWindow(title());
                Rect frame;
                if (!window || !server_.viewable(window) || !server_.tryGeometry(window, frame))
                    return false;
                Rect scene {frame.x + band, frame.y + band, frame.width - band,
                            frame.height - band};
                if (scene.width <= 0 || scene.height <= 0)
                    return false;
                for (Rgb p : server_.pixels(scene))
                    if (p == unpainted)
                        return false;
                drawn = window;
                return true;
            },
            windowMs);
        return drawn;
    }

private:
    XServer& server_;
    const Demo& demo_;
    std::string folder_;
    std::unique_ptr<kit::Process> process_;
};

// A folder holding one program of the package and, if asked, the test
// picture as its earth.raw.
struct ProgramFolder {
    TempFolder folder {"windowsE2e"};
    ProgramFolder(const Demo& demo, bool picture)
    {
        fs::copy_file(WineWorld::package + "/" + exeName(demo), folder / exeName(demo));
        if (picture)
            writeQuadrants(folder / "earth.raw");
    }
    const std::string& path() const { return folder.path(); }
};

class WindowsE2e : public testing::Test {
protected:
    XServer server;

    // Programs live in the tests' bodies and are gone by now.
    ~WindowsE2e() override { WineWorld::stopWine(); }

    // Keys go to the window under the pointer: a point of the scene that no
    // slider covers.
    void pointAtScene(::Window window)
    {
        Rect frame = server.geometry(window);
        server.movePointer(frame.x + frame.width * 9 / 10, frame.y + frame.height * 9 / 10);
    }

    void typeOnScene(::Window window, const std::string& keys)
    {
        pointAtScene(window);
        for (char key : keys)
            server.type(std::string(1, key));
    }

    void typeEscape(::Window window)
    {
        pointAtScene(window);
        server.type("Escape");
    }

    // The Linux build of the same program, the same keys typed, then Escape:
    // what it printed.
    std::string linuxOutputFor(const Demo& demo, const std::string& keys)
    {
        Program program(server, demo.path, {}, WineWorld::package);
        ::Window window = program.waitForWindow(demo.title, windowMs);
        EXPECT_NE(window, 0ul) << program.output();
        if (!window)
            return "";
        typeOnScene(window, keys);
        typeEscape(window);
        EXPECT_EQ(program.waitForExit(exitMs), 0) << program.output();
        return program.output();
    }
};

// ------------------------------------------------------------ the package

TEST_F(WindowsE2e, ThePackageHoldsTheFiveProgramsThePictureAndItsTexts)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(WineWorld::package))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected = {"earth.raw", "README.txt", "LICENSE.txt", "THIRD-PARTY.txt"};
    for (const Demo& demo : demos)
        expected.insert(exeName(demo));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(kit::readFile(WineWorld::package + "/earth.raw"),
              kit::readFile(std::string(plomat::dataDir) + "/earth.raw"));
    // The texts with Windows' own line ends, for Notepad.
    for (const char* text : {"README.txt", "LICENSE.txt", "THIRD-PARTY.txt"}) {
        SCOPED_TRACE(text);
        const std::string content = kit::readFile(WineWorld::package + "/" + text);
        EXPECT_GT(count(content, "\r\n"), 10);
        EXPECT_EQ(count(content, "\n"), count(content, "\r\n"));
    }
}

// Without the carriage returns.
std::string unixText(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The programs' licence, and the README that names it.
TEST_F(WindowsE2e, ThePackageStatesTheLicence)
{
    EXPECT_EQ(unixText(kit::readFile(WineWorld::package + "/LICENSE.txt")),
              kit::readFile(std::string(plomat::sourceDir) + "/LICENSE"));
    const std::string readme = unixText(kit::readFile(WineWorld::package + "/README.txt"));
    EXPECT_NE(readme.find("MIT licence"), std::string::npos) << readme;
    EXPECT_NE(readme.find("LICENSE.txt"), std::string::npos) << readme;
    EXPECT_NE(readme.find("THIRD-PARTY.txt"), std::string::npos) << readme;
}

// Every library linked into the programs comes with its notice, as its
// licence asks: each known by words of its own notice.
TEST_F(WindowsE2e, ThePackageCarriesTheNoticesOfWhatIsLinkedIn)
{
    const struct {
        const char* library;
        std::vector<std::string> words;
    } notices[] = {
        // freeglut's COPYING and its Debian copyright file
        {"freeglut",
         {"Copyright (c) 1999-2000 Pawel W. Olszta. All Rights Reserved.",
          "Upstream-Name: freeglut"}},
        // libstdc++ and libgcc: the GPL with GCC's exception, in Debian's
        // copyright file of the MinGW-w64 compilers
        {"GCC's runtime", {"GCC RUNTIME LIBRARY EXCEPTION", "g++-mingw-w64-x86-64"}},
        // the C runtime's start-up and import libraries, and winpthread
        {"the MinGW-w64 runtime",
         {"Upstream-Name: mingw-w64", "Files: mingw-w64-libraries/winpthreads/*"}},
    };
    const std::string text = unixText(kit::readFile(WineWorld::package + "/THIRD-PARTY.txt"));
    for (const auto& notice : notices)
        for (const std::string& words : notice.words)
            EXPECT_NE(text.find(words), std::string::npos) << notice.library << ": " << words;
}

// Each program stands alone: freeglut, the C++ runtime and winpthread are
// linked in, and nothing but Windows' own libraries is imported.
TEST_F(WindowsE2e, EachProgramImportsOnlyWindowsOwnLibraries)
{
    const std::set<std::string> windowsOwn = {"advapi32.dll", "gdi32.dll",  "glu32.dll",
                                              "kernel32.dll", "msvcrt.dll", "opengl32.dll",
                                              "user32.dll",   "winmm.dll"};
    for (const Demo& demo : demos) {
        SCOPED_TRACE(demo.name);
        kit::Finished dump = run({OBJDUMP, "-p", WineWorld::package + "/" + exeName(demo)});
        ASSERT_EQ(dump.status, 0) << dump.output;
        std::istringstream lines(dump.output);
        std::string line;
        std::set<std::string> imported;
        const std::string tag = "DLL Name: ";
        while (std::getline(lines, line)) {
            std::size_t at = line.find(tag);
            if (at == std::string::npos)
                continue;
            std::string name = line.substr(at + tag.size());
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            imported.insert(name);
        }
        EXPECT_TRUE(imported.count("opengl32.dll")) << dump.output;
        for (const std::string& name : imported)
            EXPECT_TRUE(windowsOwn.count(name)) << name << " is not one of Windows' own";
    }
}

// ----------------------------------------------------------- every program

class EveryProgram : public WindowsE2e, public testing::WithParamInterface<Demo> { };

// Started from the unpacked zip, as a student's double-click starts it.
TEST_P(EveryProgram, OpensItsTitledWindowPrintsItsHelpAndEndsOnEscape)
{
    const Demo& demo = GetParam();
    WineProgram program(server, demo, WineWorld::package);
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    Rect frame = server.geometry(window);
    EXPECT_EQ(frame.width, demo.width);
    EXPECT_EQ(frame.height, demo.height);
    typeEscape(window);
    EXPECT_EQ(program.process().waitForExit(exitMs), 0) << program.errors();
    EXPECT_EQ(program.output(), startOutput(demo));
    EXPECT_EQ(server.findWindow(program.title()), 0ul);
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryProgram, testing::ValuesIn(demos), programName);

// ------------------------------------------------------------------- keys

struct KeyCase {
    Demo demo;
    const char* keys;
    int printed;  // lines the keys print
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.demo.name << " " << c.keys;
}

const KeyCase keyCases[] = {
    {halvex, "ecaP", 4},
    {pivmar, "afw", 3},
};

class Keys : public WindowsE2e, public testing::WithParamInterface<KeyCase> { };

TEST_P(Keys, PrintTheSameLinesAsOnLinux)
{
    const KeyCase& c = GetParam();
    WineProgram program(server, c.demo, WineWorld::package);
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    typeOnScene(window, c.keys);
    typeEscape(window);
    ASSERT_EQ(program.process().waitForExit(exitMs), 0) << program.errors();
    const std::string windows = program.output();

    const std::string onLinux = linuxOutputFor(c.demo, c.keys);
    EXPECT_EQ(windows, onLinux);
    // The help, then one line per key.
    const std::string help = startOutput(c.demo);
    ASSERT_EQ(windows.compare(0, help.size(), help), 0) << windows;
    EXPECT_EQ(count(windows.substr(help.size()), "\n"), c.printed) << windows;
}

INSTANTIATE_TEST_SUITE_P(Windows, Keys, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.demo.name);
                         });

// ----------------------------------------------------------------- scenes

// The light on and the wave flat (40 steps of A bring the amplitude from
// 0.4 to 0, ZZ hides the marker behind the mesh): the middle of the scene
// shows the gold of the lighting equation.
TEST_F(WindowsE2e, HalvexLightsTheFlatMeshGold)
{
    WineProgram program(server, halvex, WineWorld::package);
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    typeOnScene(window, std::string(40, 'A') + "ZZ");
    const int band = halvex.band;
    Rect frame = server.geometry(window);
    const int x = frame.x + band + (frame.width - band) / 2;
    const int y = frame.y + band + (frame.height - band) / 2;
    EXPECT_TRUE(
        waitUntil([&] { return near(server.pixel(x, y), goldFacingTheCamera, 3); }, settleMs))
        << "expected " << goldFacingTheCamera << ", saw " << server.pixel(x, y);
    typeEscape(window);
    ASSERT_EQ(program.process().waitForExit(exitMs), 0) << program.errors();
    EXPECT_EQ(count(program.output(), "The amplitude = "), 40) << program.output();
    EXPECT_NE(program.output().find("The amplitude = -0.000000\n"), std::string::npos);
}

// With the wave flat (20 steps of A), each colour of the test picture shows
// in its own quadrant of the window, in the middle half of it both ways.
TEST_F(WindowsE2e, PivmarShowsTheTestPictureUpright)
{
    ProgramFolder folder(pivmar, true);
    WineProgram program(server, pivmar, folder.path());
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    typeOnScene(window, std::string(20, 'A'));
    Rect frame = server.geometry(window);
    auto at = [&](double fx, double fy) {
        return server.pixel(frame.x + int(fx * frame.width), frame.y + int(fy * frame.height));
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            return near(at(0.375, 0.375), topLeft, 8) && near(at(0.625, 0.375), topRight, 8) &&
                near(at(0.375, 0.625), bottomLeft, 8) && near(at(0.625, 0.625), bottomRight, 8);
        },
        settleMs))
        << at(0.375, 0.375) << at(0.625, 0.375) << at(0.375, 0.625) << at(0.625, 0.625);
    typeEscape(window);
    EXPECT_EQ(program.process().waitForExit(exitMs), 0) << program.errors();
}

// Started in a folder without earth.raw, before it shows anything: the
// message on standard output, and on standard error the folder it looked in
// as Windows names it. Started with no console, as here, it ends at once.
TEST_F(WindowsE2e, ATexturedProgramWithoutItsPictureEndsWithStatusOne)
{
    ProgramFolder folder(tremlin, false);
    WineProgram program(server, tremlin, folder.path());
    EXPECT_EQ(program.process().waitForExit(windowMs), 1) << program.errors();
    EXPECT_EQ(program.output(), "Unable to open file: earth.raw\n");
    const std::string errors = program.errors();
    EXPECT_NE(errors.find("The program looks for earth.raw in the folder it was started in: " +
                          windowsPath(folder.path()) + "\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("makeraw"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Press Enter"), std::string::npos) << errors;
}

// ---------------------------------------------------------------- console

// A program of the package started under Wine on a terminal of its own (a
// pseudo-terminal for its input and output), as `wine NAME.exe` typed in a
// terminal starts it. Wine gives it a console of its own there, with no
// other process on it, as Explorer's double-click does on Windows; started
// through `wine cmd /c NAME.exe` it shares the console of cmd, a command
// prompt. (Wine's console windows, `wineconsole` or `start`, hold their text
// where no test can read it: the terminal is where the console shows.)
class TerminalProgram {
public:
    TerminalProgram(XServer& server, const std::vector<std::string>& argv,
                    const std::string& folder)
    {
        kit::Command command;
        command.argv = argv;
        command.folder = folder;
        command.environment = kit::displayEnvironment(server.name());
        command.environment.insert(command.environment.end(), WineWorld::wine.begin(),
                                   WineWorld::wine.end());
        command.output = kit::Output::pty;
        command.terminalInput = true;
        process_ = std::make_unique<kit::Process>(command);
    }

    // What the terminal shows, letters and signs only: Wine's console draws
    // on it with cursor movements, colours and moves for blanks.
    std::string shown()
    {
        static const std::regex drawing(R"(\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\s)");
        return std::regex_replace(process_->output(), drawing, "");
    }
    bool shows(const std::string& text)
    {
        return shown().find(squeezed(text)) != std::string::npos;
    }

    // Keys typed at the terminal.
    void type(const std::string& keys) { process_->type(keys); }

    bool running() { return process_->running(); }
    // Its exit status; -1 on timeout or a signal.
    int waitForExit(int timeoutMs) { return process_->waitForExit(timeoutMs); }

    // text without its blanks, as shown() gives it.
    static std::string squeezed(std::string text)
    {
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](unsigned char c) { return std::isspace(c); }),
                   text.end());
        return text;
    }

private:
    std::unique_ptr<kit::Process> process_;
};

// Alone on its console, as after a double-click, a textured program without
// earth.raw says what to do and keeps the console until Enter is pressed.
TEST_F(WindowsE2e, OnAConsoleOfItsOwnAProgramThatFailedWaitsForEnter)
{
    ProgramFolder folder(tremlin, false);
    TerminalProgram program(server, {"wine", exeName(tremlin)}, folder.path());
    const std::string prompt = "Press Enter to close this window.";
    ASSERT_TRUE(waitUntil([&] { return program.shows(prompt) || !program.running(); }, windowMs))
        << program.shown();
    ASSERT_TRUE(program.running()) << program.shown();
    const std::string shown = program.shown();
    const std::size_t message =
        shown.find(TerminalProgram::squeezed("Unable to open file: earth.raw"));
    const std::size_t way = shown.find(TerminalProgram::squeezed(
        "extract the whole zip into a folder, then start the program there."));
    EXPECT_NE(message, std::string::npos) << shown;
    EXPECT_NE(way, std::string::npos) << shown;
    EXPECT_LT(message, way) << shown;

    // The prompt can show before Wine's console reads the keyboard, and an
    // Enter typed in between may be lost: press it again, once a second,
    // until the program ends or the deadline passes.
    const bool ended = waitUntil(
        [&] {
            program.type("\r");
            return program.waitForExit(1000) != -1;
        },
        exitMs);
    ASSERT_TRUE(ended) << program.shown();
    EXPECT_EQ(program.waitForExit(0), 1) << program.shown();
}

// Sharing a command prompt's console, it ends at once, as it always did.
TEST_F(WindowsE2e, FromACommandPromptAProgramThatFailedEndsAtOnce)
{
    ProgramFolder folder(tremlin, false);
    TerminalProgram program(server, {"wine", "cmd", "/c", exeName(tremlin)}, folder.path());
    EXPECT_EQ(program.waitForExit(windowMs), 1) << program.shown();
    EXPECT_TRUE(program.shows("Unable to open file: earth.raw")) << program.shown();
    EXPECT_FALSE(program.shows("Press Enter")) << program.shown();
}

// ---------------------------------------------------------------- sliders

// Wine renders each GL sub-window into an X window of its own, beside the
// program's visible window and off the screen, and keeps it redirected (it
// copies nothing from it to the screen). Those X windows, in the order the
// program created the sliders: the viewable windows of the sliders' sizes.
std::vector<::Window> hiddenSliders(::Display* display, const std::vector<Rect>& sizes)
{
    std::vector<::Window> found;
    std::function<void(::Window)> walk = [&](::Window window) {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                std::any_of(sizes.begin(), sizes.end(),
                            [&](Rect r) { return r.width == a.width && r.height == a.height; }))
                found.push_back(children[i]);
            walk(children[i]);
        }
        if (children)
            XFree(children);
    };
    walk(DefaultRootWindow(display));
    return found;
}

// A pixel of what a redirected window holds, counted from its left and
// bottom edges as the toolkit draws; unpainted when there is nothing to read.
Rgb heldPixel(::Display* display, ::Window window, Rect size, int x, int y)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || !a.visual->red_mask)
        return unpainted;
    Pixmap held = XCompositeNameWindowPixmap(display, window);
    XImage* image = XGetImage(display, held, x, size.height - 1 - y, 1, 1, AllPlanes, ZPixmap);
    Rgb c = unpainted;
    if (image) {
        // An image of a pixmap has no colour masks: they are the window's.
        unsigned long p = XGetPixel(image, 0, 0);
        c = Rgb {kit::channel(p, a.visual->red_mask), kit::channel(p, a.visual->green_mask),
                 kit::channel(p, a.visual->blue_mask)};
        XDestroyImage(image);
    }
    XFreePixmap(display, held);
    return c;
}

// halvex's sliders show nowhere on the screen under Wine: their bands keep
// the root's colour. (When a Wine release shows them, the README's word on
// Wine must change.) Their own X windows hold them, drawn as on Linux, and
// a knob under the pointer lights up there.
TEST_F(WindowsE2e, HalvexDrawsItsSlidersOffTheScreen)
{
    WineProgram program(server, halvex, WineWorld::package);
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    Rect frame = server.geometry(window);
    EXPECT_EQ(server.pixel(frame.x + 100, frame.y + 10), unpainted);
    EXPECT_EQ(server.pixel(frame.x + 10, frame.y + 100), unpainted);

    // Two horizontal sliders along the top, two vertical along the left;
    // the knobs start at 307 and 298 (from the bottom).
    const Rect horizontal {0, 0, 618, 20}, vertical {0, 0, 20, 599};
    const int knobs[] = {307, 307, 298, 298};
    std::vector<::Window> sliders;
    ASSERT_TRUE(waitUntil(
        [&] {
            sliders = hiddenSliders(server.display(), {horizontal, vertical});
            return sliders.size() == 4;
        },
        settleMs))
        << sliders.size() << " slider windows";
    std::vector<Rect> sizes;
    for (::Window slider : sliders) {
        Rect g = server.geometry(slider);
        sizes.push_back(Rect {0, 0, g.width, g.height});
    }
    ASSERT_EQ(sizes, (std::vector<Rect> {horizontal, horizontal, vertical, vertical}));

    // Along the track at a, across it at b.
    auto along = [&](int k, int a, int b) {
        return k < 2 ? heldPixel(server.display(), sliders[k], sizes[k], a, b)
                     : heldPixel(server.display(), sliders[k], sizes[k], b, a);
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("slider " + std::to_string(k + 1));
        EXPECT_TRUE(waitUntil([&] { return near(along(k, 100, 10), grooveFace); }, settleMs))
            << "groove " << along(k, 100, 10);
        EXPECT_TRUE(near(along(k, knobs[k] + 12, 10), knobFace)) << along(k, knobs[k] + 12, 10);
    }

    // The top slider lies at (1, 0) in the window: the pointer over its knob.
    server.movePointer(frame.x + 1 + knobs[0] + 8, frame.y + 10);
    EXPECT_TRUE(waitUntil([&] { return near(along(0, knobs[0] + 12, 10), litKnobFace); }, settleMs))
        << along(0, knobs[0] + 12, 10);
    EXPECT_TRUE(near(along(1, knobs[1] + 12, 10), knobFace)) << along(1, knobs[1] + 12, 10);
}

// Though not shown, the sliders take the pointer where they lie in the
// window: a drag of the top knob moves the light, and 'e' says where to.
TEST_F(WindowsE2e, DraggingTheTopKnobMovesTheLight)
{
    WineProgram program(server, halvex, WineWorld::package);
    ::Window window = program.waitForWindow();
    ASSERT_NE(window, 0ul) << program.errors();
    typeOnScene(window, "e");

    // The top slider: 618 by 20 pixels from (1, 0), its knob at 307.
    Rect frame = server.geometry(window);
    const int knob = 307, drag = 50;
    const int x = frame.x + 1 + knob, y = frame.y + 10;
    server.movePointer(x, y);
    server.press();
    for (int step = 10; step <= drag; step += 10)
        server.movePointer(x + step, y);
    server.release();

    typeOnScene(window, "e");
    typeEscape(window);
    ASSERT_EQ(program.process().waitForExit(exitMs), 0) << program.errors();
    // The knob moves with the pointer, from 307 to 357.
    EXPECT_EQ(program.output(), startOutput(halvex) + startLight + lightAtKnob357);
}

}  // namespace

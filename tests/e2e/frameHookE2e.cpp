// The frame hook preloaded into real GLUT programs on a private X server:
// a program whose every frame has a colour of its own, and a demo.
#include "harness.h"

#include "frameColour.h"
#include "kit/png.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;
using kit::Image;
using kit::readPng;
namespace fs = std::filesystem;

namespace {

const int settleMs = 20000;  // generous: a loaded machine rendering in software

const int frameProgramWidth = 200, frameProgramHeight = 150;
const Rgb white {255, 255, 255};

// The hook and its settings, for the environment of the program under it
// (which takes none of them from the caller's shell).
Environment hooked(const Environment& settings)
{
    Environment environment = {{"LD_PRELOAD", plomat::toolPath("frameHook")}};
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// Complete lines of the frame log so far.
int loggedFrames(const std::string& path)
{
    std::string text = kit::readFile(path);
    int count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

// The log holds frames 1..count, one "N SECONDS" line each, the seconds
// with six decimals and never going back.
void expectFrameLog(const std::string& path, int count)
{
    std::vector<std::string> logged = kit::lines(kit::readFile(path));
    ASSERT_EQ(logged.size(), static_cast<size_t>(count)) << kit::readFile(path);
    const std::regex line("([0-9]+) ([0-9]+\\.[0-9]{6})");
    double previous = 0.0;
    for (int i = 0; i < count; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(logged[i], match, line))
            << "line " << i + 1 << ": " << logged[i];
        EXPECT_EQ(std::stoi(match[1]), i + 1);
        double seconds = std::stod(match[2]);
        EXPECT_GE(seconds, previous) << "line " << i + 1;
        previous = seconds;
    }
    EXPECT_GT(previous, 0.0);
    EXPECT_LT(previous, 600.0);
}

// text with every "DIR/" in it standing for folder.
std::string inFolder(const std::string& text, const TempFolder& folder)
{
    return kit::replaceAll(text, "DIR/", folder.path() + "/");
}

// --- The hook in a program whose frames are known -----------------------

// The Nth main-window frame is pictured before its swap: the picture has
// that frame's colour, upright, and the window's size; the sub-window's
// swaps, as many as the main window's, are not counted; the log holds the
// frames swapped before it.
TEST(FrameHook, picturesTheNthMainWindowFrameAndExits)
{
    XServer server;
    TempFolder dir("frameHookE2e");
    const int shotFrame = 30;
    std::string log = dir / "frames.txt", picture = dir / "shot.png";
    Program program(server, FRAME_PROGRAM_PATH, {}, "",
                    hooked({{"PLOMAT_FRAME_LOG", log},
                            {"PLOMAT_SHOT", picture},
                            {"PLOMAT_SHOT_FRAME", std::to_string(shotFrame)},
                            {"PLOMAT_SHOT_EXIT", "1"}}));

    ASSERT_EQ(program.waitForExit(settleMs), 0) << program.output();
    std::string output = program.output();
    EXPECT_NE(output.find("frameHook: wrote " + picture + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("main frame " + std::to_string(shotFrame) + "\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("main frame " + std::to_string(shotFrame + 1) + "\n"), std::string::npos)
        << output;
    expectFrameLog(log, shotFrame - 1);

    Image image = readPng(picture);
    ASSERT_EQ(image.width, frameProgramWidth);
    ASSERT_EQ(image.height, frameProgramHeight);
    FrameColour colour = frameColour(shotFrame);
    const Rgb expected {colour.red, colour.green, colour.blue};
    EXPECT_EQ(image.at(frameProgramWidth - 1, frameProgramHeight - 1), expected);
    EXPECT_EQ(image.at(frameProgramWidth - 1, 0), expected);
    EXPECT_EQ(image.at(frameProgramWidth / 2 + 10, frameProgramHeight / 2 + 10), expected);
    EXPECT_EQ(image.at(0, 0), white);
    EXPECT_EQ(image.at(frameProgramWidth / 2 - 10, frameProgramHeight / 2 - 10), white);
}

// Without PLOMAT_SHOT_EXIT the program runs on after its picture, and the
// log keeps growing while it runs.
TEST(FrameHook, runsOnAfterThePictureAndKeepsLogging)
{
    XServer server;
    TempFolder dir("frameHookE2e");
    const int shotFrame = 3;
    std::string log = dir / "frames.txt", picture = dir / "shot.png";
    Program program(server, FRAME_PROGRAM_PATH, {}, "",
                    hooked({{"PLOMAT_FRAME_LOG", log},
                            {"PLOMAT_SHOT", picture},
                            {"PLOMAT_SHOT_FRAME", std::to_string(shotFrame)}}));

    ASSERT_TRUE(program.waitForOutput("frameHook: wrote " + picture + "\n", settleMs))
        << program.output();
    ASSERT_TRUE(waitUntil([&] { return loggedFrames(log) >= 10; }, settleMs)) << program.output();
    int seen = loggedFrames(log);
    ASSERT_TRUE(waitUntil([&] { return loggedFrames(log) > seen; }, settleMs));
    EXPECT_TRUE(program.running());

    FrameColour colour = frameColour(shotFrame);
    Image image = readPng(picture);
    ASSERT_EQ(image.width, frameProgramWidth);
    EXPECT_EQ(image.at(frameProgramWidth - 1, frameProgramHeight - 1),
              (Rgb {colour.red, colour.green, colour.blue}));

    server.movePointer(100, 100);  // over the window, so that it has the keys
    server.type("Escape");
    EXPECT_EQ(program.waitForExit(settleMs), 0);
    expectFrameLog(log, loggedFrames(log));
}

// Holding, the program stops before every tick of its timer, once all it
// has drawn is on the server: at the Kth stop the window shows main frame K
// and the log holds K frames; the next comes only once it is continued.
TEST(FrameHook, holdsTheProgramBeforeEveryTick)
{
    XServer server;
    TempFolder dir("frameHookE2e");
    std::string log = dir / "frames.txt";
    Program program(server, FRAME_PROGRAM_PATH, {}, "",
                    hooked({{"PLOMAT_FRAME_LOG", log}, {"PLOMAT_HOLD", "1"}}));
    auto stopped = [&] {
        siginfo_t info {};
        // Only looks: the harness reaps the program.
        return waitid(P_PID, id_t(program.pid()), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0 && info.si_code == CLD_STOPPED;
    };
    ::Window window = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE("stop " + std::to_string(frame));
        ASSERT_TRUE(waitUntil(stopped, settleMs)) << program.output();
        EXPECT_EQ(loggedFrames(log), frame);
        if (!window)
            window = server.findWindow("frameProgram");
        ASSERT_NE(window, 0u);
        const Rect shown = server.geometry(window);
        const FrameColour colour = frameColour(frame);
        // The top right corner: neither the white quarter nor the sub-window.
        EXPECT_EQ(server.pixel(shown.x + shown.width - 1, shown.y),
                  (Rgb {colour.red, colour.green, colour.blue}));
        ASSERT_EQ(kill(program.pid(), SIGCONT), 0);
    }
    EXPECT_TRUE(program.running());
}

struct BadSetting {
    const char* name;
    Environment settings;  // "DIR/" stands for a fresh folder
    const char* message;
};
void PrintTo(const BadSetting& bad, std::ostream* out)
{
    *out << bad.name;
}

class FrameHookBadSetting : public testing::TestWithParam<BadSetting> { };

// A setting the hook cannot follow is reported, and the program runs on
// regardless, with no picture.
TEST_P(FrameHookBadSetting, isReportedAndTheProgramRunsOn)
{
    XServer server;
    TempFolder dir("frameHookE2e");
    Environment settings;
    for (const auto& setting : GetParam().settings)
        settings.emplace_back(setting.first, inFolder(setting.second, dir));
    Program program(server, FRAME_PROGRAM_PATH, {}, "", hooked(settings));

    ASSERT_TRUE(program.waitForOutput("main frame 10\n", settleMs)) << program.output();
    EXPECT_TRUE(program.running());
    std::string output = program.output();
    EXPECT_NE(output.find(inFolder(GetParam().message, dir)), std::string::npos) << output;
    EXPECT_EQ(output.find("frameHook: wrote"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

INSTANTIATE_TEST_SUITE_P(
    FrameHook, FrameHookBadSetting,
    testing::Values(
        BadSetting {
            "frameZero",
            {{"PLOMAT_SHOT", "DIR/shot.png"}, {"PLOMAT_SHOT_FRAME", "0"}},
            "frameHook: PLOMAT_SHOT_FRAME must be a whole number from 1, not \"0\": no picture\n"},
        BadSetting {"frameWord",
                    {{"PLOMAT_SHOT", "DIR/shot.png"}, {"PLOMAT_SHOT_FRAME", "five"}},
                    "frameHook: PLOMAT_SHOT_FRAME must be a whole number from 1, not \"five\": no "
                    "picture\n"},
        BadSetting {
            "frameTrailing",
            {{"PLOMAT_SHOT", "DIR/shot.png"}, {"PLOMAT_SHOT_FRAME", "3x"}},
            "frameHook: PLOMAT_SHOT_FRAME must be a whole number from 1, not \"3x\": no picture\n"},
        BadSetting {"pictureNowhere",
                    {{"PLOMAT_SHOT", "DIR/missing/shot.png"}, {"PLOMAT_SHOT_FRAME", "2"}},
                    "frameHook: could not write DIR/missing/shot.png\n"},
        BadSetting {"logNowhere",
                    {{"PLOMAT_FRAME_LOG", "DIR/missing/frames.txt"}},
                    "frameHook: cannot open DIR/missing/frames.txt: No such file or directory\n"}),
    [](const testing::TestParamInfo<BadSetting>& info) { return std::string(info.param.name); });

// With PLOMAT_SHOT_EXIT a picture that cannot be written ends the program
// with status 1, so that a script sees the failure.
TEST(FrameHook, endsWithStatusOneWhenThePictureCannotBeWritten)
{
    XServer server;
    TempFolder dir("frameHookE2e");
    std::string picture = dir / "missing/shot.png";
    Program program(
        server, FRAME_PROGRAM_PATH, {}, "",
        hooked({{"PLOMAT_SHOT", picture}, {"PLOMAT_SHOT_FRAME", "2"}, {"PLOMAT_SHOT_EXIT", "1"}}));

    EXPECT_EQ(program.waitForExit(settleMs), 1) << program.output();
    EXPECT_NE(program.output().find("frameHook: could not write " + picture + "\n"),
              std::string::npos)
        << program.output();
}

// --- The hook in a demo ----------------------------------------------------

// halvex, unchanged, under the hook: its log grows, and its picture has the
// window's size and shows the scene on the white background.
TEST(FrameHook, watchesADemo)
{
    const ExpectedProgram& halvex = plomat::expectedProgram("halvex");
    XServer server;
    TempFolder dir("frameHookE2e");
    std::string log = dir / "frames.txt", picture = dir / "halvex.png";
    Program program(
        server, halvex.path, {}, "",
        hooked({{"PLOMAT_FRAME_LOG", log}, {"PLOMAT_SHOT", picture}, {"PLOMAT_SHOT_FRAME", "10"}}));

    ::Window window = program.waitForWindow(halvex.title, settleMs);
    ASSERT_NE(window, 0u) << program.output();
    ASSERT_TRUE(program.waitForOutput("frameHook: wrote " + picture + "\n", settleMs))
        << program.output();
    ASSERT_TRUE(waitUntil([&] { return loggedFrames(log) >= 20; }, settleMs));
    expectFrameLog(log, loggedFrames(log));

    Rect shown = server.geometry(window);
    Image image = readPng(picture);
    ASSERT_EQ(image.width, shown.width);
    ASSERT_EQ(image.height, shown.height);
    // The corners are background; the middle is the mesh, lit gold.
    EXPECT_EQ(image.at(0, 0), white);
    EXPECT_EQ(image.at(image.width - 1, image.height - 1), white);
    Rect middle {image.width / 2 - 50, image.height / 2 - 50, 100, 100};
    EXPECT_LT(kit::shareOf(image, middle, white), 0.05);
    Rgb gold = kit::mean(image, {image.width / 2 - 130, image.height / 2 - 20, 60, 40});
    EXPECT_GT(gold.r, gold.b + 10) << gold;
    EXPECT_GT(gold.g, gold.b + 10) << gold;
}

}  // namespace

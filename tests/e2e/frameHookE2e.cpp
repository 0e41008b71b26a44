// The frame hook preloaded into real GLUT programs on a private X server,
// the screenshot command run with no display, and an installed demo.
#include "harness.h"

#include "frameColour.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const int settleMs = 20000;  // generous: a loaded machine rendering in software
const int scriptMs = 90000;  // shot.sh: an X server, a program, its frames

const int frameProgramWidth = 200, frameProgramHeight = 150;
const Rgb white {255, 255, 255};
const Rgb black {0, 0, 0};

// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/frameHookE2e.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The hook and its settings in the environment of the programs started
// while it lives (Program copies the environment when it starts one), and
// not in the test's own or its X server's.
class HookedEnvironment {
public:
    explicit HookedEnvironment(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        set("LD_PRELOAD", FRAME_HOOK_PATH);
        for (const auto& setting : settings)
            set(setting.first, setting.second);
    }
    ~HookedEnvironment()
    {
        for (const std::string& name : names_)
            unsetenv(name.c_str());
    }
    HookedEnvironment(const HookedEnvironment&) = delete;
    HookedEnvironment& operator=(const HookedEnvironment&) = delete;

private:
    std::vector<std::string> names_;
    void set(const std::string& name, const std::string& value)
    {
        setenv(name.c_str(), value.c_str(), 1);
        names_.push_back(name);
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Complete lines of the frame log so far.
int loggedFrames(const std::string& path)
{
    std::string text = readFile(path);
    int count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

// The log holds frames 1..count, one "N SECONDS" line each, the seconds
// with six decimals and never going back.
void expectFrameLog(const std::string& path, int count)
{
    std::vector<std::string> logged = lines(readFile(path));
    ASSERT_EQ(logged.size(), static_cast<size_t>(count)) << readFile(path);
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

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The PNG at path; width 0 when it cannot be read.
Image readPng(const std::string& path)
{
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data)
        return Image {};
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
}

// The share of an area's pixels that have colour.
double shareOf(const Image& image, Rect area, Rgb colour)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += near(image.at(x, y), colour, 8);
    return static_cast<double>(count) / (area.width * area.height);
}

Rgb mean(const Image& image, Rect area)
{
    long r = 0, g = 0, b = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            Rgb c = image.at(x, y);
            r += c.r, g += c.g, b += c.b;
        }
    long n = static_cast<long>(area.width) * area.height;
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

struct Finished {
    int status = -1;  // -1: killed at the deadline or by a signal
    std::string output;
};

// Runs a command to its end, or kills it (and what it started) at the
// deadline. names in unset are taken out of its environment; its standard
// output and error go, together, to Finished::output.
Finished runCommand(const std::vector<std::string>& command, const std::vector<std::string>& unset,
                    const std::vector<std::string>& extra, int timeoutMs)
{
    TempDir dir;
    const std::string outputPath = dir / "output";

    // Prepared before fork: the child only calls what is safe there.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool dropped = false;
        for (const std::string& name : unset)
            dropped = dropped || entry.rfind(name + "=", 0) == 0;
        if (!dropped)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp, argv;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = command;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0)
        throw std::runtime_error("cannot open the command's files");

    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    close(in);
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    setpgid(pid, pid);

    int waitStatus = 0;
    auto ended = [&] { return waitpid(pid, &waitStatus, WNOHANG) == pid; };
    Finished finished;
    if (!waitUntil(ended, timeoutMs)) {
        // A script cleans up after itself on TERM; KILL if it does not end.
        kill(-pid, SIGTERM);
        if (!waitUntil(ended, 10000)) {
            kill(-pid, SIGKILL);
            waitpid(pid, &waitStatus, 0);
        }
        finished.output = readFile(outputPath);
        return finished;
    }
    if (WIFEXITED(waitStatus))
        finished.status = WEXITSTATUS(waitStatus);
    finished.output = readFile(outputPath);
    return finished;
}

// --- The hook in a program whose frames are known -----------------------

// The Nth main-window frame is pictured before its swap: the picture has
// that frame's colour, upright, and the window's size; the sub-window's
// swaps, as many as the main window's, are not counted; the log holds the
// frames swapped before it.
TEST(FrameHook, picturesTheNthMainWindowFrameAndExits)
{
    XServer server;
    TempDir dir;
    const int shotFrame = 30;
    std::string log = dir / "frames.txt", picture = dir / "shot.png";
    HookedEnvironment hook({{"PLOMAT_FRAME_LOG", log},
                            {"PLOMAT_SHOT", picture},
                            {"PLOMAT_SHOT_FRAME", std::to_string(shotFrame)},
                            {"PLOMAT_SHOT_EXIT", "1"}});
    Program program(server, FRAME_PROGRAM_PATH);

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
    TempDir dir;
    const int shotFrame = 3;
    std::string log = dir / "frames.txt", picture = dir / "shot.png";
    HookedEnvironment hook({{"PLOMAT_FRAME_LOG", log},
                            {"PLOMAT_SHOT", picture},
                            {"PLOMAT_SHOT_FRAME", std::to_string(shotFrame)}});
    Program program(server, FRAME_PROGRAM_PATH);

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

struct BadSetting {
    const char* name;
    std::vector<std::pair<std::string, std::string>>
        settings;  // "DIR" stands for a fresh directory
    const char* message;
};
void PrintTo(const BadSetting& bad, std::ostream* out)
{
    *out << bad.name;
}

// text with every "DIR/" in it standing for dir.
std::string inDir(std::string text, const TempDir& dir)
{
    const std::string placeholder = "DIR/";
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), dir.path() + "/");
        at += dir.path().size() + 1;
    }
    return text;
}

class FrameHookBadSetting : public testing::TestWithParam<BadSetting> { };

// A setting the hook cannot follow is reported, and the program runs on
// regardless, with no picture.
TEST_P(FrameHookBadSetting, isReportedAndTheProgramRunsOn)
{
    XServer server;
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto& setting : GetParam().settings)
        settings.emplace_back(setting.first, inDir(setting.second, dir));
    HookedEnvironment hook(settings);
    Program program(server, FRAME_PROGRAM_PATH);

    ASSERT_TRUE(program.waitForOutput("main frame 10\n", settleMs)) << program.output();
    EXPECT_TRUE(program.running());
    std::string output = program.output();
    EXPECT_NE(output.find(inDir(GetParam().message, dir)), std::string::npos) << output;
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
    TempDir dir;
    std::string picture = dir / "missing/shot.png";
    HookedEnvironment hook(
        {{"PLOMAT_SHOT", picture}, {"PLOMAT_SHOT_FRAME", "2"}, {"PLOMAT_SHOT_EXIT", "1"}});
    Program program(server, FRAME_PROGRAM_PATH);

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
    XServer server;
    TempDir dir;
    std::string log = dir / "frames.txt", picture = dir / "halvex.png";
    HookedEnvironment hook(
        {{"PLOMAT_FRAME_LOG", log}, {"PLOMAT_SHOT", picture}, {"PLOMAT_SHOT_FRAME", "10"}});
    Program program(server, HALVEX_PATH);

    ::Window window = program.waitForWindow("Plomat 6 Demo", settleMs);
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
    EXPECT_LT(shareOf(image, middle, white), 0.05);
    Rgb gold = mean(image, {image.width / 2 - 130, image.height / 2 - 20, 60, 40});
    EXPECT_GT(gold.r, gold.b + 10) << gold;
    EXPECT_GT(gold.g, gold.b + 10) << gold;
}

// --- The screenshot command --------------------------------------------------

Finished shot(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {SHOT_SCRIPT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command, {"DISPLAY", "LD_PRELOAD"}, {"PLOMAT_BUILD_DIR=" PLOMAT_BUILD_DIR},
                      scriptMs);
}

const int tremlinWidth = 1000, tremlinHeight = 600;
// The middle of tremlin's strip, inside one of its squares.
const Rect stripMiddle {300, 200, 400, 200};

// With no display at all, the command starts its own X server and writes
// the picture: tremlin's earth fills the middle of its black window.
TEST(Screenshot, picturesADemoWithNoDisplay)
{
    TempDir dir;
    std::string picture = dir / "tremlin.png";
    Finished run = shot({"tremlin", picture, "--frames", "20"});

    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + picture + " (tremlin, frame 20)\n"), std::string::npos)
        << run.output;
    Image image = readPng(picture);
    ASSERT_EQ(image.width, tremlinWidth);
    ASSERT_EQ(image.height, tremlinHeight);
    EXPECT_EQ(image.at(0, 0), black);
    EXPECT_LT(shareOf(image, stripMiddle, black), 0.2);
}

// The keys reach the program before the picture: 't' turns the texture off,
// leaving the strip's outlines on black.
TEST(Screenshot, typesTheKeysFirst)
{
    TempDir dir;
    std::string picture = dir / "tremlin.png";
    Finished run = shot({"tremlin", picture, "--frames", "40", "--keys", "t"});

    ASSERT_EQ(run.status, 0) << run.output;
    Image image = readPng(picture);
    ASSERT_EQ(image.width, tremlinWidth);
    EXPECT_GT(shareOf(image, stripMiddle, black), 0.9);
}

struct BadCommand {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
};
void PrintTo(const BadCommand& bad, std::ostream* out)
{
    *out << bad.name;
}

class ScreenshotBadCommand : public testing::TestWithParam<BadCommand> { };

// A command that cannot be followed says why and leaves no picture.
TEST_P(ScreenshotBadCommand, isRefused)
{
    TempDir dir;
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(inDir(argument, dir));
    Finished run = shot(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Wrote "), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

const char* usage = "usage: " SHOT_SCRIPT
                    " halvex|corvik|tremlin|fandor|pivmar FILE.png [--frames N] [--keys KEYS]\n";

INSTANTIATE_TEST_SUITE_P(
    Screenshot, ScreenshotBadCommand,
    testing::Values(BadCommand {"noPicture", {"halvex"}, 2, usage},
                    BadCommand {"unknownProgram", {"glxgears", "/tmp/x.png"}, 2, usage},
                    BadCommand {"unknownOption", {"halvex", "/tmp/x.png", "--size", "3"}, 2, usage},
                    BadCommand {"framesMissing", {"halvex", "/tmp/x.png", "--frames"}, 2, usage},
                    BadCommand {"framesZero",
                                {"halvex", "/tmp/x.png", "--frames", "0"},
                                1,
                                "shot: --frames takes a whole number from 1, not \"0\"\n"},
                    BadCommand {"notPng",
                                {"halvex", "/tmp/x.jpg"},
                                1,
                                "shot: the picture's name must end in .png: /tmp/x.jpg\n"},
                    BadCommand {"noFolder",
                                {"halvex", "/nonexistent/folder/x.png"},
                                1,
                                "shot: no such folder: /nonexistent/folder\n"},
                    // Frame 2 comes before any key can be in.
                    BadCommand {"keysTooLate",
                                {"halvex", "DIR/late.png", "--frames", "2", "--keys", "P"},
                                1,
                                "--frames"}),
    [](const testing::TestParamInfo<BadCommand>& info) { return std::string(info.param.name); });

// --- An installed demo --------------------------------------------------------

// cmake --install puts the programs in bin and the picture in share/plomat;
// a textured demo started in that folder finds its picture and draws.
TEST(Install, aTexturedDemoRunsFromTheDataFolder)
{
    TempDir prefix;
    Finished install =
        runCommand({CMAKE_COMMAND, "--install", PLOMAT_BUILD_DIR, "--prefix", prefix.path()}, {},
                   {}, scriptMs);
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* program : {"halvex", "corvik", "tremlin", "fandor", "pivmar"})
        EXPECT_TRUE(fs::exists(prefix / ("bin/" + std::string(program)))) << program;
    std::string data = prefix / "share/plomat";
    ASSERT_EQ(fs::file_size(data + "/earth.raw"), 1024u * 512u * 3u);

    XServer server;
    std::string tremlin = prefix / "bin/tremlin";
    Program program(server, tremlin, {}, data);
    ASSERT_NE(program.waitForWindow(tremlin, settleMs), 0u) << program.output();
    EXPECT_EQ(program.output().find("Unable to open file"), std::string::npos) << program.output();
    EXPECT_TRUE(program.running());
}

}  // namespace

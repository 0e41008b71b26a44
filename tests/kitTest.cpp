// The kit's processes, files and pictures, checked with a shell and small
// files of known content. (Its X server is checked with the e2e harness, in
// tests/e2e/harnessTest.cpp.)
#include "kit/files.h"
#include "kit/png.h"
#include "kit/process.h"
#include "kit/wait.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

// After GoogleTest: Xlib's macros would break its headers.
#include "kit/xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const shell = "/bin/sh";
const int shortMs = 10000;

kit::Command shellCommand(const std::string& script, kit::Output output = kit::Output::split)
{
    kit::Command command;
    command.argv = {shell, "-c", script};
    command.output = output;
    return command;
}

using kit::processDead;

// ---------------------------------------------------------------- output

TEST(ProcessOutput, GoesToSplitStreamsAFileOrAPty)
{
    const std::string script = "echo out; echo err >&2; echo more";
    kit::Finished split = kit::run(shellCommand(script), shortMs);
    EXPECT_EQ(split.status, 0);
    EXPECT_EQ(split.output, "out\nmore\n");
    EXPECT_EQ(split.errors, "err\n");

    kit::TempFolder folder("kitTest");
    kit::Command toFile = shellCommand(script, kit::Output::file);
    toFile.outputFile = folder / "output";
    kit::Finished file = kit::run(toFile, shortMs);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.output, "out\nerr\nmore\n");
    EXPECT_EQ(kit::readFile(folder / "output"), "out\nerr\nmore\n");
    EXPECT_EQ(file.errors, "");

    kit::Finished pty =
        kit::run(shellCommand(script + "; test -t 1 && echo terminal", kit::Output::pty), shortMs);
    EXPECT_EQ(pty.status, 0);
    EXPECT_EQ(pty.output, "out\nerr\nmore\nterminal\n");
}

// More than a pipe holds on both streams: the kit reads while it waits.
TEST(ProcessOutput, IsReadWhileItComes)
{
    kit::Finished run = kit::run(shellCommand("seq 1 30000; seq 1 30000 >&2"), shortMs);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.output.substr(run.output.size() - 12), "29999\n30000\n");
    EXPECT_EQ(run.errors.size(), run.output.size());
}

TEST(ProcessOutput, WaitForOutputSeesTextAndGivesUpWhenTheProgramEnds)
{
    // It waits for real (its standard input is /dev/null: `read` would not),
    // so the text is seen while it runs; it is stopped with the process.
    kit::Process process(shellCommand("echo ready; sleep 60; echo never"));
    EXPECT_TRUE(process.waitForOutput("ready\n"));
    EXPECT_TRUE(process.running());
    kit::Process ended(shellCommand("echo done"));
    auto start = kit::Clock::now();
    EXPECT_FALSE(ended.waitForOutput("never written", 60000));
    EXPECT_LT(kit::msSince(start), 30000);
}

// ---------------------------------------------------------------- start

TEST(ProcessStart, AddsToTheEnvironmentAndTakesFromIt)
{
    setenv("KIT_TEST_KEPT", "kept", 1);
    setenv("KIT_TEST_GONE", "here", 1);
    setenv("KIT_TEST_CHANGED", "old", 1);
    kit::Command command = shellCommand(
        "echo \"$KIT_TEST_KEPT ${KIT_TEST_GONE-unset} $KIT_TEST_CHANGED $KIT_TEST_NEW\"");
    command.environment = {
        {"KIT_TEST_CHANGED", "first"}, {"KIT_TEST_NEW", "new"}, {"KIT_TEST_CHANGED", "new"}};
    command.unset = {"KIT_TEST_GONE"};
    kit::Finished run = kit::run(command, shortMs);
    EXPECT_EQ(run.output, "kept unset new new\n");
    EXPECT_STREQ(std::getenv("KIT_TEST_CHANGED"), "old") << "the caller's own environment stays";
    EXPECT_STREQ(std::getenv("KIT_TEST_GONE"), "here");
    unsetenv("KIT_TEST_KEPT");
    unsetenv("KIT_TEST_GONE");
    unsetenv("KIT_TEST_CHANGED");
}

TEST(ProcessStart, RunsInItsFolderReadingNothing)
{
    kit::TempFolder folder("kitTest");
    kit::Command command = shellCommand("pwd; cat; echo end");
    command.folder = folder.path();
    kit::Finished run = kit::run(command, shortMs);
    EXPECT_EQ(run.output, fs::canonical(folder.path()).string() + "\nend\n");
}

// With terminal input, a program reads what is typed at its terminal, which
// is its controlling one (/dev/tty opens), and a line ends with Enter.
TEST(ProcessStart, ReadsWhatIsTypedAtItsTerminal)
{
    kit::Command command = shellCommand(
        "test -t 0 && echo terminal; : </dev/tty && echo controlling; read line; echo \"got $line\"",
        kit::Output::pty);
    command.terminalInput = true;
    kit::Process process(command);
    ASSERT_TRUE(process.waitForOutput("controlling\n", shortMs)) << process.output();
    EXPECT_TRUE(process.type("two words\r"));
    EXPECT_EQ(process.waitForExit(shortMs), 0);
    EXPECT_EQ(process.output(), "terminal\ncontrolling\ngot two words\n");
    EXPECT_FALSE(process.type("\r")) << "typed at a terminal that has gone";

    kit::Process reader(shellCommand("cat", kit::Output::pty));
    EXPECT_THROW(reader.type("x"), std::logic_error) << "it reads /dev/null";
    kit::Command split = shellCommand("cat");
    split.terminalInput = true;
    EXPECT_THROW(kit::Process wrong(split), std::invalid_argument);
}

// A bare name is looked up on the caller's PATH, never in the folder the
// program starts in, and the program sees the name as given.
TEST(ProcessStart, FindsABareNameOnThePath)
{
    kit::TempFolder folder("kitTest");
    fs::create_directory(folder / "bin");
    const std::string tool = "#!/bin/sh\necho \"tool $(basename \"$0\") $*\"\n";
    ASSERT_TRUE(kit::writeFile(folder / "bin/kitTestTool", tool));
    ASSERT_TRUE(kit::writeFile(folder / "kitTestHere", tool));
    for (const char* name : {"bin/kitTestTool", "kitTestHere"})
        fs::permissions(folder / name, fs::perms::owner_all);

    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", (folder / "bin" + ":" + saved).c_str(), 1);
    kit::Command command;
    command.argv = {"kitTestTool", "an argument"};
    command.output = kit::Output::split;
    kit::Finished found = kit::run(command, shortMs);
    EXPECT_EQ(found.output, "tool kitTestTool an argument\n");

    kit::Command notOnPath;
    notOnPath.argv = {"kitTestHere"};
    notOnPath.folder = folder.path();
    EXPECT_THROW(kit::Process {notOnPath}, std::runtime_error);

    // Its own command line, as the kernel keeps it.
    kit::Command shell = shellCommand("tr '\\0' ' ' < /proc/$$/cmdline");
    shell.argv[0] = "sh";
    EXPECT_EQ(kit::run(shell, shortMs).output.substr(0, 6), "sh -c ");
    setenv("PATH", saved.c_str(), 1);
}

int openDescriptors()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

struct StartFailure {
    const char* name;
    std::vector<std::string> argv;
    std::string folder;
    std::string message;
};

const StartFailure startFailures[] = {
    {"no such program",
     {"/nonexistent/program"},
     "",
     "cannot start /nonexistent/program: No such file or directory"},
    {"a bare name not on PATH",
     {"kitTestNoSuchProgram"},
     "",
     "cannot start kitTestNoSuchProgram: not found on PATH"},
    {"no such folder",
     {shell, "-c", "true"},
     "/nonexistent/folder",
     "cannot enter /nonexistent/folder: No such file or directory"},
};

// Each failure throws, saying what went wrong, with every kind of output,
// and leaves no descriptor of its own open.
TEST(ProcessStart, FailuresThrowAndLeaveNothingOpen)
{
    kit::TempFolder folder("kitTest");
    const int before = openDescriptors();
    for (const StartFailure& c : startFailures) {
        for (kit::Output output : {kit::Output::pty, kit::Output::file, kit::Output::split}) {
            SCOPED_TRACE(std::string(c.name) + ", output " + std::to_string(int(output)));
            kit::Command command;
            command.argv = c.argv;
            command.folder = c.folder;
            command.output = output;
            command.outputFile = folder / "output";
            try {
                kit::Process process(command);
                ADD_FAILURE() << "started";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), c.message);
            }
            EXPECT_EQ(openDescriptors(), before);
        }
    }

    kit::Command noFile = shellCommand("true", kit::Output::file);
    noFile.outputFile = "/nonexistent/folder/output";
    EXPECT_THROW(kit::Process {noFile}, std::runtime_error);
    EXPECT_THROW(kit::Process {kit::Command {}}, std::invalid_argument);
    EXPECT_EQ(openDescriptors(), before);
}

// The descriptors it is given stay open in it; every other one is closed,
// even one the caller left open across exec.
TEST(ProcessStart, KeepsOnlyTheDescriptorsItIsGiven)
{
    int given[2], stray[2];
    ASSERT_EQ(pipe(given), 0);
    ASSERT_EQ(pipe(stray), 0);
    kit::Command command =
        shellCommand("echo through >&" + std::to_string(given[1]) + "; test -e /proc/self/fd/" +
                     std::to_string(stray[1]) + " && echo stray open");
    command.inherited = {given[1]};
    kit::Finished run = kit::run(command, shortMs);
    close(given[1]);
    char buffer[32] = {};
    ssize_t n = read(given[0], buffer, sizeof buffer - 1);
    EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0), "through\n");
    EXPECT_EQ(run.output, "");
    for (int fd : {given[0], stray[0], stray[1]})
        close(fd);
}

// ---------------------------------------------------------------- end

TEST(ProcessEnd, ReportsStatusAndSignal)
{
    struct Case {
        const char* script;
        int status;
        int signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"kill -ABRT $$", -1, SIGABRT},
        {"kill -SEGV $$", -1, SIGSEGV},
    };
    for (const Case& c : cases) {
        kit::Finished run = kit::run(shellCommand(c.script), shortMs);
        EXPECT_EQ(run.status, c.status) << c.script;
        EXPECT_EQ(run.signal, c.signal) << c.script;
        EXPECT_FALSE(run.timedOut) << c.script;
    }
}

TEST(ProcessEnd, IsStoppedAtTheDeadlineWithWhatItStarted)
{
    kit::Command command = shellCommand("sleep 60 & echo $!; wait");
    auto start = kit::Clock::now();
    kit::Finished run = kit::run(command, 500);
    EXPECT_LT(kit::msSince(start), 10000);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.status, -1);
    ASSERT_FALSE(run.output.empty());
    int sleepPid = std::stoi(run.output);
    EXPECT_TRUE(kit::waitUntil([&] { return processDead(sleepPid); }))
        << "sleep " << sleepPid << " lives on";
}

// With a grace period it is asked with SIGTERM first and may clean up;
// without one it is killed at once.
TEST(ProcessEnd, StopAsksFirstWhenGivenGrace)
{
    const std::string script =
        "trap 'echo cleaned; exit 5' TERM; echo ready; while :; do sleep 0.05; done";
    for (int graceMs : {0, 10000}) {
        kit::Command command = shellCommand(script);
        command.stopGraceMs = graceMs;
        kit::Process process(command);
        ASSERT_TRUE(process.waitForOutput("ready\n"));
        process.stop();
        EXPECT_FALSE(process.running());
        if (graceMs > 0) {
            EXPECT_EQ(process.output(), "ready\ncleaned\n");
        } else {
            EXPECT_EQ(process.output(), "ready\n");
            EXPECT_EQ(process.terminatingSignal(), SIGKILL);
        }
    }
}

// A forked child, killed and reaped when the test is done with it or ends
// early (a failed ASSERT returns at once).
struct Child {
    pid_t pid;
    ~Child() { end(); }
    void end()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

// What the kit started is sent its death signal when the starter dies, even
// killed outright.
TEST(ProcessEnd, DiesWithItsStarter)
{
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // Nothing may unwind from here into GoogleTest, which would run the
        // remaining tests again in this copy of the test process.
        try {
            close(report[0]);
            kit::Command command = shellCommand("sleep 60");
            // Never stopped: its starter is killed.
            kit::Process* sleeper = new kit::Process(command);
            int sleeperPid = sleeper->pid();
            ssize_t ignored = write(report[1], &sleeperPid, sizeof sleeperPid);
            (void)ignored;
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    close(report[1]);
    Child starter {pid};
    ASSERT_GE(starter.pid, 0);
    int sleepPid = 0;
    ssize_t n = read(report[0], &sleepPid, sizeof sleepPid);
    close(report[0]);
    ASSERT_EQ(n, ssize_t(sizeof sleepPid)) << "the starter could not start sleep";
    EXPECT_FALSE(processDead(sleepPid));
    starter.end();
    EXPECT_TRUE(kit::waitUntil([&] { return processDead(sleepPid); }))
        << "sleep " << sleepPid << " lives on";
}

// ---------------------------------------------------------------- files

TEST(TempFolder, IsFreshAndGoesWithEverythingInIt)
{
    std::string path;
    {
        kit::TempFolder first("kitTest"), second("kitTest");
        path = first.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(fs::is_empty(path));
        EXPECT_EQ(first / "a", path + "/a");
        fs::create_directories(first / "deep/er");
        EXPECT_TRUE(kit::writeFile(first / "deep/er/file", "bytes"));
        EXPECT_EQ(kit::readFile(first / "deep/er/file"), "bytes");
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(Files, ReadWriteLinesAndReplace)
{
    kit::TempFolder folder("kitTest");
    EXPECT_TRUE(kit::writeFile(folder / "f", std::string("a\0b\nc", 5)));
    EXPECT_EQ(kit::readFile(folder / "f"), std::string("a\0b\nc", 5));
    EXPECT_TRUE(kit::writeFile(folder / "f", "x"));
    EXPECT_EQ(kit::readFile(folder / "f"), "x");
    EXPECT_EQ(kit::readFile(folder / "missing"), "");
    EXPECT_FALSE(kit::writeFile(folder / "missing/f", "x"));
    EXPECT_EQ(kit::lines("one\ntwo\n\nfour"),
              (std::vector<std::string> {"one", "two", "", "four"}));
    EXPECT_EQ(kit::replaceAll("DIR/a DIR/b", "DIR/", "/t/DIR/"), "/t/DIR/a /t/DIR/b");
}

// ---------------------------------------------------------------- pictures

// A TrueColor pixel's channels, 8 bits each or 5-6-5, scaled to 0..255; a
// visual without a channel (its mask 0) gives 0 for it.
TEST(Pixels, ChannelsOfATrueColorPixelAreScaled)
{
    EXPECT_EQ(kit::channel(0x12ff80, 0xff0000), 0x12);
    EXPECT_EQ(kit::channel(0x12ff80, 0x00ff00), 255);
    EXPECT_EQ(kit::channel(0x12ff80, 0x0000ff), 128);
    EXPECT_EQ(kit::channel(0xf800, 0xf800), 255);
    EXPECT_EQ(kit::channel(0x0400, 0x07e0), 32 * 255 / 63);
    EXPECT_EQ(kit::channel(0xffffff, 0), 0);
}

// A 4 x 2 picture: its left half red, its right half white but one black
// pixel.
TEST(Png, IsReadUprightAndMeasured)
{
    kit::TempFolder folder("kitTest");
    std::vector<unsigned char> rgb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            bool black = x == 3 && y == 1;
            unsigned char c[3] = {255, 255, 255};
            if (x < 2)
                c[1] = c[2] = 0;
            if (black)
                c[0] = c[1] = c[2] = 0;
            rgb.insert(rgb.end(), c, c + 3);
        }
    const std::string path = folder / "picture.png";
    ASSERT_NE(stbi_write_png(path.c_str(), 4, 2, 3, rgb.data(), 0), 0);

    kit::Image image = kit::readPng(path);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.at(0, 0), (kit::Rgb {255, 0, 0}));
    EXPECT_EQ(image.at(3, 0), (kit::Rgb {255, 255, 255}));
    EXPECT_EQ(image.at(3, 1), (kit::Rgb {0, 0, 0}));
    EXPECT_DOUBLE_EQ(kit::shareOf(image, {0, 0, 4, 2}, {255, 0, 0}), 0.5);
    EXPECT_DOUBLE_EQ(kit::shareOf(image, {2, 0, 2, 2}, {250, 250, 250}), 0.75);
    EXPECT_DOUBLE_EQ(kit::shareOf(image, {2, 0, 2, 2}, {250, 250, 250}, 4), 0.0);
    EXPECT_EQ(kit::mean(image, {2, 0, 2, 2}), (kit::Rgb {191, 191, 191}));
    EXPECT_EQ(kit::mean(image, {0, 0, 2, 2}), (kit::Rgb {255, 0, 0}));

    // Areas outside the picture, or empty, are the test's fault.
    EXPECT_THROW(image.at(4, 0), std::out_of_range);
    EXPECT_THROW(image.at(0, -1), std::out_of_range);
    const kit::Rect wrong[] = {
        {3, 0, 2, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 2}, {0, 0, 2, 0}};
    for (kit::Rect area : wrong) {
        EXPECT_THROW(kit::shareOf(image, area, {255, 0, 0}), std::out_of_range) << area;
        EXPECT_THROW(kit::mean(image, area), std::out_of_range) << area;
    }

    kit::writeFile(folder / "not.png", "not a picture");
    EXPECT_EQ(kit::readPng(folder / "not.png").width, 0);
    EXPECT_EQ(kit::readPng(folder / "missing.png").width, 0);
}

}  // namespace

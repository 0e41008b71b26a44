/*
 * benchLimit is only a fair limit while it draws what the demo draws.
 * Built once per demo, this runs the demo's own display against the GLUT
 * and GL double, tick after tick through one animation period, and holds
 * the floats it sends (normals or texture coordinates, then points) beside
 * the twin's precomputed frame for the same tick. Then it runs the demo and
 * benchLimit itself on the double, each in a process of its own, and holds
 * everything that reaches their pictures side by side: the windows, and for
 * every drawing its lights, materials, texture, matrices, capabilities and
 * vertices (see replay.h).
 */
#include "double.h"
#include "plomatCatalogue.h"
#include "replay.h"
#include "twinFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int PROGRAM_MAIN(int argc, char** argv);
int limitMain(int argc, char** argv);
int floorMain(int argc, char** argv);

namespace {

const int mainWindow = 1;
const int timerPeriod = 20;
/* A child drawing one period takes a second or two; sanitizers slow it a lot. */
const int drawingMs = 120000;

/* What one frame of the demo sent, in the layout of the twin's arrays. */
struct SentFrame {
    std::vector<float> floats;
    std::vector<int> stripSizes; /* vertices between each glBegin and glEnd */
    int otherNormals = 0;        /* normals other than (0, 0, 1) */
};

/* corvik's twin leaves normals to the current normal, (0, 0, 1). */
SentFrame drawOneFrame(GLenum format)
{
    SentFrame sent;
    fake::clearCalls();
    fake::display(mainWindow);
    for (const fake::Call& call : fake::calls()) {
        if (call.name == "glBegin") {
            sent.stripSizes.push_back(0);
        } else if (call.name == "glVertex3f") {
            sent.stripSizes.back()++;
            sent.floats.insert(sent.floats.end(), call.args.begin(), call.args.end());
        } else if (call.name == "glNormal3f" && format == GL_N3F_V3F) {
            sent.floats.insert(sent.floats.end(), call.args.begin(), call.args.end());
        } else if (call.name == "glNormal3f") {
            if (call.args != std::vector<double> {0.0, 0.0, 1.0})
                sent.otherNormals++;
        } else if (call.name == "glTexCoord2f") {
            sent.floats.insert(sent.floats.end(), call.args.begin(), call.args.end());
        }
    }
    return sent;
}

std::vector<float> twinFrame(const Frames& frames, int index)
{
    auto start = frames.data.begin() + (size_t)index * frames.floatsPerFrame();
    return std::vector<float>(start, start + frames.floatsPerFrame());
}

/* Where two frames first part, as "float N: A vs B", or "" when they agree. */
std::string firstDifference(const std::vector<float>& sent, const std::vector<float>& twin)
{
    if (sent.size() != twin.size())
        return std::to_string(sent.size()) + " floats sent, " + std::to_string(twin.size()) +
            " in the twin";
    for (size_t i = 0; i < sent.size(); i++) {
        if (sent[i] != twin[i]) {
            char text[96];
            snprintf(text, sizeof text, "float %zu: %.9g sent, %.9g in the twin", i, sent[i],
                     twin[i]);
            return text;
        }
    }
    return "";
}

void startDemo()
{
    ASSERT_EQ(chdir(plomat::dataDir), 0) << plomat::dataDir;
    char name[] = DEMO_NAME;
    char* argv[] = {name, nullptr};
    fflush(stdout);
    testing::internal::CaptureStdout();
    PROGRAM_MAIN(1, argv);
    fake::reshape(mainWindow, fake::initWindowWidth(), fake::initWindowHeight());
    testing::internal::GetCapturedStdout();
}

TEST(twinFrames, areTheFloatsTheDemoSendsTickAfterTick)
{
    startDemo();
    Frames frames = twinFrames(DEMO_NAME);
    ASSERT_GT(frames.count, 0);

    for (int tick = 0; tick < frames.count; tick++) {
        SentFrame sent = drawOneFrame(frames.format);
        ASSERT_EQ(sent.stripSizes, std::vector<int>(frames.strips, frames.stripVertices))
            << "tick " << tick;
        ASSERT_EQ(sent.otherNormals, 0) << "tick " << tick;
        ASSERT_EQ(firstDifference(sent.floats, twinFrame(frames, tick)), "") << "tick " << tick;
        fake::advance(timerPeriod);
    }
}

/* After one period the demo is back at the twin's first frame, up to the
 * rounding that t has gathered, so the twin's loop shows no jump. */
TEST(twinFrames, loopAfterOnePeriod)
{
    const float rounding = 1e-5;
    startDemo();
    Frames frames = twinFrames(DEMO_NAME);
    ASSERT_GT(frames.count, 0);

    fake::advance((long)timerPeriod * frames.count);
    std::vector<float> sent = drawOneFrame(frames.format).floats;
    std::vector<float> first = twinFrame(frames, 0);
    ASSERT_EQ(sent.size(), first.size());
    for (size_t i = 0; i < sent.size(); i++)
        ASSERT_NEAR(sent[i], first[i], rounding) << "float " << i;
}

/* ------------------------------------------------ the limit beside the demo */

/* The windows as the program made them: the tree, places, sizes and modes. */
std::vector<std::string> windowLines()
{
    std::vector<std::string> lines;
    for (int id : fake::windowIds()) {
        const fake::Window& w = *fake::window(id);
        std::ostringstream line;
        line << "opened window " << id << " in " << w.parent << " \"" << w.title << "\" at " << w.x
             << " " << w.y << " size " << w.width << " " << w.height << " mode " << w.displayMode;
        lines.push_back(line.str());
    }
    return lines;
}

/*
 * What a program draws on the double, from its start to the last tick of
 * one period: its windows after the first reshape, every window drawn once,
 * then after each tick the windows that asked to be redrawn. Runs in a child
 * process, since the toolkit keeps its sliders for the life of a process.
 */
std::vector<std::string> drawnBy(int (*programMain)(int, char**),
                                 const std::vector<std::string>& arguments, int ticks)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); /* nothing outlives the test */
        close(pipeEnds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        fake::reset();
        std::vector<std::string> strings = {DEMO_NAME};
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : strings)
            argv.push_back(&text[0]);
        argv.push_back(nullptr);
        programMain((int)strings.size(), argv.data());
        fake::reshape(mainWindow, fake::initWindowWidth(), fake::initWindowHeight());
        Replay replay;
        replay.feed(fake::calls());
        fake::clearCalls();
        for (const std::string& line : windowLines())
            replay.lines.push_back(line);
        for (int id : fake::windowIds()) {
            replay.lines.push_back("display of window " + std::to_string(id));
            fake::display(id);
            replay.feed(fake::calls());
            fake::clearCalls();
        }
        for (int tick = 1; tick <= ticks; tick++) {
            fake::advance(timerPeriod);
            int drawn = fake::processRedisplays();
            replay.lines.push_back("tick " + std::to_string(tick) + ": " + std::to_string(drawn) +
                                   " windows drawn");
            replay.feed(fake::calls());
            fake::clearCalls();
        }
        std::string text;
        for (const std::string& line : replay.lines)
            text += line + "\n";
        for (size_t done = 0; done < text.size();) {
            ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                _exit(3);
            done += n;
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    /* Read until the child has written all and ended, or the deadline: a
     * program that hangs fails its test instead of holding ctest up. */
    std::string text;
    char buffer[1 << 16];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(drawingMs);
    bool late = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready {pipeEnds[0], POLLIN, 0};
        int polled = poll(&ready, 1, (int)std::max<long long>(left.count(), 0));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0)
            late = true;
        if (polled <= 0)
            break;
        ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    close(pipeEnds[0]);
    if (late)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(late) << "the child drew for more than " << drawingMs / 1000 << " s";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child ended with status " << status;

    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

/* The first line where the two part, with the tick and the drawing it belongs to; "" when none. */
std::string firstDifferentLine(const std::vector<std::string>& demo,
                               const std::vector<std::string>& twin)
{
    std::string tick = "start", drawing;
    for (size_t i = 0; i < demo.size() && i < twin.size(); i++) {
        if (demo[i] != twin[i])
            return "line " + std::to_string(i) + " (" + tick + ", " + drawing +
                ")\n  demo: " + demo[i] + "\n  twin: " + twin[i];
        if (demo[i].compare(0, 5, "tick ") == 0)
            tick = demo[i];
        if (demo[i].find(": draw ") != std::string::npos ||
            demo[i].find(": clear ") != std::string::npos)
            drawing = demo[i];
    }
    if (demo.size() != twin.size())
        return std::to_string(demo.size()) + " lines from the demo, " +
            std::to_string(twin.size()) + " from the twin";
    return "";
}

TEST(twinLimit, drawsWhatTheDemoDrawsInEveryStateAndFrame)
{
    ASSERT_EQ(chdir(plomat::dataDir), 0) << plomat::dataDir;
    Frames frames = twinFrames(DEMO_NAME);
    ASSERT_GT(frames.count, 0);
    const int ticks = frames.count - 1; /* with the first drawing, every frame of the period */

    std::vector<std::string> demo = drawnBy(PROGRAM_MAIN, {}, ticks);
    std::vector<std::string> twin = drawnBy(limitMain, {DEMO_NAME}, ticks);
    ASSERT_GT(demo.size(), (size_t)frames.count * frames.strips * frames.stripVertices);
    ASSERT_EQ(firstDifferentLine(demo, twin), "");
}

/* Only the lines that describe windows. */
std::vector<std::string> windowsIn(const std::vector<std::string>& lines)
{
    std::vector<std::string> windows;
    for (const std::string& line : lines)
        if (line.compare(0, 7, "opened ") == 0)
            windows.push_back(line);
    return windows;
}

/* benchRun starts the floor with what the demo showed: where its main window
 * is, how many sub-windows it has, its size and title. The floor must then
 * lay its sub-windows out as the demo's sliders are. */
TEST(twinFloor, opensTheDemosWindowsFromWhatBenchRunPassesIt)
{
    ASSERT_EQ(chdir(plomat::dataDir), 0) << plomat::dataDir;
    std::vector<std::string> demo = windowsIn(drawnBy(PROGRAM_MAIN, {}, 0));
    ASSERT_GE(demo.size(), 2u);
    int x = 0, y = 0, width = 0, height = 0;
    char title[256] = "";
    ASSERT_EQ(sscanf(demo[0].c_str(), "opened window 1 in 0 \"%255[^\"]\" at %d %d size %d %d",
                     title, &x, &y, &width, &height),
              5)
        << demo[0];
    std::vector<std::string> floor =
        windowsIn(drawnBy(floorMain,
                          {"--sliders", std::to_string(demo.size() - 1), "--size",
                           std::to_string(width) + "x" + std::to_string(height), "--position",
                           std::to_string(x) + "," + std::to_string(y), "--title", title},
                          0));
    ASSERT_EQ(floor, demo);
}

}  // namespace

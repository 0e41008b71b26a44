/*
 * benchLimit is only a fair limit while its frames are the demo's frames.
 * Built once per demo, this runs the demo's own display against the GLUT
 * and GL double, tick after tick through one animation period, and holds
 * the floats it sends (normals or texture coordinates, then points) beside
 * the twin's precomputed frame for the same tick.
 */
#include "double.h"
#include "twinFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

int demoMain(int argc, char** argv);

namespace {

const int mainWindow = 1;
const int timerPeriod = 20;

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
    ASSERT_EQ(chdir(DEMO_DATA_DIR), 0) << DEMO_DATA_DIR;
    char name[] = DEMO_NAME;
    char* argv[] = {name, nullptr};
    fflush(stdout);
    testing::internal::CaptureStdout();
    demoMain(1, argv);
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

}  // namespace

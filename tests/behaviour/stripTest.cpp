// The waving strip of tremlin and fandor: 4 x 2 unit squares in two quad
// strips, heights from a plane wave (tremlin) or a circular one (fandor).
#include "support.h"
#include "texture.h"
#include "textured.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace behaviour;

namespace {

enum class Wave { plane, circular };

// Which wave each strip program sends.
struct StripProgram {
    const char* name;
    Wave wave;
};

const StripProgram stripPrograms[] = {
    {"tremlin", Wave::plane},
    {"fandor", Wave::circular},
};

Wave waveOfThisProgram()
{
    return expectationsOf(stripPrograms).wave;
}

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

using Strip = TexturedTest;

TEST_F(Strip, SendsItsTwentyVerticesWithTheirHeights)
{
    startShown();
    const Wave wave = waveOfThisProgram();
    for (const WaveCase& c : stripWaves) {
        SCOPED_TRACE("t " + std::to_string(c.t) + ", amp " + std::to_string(c.amp));
        t = c.t;
        amp = c.amp;
        const std::vector<fake::Call> frame = drawFrame(window);
        EXPECT_EQ(named(frame, "glBegin").size(), 2u);
        EXPECT_EQ(named(frame, "glEnd").size(), 2u);
        const std::vector<Vertex> sent = verticesOf(frame);
        ASSERT_EQ(sent.size(), 20u);
        for (std::size_t i = 0; i < 20; ++i) {
            SCOPED_TRACE("vertex " + std::to_string(i + 1));
            const StripVertex& want = stripVertices[i];
            const double phase = wave == Wave::plane ? c.t + want.planeOffset : c.t - want.distance;
            EXPECT_EQ(sent[i].s, float(want.s));
            EXPECT_EQ(sent[i].t, float(want.tt));
            EXPECT_EQ(sent[i].x, want.x);
            EXPECT_EQ(sent[i].y, want.y);
            EXPECT_EQ(sent[i].z, float(c.amp * std::sin(phase)));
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
TEST_F(Strip, WaveShapeAtTimeZero)
{
    const double shapeAmp = 0.4;
    startShown();
    // Set, not assumed: the program's state outlives an earlier test in this process.
    t = 0.0;
    amp = shapeAmp;
    const Wave wave = waveOfThisProgram();
    const std::vector<Vertex> sent = verticesOf(drawFrame(window));
    ASSERT_EQ(sent.size(), 20u);
    for (const Vertex& v : sent) {
        SCOPED_TRACE("at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")");
        if (wave == Wave::plane) {
            // A plane wave: -amp at x = -1, +amp at x = 1, about 0 elsewhere.
            const double want = v.x == -1.0 ? -shapeAmp : v.x == 1.0 ? shapeAmp : 0.0;
            EXPECT_NEAR(v.z, want, 1e-6);
        } else if (v.x == 0.0 && v.y == 0.0) {
            // A circular wave: 0 at the centre, below the plane everywhere
            // else, the same at mirrored points.
            EXPECT_EQ(v.z, 0.0);
        } else {
            EXPECT_LT(v.z, 0.0);
            EXPECT_NEAR(v.z, shapeAmp * std::sin(-std::sqrt(v.x * v.x + v.y * v.y)), 1e-6);
        }
    }
}

}  // namespace

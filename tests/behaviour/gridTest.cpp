// The grid of pivmar: 20 quad strips of 40 squares over 4 x 2 units, heights
// from a circular wave of adjustable wave length.
#include "support.h"
#include "texture.h"
#include "textured.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace behaviour;

namespace {

const int gridVertices = 20 * 41 * 2;

struct GridWave {
    double t;
    double wl;
    double amp;
};

const GridWave gridWaves[] = {{0.0, 1.0, 0.2}, {0.3, 2.0, 0.5}, {1.1, -0.5, 0.3}, {4.0, 0.0, 0.2}};

using Grid = TexturedTest;

// Every vertex lies on the grid in the order the strips walk it, carries the
// texture coordinates of its place and the height of the circular wave.
TEST_F(Grid, WalksTwentyStripsOfFortySquares)
{
    startShown();
    for (const GridWave& wave : gridWaves) {
        SCOPED_TRACE("t " + std::to_string(wave.t) + ", wl " + std::to_string(wave.wl));
        t = wave.t;
        wl = wave.wl;
        amp = wave.amp;
        const std::vector<fake::Call> frame = drawFrame(window);
        EXPECT_EQ(named(frame, "glBegin").size(), 20u);
        EXPECT_EQ(named(frame, "glEnd").size(), 20u);
        EXPECT_EQ(named(frame, "glTexCoord2f").size(), std::size_t(gridVertices));
        const std::vector<Vertex> sent = verticesOf(frame);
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

TEST_F(Grid, CornersAndTheirTextureCoordinates)
{
    startShown();
    const std::vector<Vertex> sent = verticesOf(drawFrame(window));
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
const double ringAmp = 0.2;

TEST_F(Grid, RingsAtTimeZero)
{
    startShown();
    // Set, not assumed: the program's state outlives an earlier test in this process.
    t = 0.0;
    wl = 1.0;
    amp = ringAmp;
    const std::vector<Vertex> sent = verticesOf(drawFrame(window));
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
                EXPECT_NEAR(v.z, ringAmp * ring.height, 1e-6)
                    << "at (" << v.x << ", " << v.y << ")";
            }
        }
        EXPECT_GT(found, 0);
    }
}

}  // namespace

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

using Grid = TexturedTest;

// The vertex at column j of strip i, upper (0) or lower (1) edge.
const fake::Vertex& vertexAt(const std::vector<fake::Vertex>& vertices, int i, int j, int lower)
{
    return vertices.at(i * 82 + j * 2 + lower);
}

// Every vertex lies on the grid in the order the strips walk it, and carries
// the texture coordinates of its place: the picture covers the grid once.
TEST_F(Grid, WalksTwentyStripsOfFortySquaresOverThePicture)
{
    startShown();
    const std::vector<fake::Primitive> strips = stripsTopFirst(framePrimitives(window));
    ASSERT_EQ(strips.size(), 20u);
    for (const fake::Primitive& strip : strips)
        EXPECT_EQ(strip.vertices.size(), 82u);
    const std::vector<fake::Vertex> sent = verticesOf(strips);
    ASSERT_EQ(sent.size(), std::size_t(gridVertices));
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j <= 40; ++j)
            for (int lower = 0; lower < 2; ++lower) {
                const fake::Vertex& v = vertexAt(sent, i, j, lower);
                const double x = -2.0 + j / 10.0, y = 1.0 - (i + lower) / 10.0;
                ASSERT_NEAR(v.object[0], x, 1e-6) << "strip " << i << " column " << j;
                ASSERT_NEAR(v.object[1], y, 1e-6) << "strip " << i << " column " << j;
                ASSERT_NEAR(v.texCoord[0], (x + 2.0) / 4.0, 1e-6) << "at (" << x << ", " << y << ")";
                ASSERT_NEAR(v.texCoord[1], (y + 1.0) / 2.0, 1e-6) << "at (" << x << ", " << y << ")";
            }
}

TEST_F(Grid, CornersAndTheirTextureCoordinates)
{
    startShown();
    const std::vector<fake::Vertex> sent = verticesOf(stripsTopFirst(framePrimitives(window)));
    ASSERT_EQ(sent.size(), std::size_t(gridVertices));
    const fake::Vertex& first = sent.front();
    EXPECT_EQ(first.object[0], -2.0);
    EXPECT_EQ(first.object[1], 1.0);
    EXPECT_EQ(first.texCoord[0], 0.0);
    EXPECT_EQ(first.texCoord[1], 1.0);
    const fake::Vertex& last = sent.back();
    EXPECT_NEAR(last.object[0], 2.0, 1e-6);
    EXPECT_NEAR(last.object[1], -1.0, 1e-6);
    EXPECT_NEAR(last.texCoord[0], 1.0, 1e-6);
    EXPECT_NEAR(last.texCoord[1], 0.0, 1e-6);
}

// Heights worked out by hand: z = amp sin(wl pi (t - r)), r the distance
// from the centre.
struct Height {
    double t, wl, amp;
    double x, y, z;
};

const Height heights[] = {
    {0.0, 1.0, 0.2, 0, 0, 0.0},           {0.0, 1.0, 0.2, -2, 1, -0.1350981},
    {0.0, 1.0, 0.2, 0.3, -0.4, -0.2},     {0.0, 1.0, 0.2, -1.5, 0.2, 0.1998261},
    {0.3, 2.0, 0.5, 0, 0, 0.4755283},     {0.3, 2.0, 0.5, 2, -1, 0.1954903},
    {0.3, 2.0, 0.5, 0.5, 0, -0.4755283},  {0.3, 2.0, 0.5, -1.5, 0.2, -0.4867473},
    {1.1, -0.5, 0.3, 0, 0, -0.2963065},   {1.1, -0.5, 0.3, -2, 1, 0.2931736},
    {1.1, -0.5, 0.3, 0.3, -0.4, -0.2427051}, {1.1, -0.5, 0.3, 1.2, 0.9, 0.1763356},
    {4.0, 0.0, 0.2, 1.2, 0.9, 0.0},
};

TEST_F(Grid, RidesTheCircularWaveAtTheWorkedHeights)
{
    startShown();
    for (const Height& h : heights) {
        SCOPED_TRACE("t " + std::to_string(h.t) + ", wl " + std::to_string(h.wl) + ", amp " +
                     std::to_string(h.amp) + ", at (" + std::to_string(h.x) + ", " +
                     std::to_string(h.y) + ")");
        t = h.t;
        wl = h.wl;
        amp = h.amp;
        int found = 0;
        for (const fake::Vertex& v : verticesOf(framePrimitives(window)))
            if (std::fabs(v.object[0] - h.x) < 1e-6 && std::fabs(v.object[1] - h.y) < 1e-6) {
                ++found;
                EXPECT_NEAR(v.object[2], h.z, 1e-6);
            }
        // Once on the top and bottom edges, twice where two strips meet.
        EXPECT_EQ(found, std::fabs(h.y) == 1 ? 1 : 2);
    }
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
    const std::vector<fake::Vertex> sent = verticesOf(framePrimitives(window));
    for (const Ring& ring : rings) {
        SCOPED_TRACE("radius " + std::to_string(ring.radius));
        // The grid points on the axes at this distance from the centre.
        int found = 0;
        for (const fake::Vertex& v : sent) {
            const double x = v.object[0], y = v.object[1];
            const bool onXAxis = std::fabs(y) < 1e-6 && std::fabs(std::fabs(x) - ring.radius) < 1e-6;
            const bool onYAxis = std::fabs(x) < 1e-6 && std::fabs(std::fabs(y) - ring.radius) < 1e-6;
            if (onXAxis || onYAxis) {
                ++found;
                EXPECT_NEAR(v.object[2], ringAmp * ring.height, 1e-6) << "at (" << x << ", " << y << ")";
            }
        }
        EXPECT_GT(found, 0);
    }
}

}  // namespace

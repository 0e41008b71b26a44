// The waving strip of tremlin and fandor: 4 x 2 unit squares in two quad
// strips, heights from a plane wave (tremlin) or a circular one (fandor).
#include "support.h"
#include "texture.h"
#include "textured.h"

#include <gtest/gtest.h>

#include <iterator>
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

// Each strip's ten vertices in the order they are sent, with their texture
// coordinates: the upper row of squares, then the lower one.
struct StripVertex {
    double x, y, s, t;
};

const StripVertex upperStrip[] = {
    {-2, 1, 0, 1},     {-2, 0, 0, 0.5},  {-1, 1, 0.25, 1}, {-1, 0, 0.25, 0.5}, {0, 1, 0.5, 1},
    {0, 0, 0.5, 0.5},  {1, 1, 0.75, 1},  {1, 0, 0.75, 0.5}, {2, 1, 1, 1},      {2, 0, 1, 0.5},
};
const StripVertex lowerStrip[] = {
    {-2, 0, 0, 0.5},  {-2, -1, 0, 0},   {-1, 0, 0.25, 0.5}, {-1, -1, 0.25, 0}, {0, 0, 0.5, 0.5},
    {0, -1, 0.5, 0},  {1, 0, 0.75, 0.5}, {1, -1, 0.75, 0},  {2, 0, 1, 0.5},    {2, -1, 1, 0},
};

using Strip = TexturedTest;

TEST_F(Strip, IsTwoQuadStripsThatCoverThePictureOnce)
{
    startShown();
    const std::vector<fake::Primitive> strips = stripsTopFirst(framePrimitives(window));
    ASSERT_EQ(strips.size(), 2u);
    const StripVertex* const want[] = {upperStrip, lowerStrip};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(strips[k].vertices.size(), 10u) << "strip " << k;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("strip " + std::to_string(k) + ", vertex " + std::to_string(i + 1));
            const fake::Vertex& v = strips[k].vertices[i];
            EXPECT_EQ(v.object[0], want[k][i].x);
            EXPECT_EQ(v.object[1], want[k][i].y);
            EXPECT_EQ(v.texCoord[0], want[k][i].s);
            EXPECT_EQ(v.texCoord[1], want[k][i].t);
        }
    }
}

// Heights worked out by hand: z = amp sin(t + x pi / 2) for the plane wave,
// amp sin(t - r) for the circular one, r the distance from the centre.
struct Height {
    double t, amp;
    double x, y, z;
};

const Height planeHeights[] = {
    {0.0, 0.4, -2, 1, 0.0},        {0.0, 0.4, -1, 0, -0.4},       {0.0, 0.4, 0, -1, 0.0},
    {0.0, 0.4, 1, 1, 0.4},         {0.0, 0.4, 2, 0, 0.0},         {0.7, 0.4, -2, -1, -0.2576871},
    {0.7, 0.4, -1, 1, -0.3059369}, {0.7, 0.4, 0, 0, 0.2576871},   {0.7, 0.4, 1, -1, 0.3059369},
    {0.7, 0.4, 2, 1, -0.2576871},  {5.3, -0.25, -2, 0, -0.2080669}, {5.3, -0.25, -1, -1, 0.1385936},
    {5.3, -0.25, 0, 1, 0.2080669}, {5.3, -0.25, 1, 0, -0.1385936}, {5.3, -0.25, 2, -1, -0.2080669},
    {2.0, 0.0, 1, 1, 0.0},
};

const Height circularHeights[] = {
    {0.0, 0.4, 0, 0, 0.0},           {0.0, 0.4, 1, 0, -0.3365884},    {0.0, 0.4, 0, 1, -0.3365884},
    {0.0, 0.4, 1, 1, -0.3951064},    {0.0, 0.4, 2, 0, -0.363719},     {0.0, 0.4, 2, 1, -0.3146997},
    {0.0, 0.4, -2, -1, -0.3146997},  {0.7, 0.4, 0, 0, 0.2576871},     {0.7, 0.4, -1, 0, -0.1182081},
    {0.7, 0.4, 0, -1, -0.1182081},   {0.7, 0.4, -1, 1, -0.2620094},   {0.7, 0.4, -2, 0, -0.3854233},
    {0.7, 0.4, 2, -1, -0.3997588},   {5.3, -0.25, 0, 0, 0.2080669},   {5.3, -0.25, 1, 0, 0.2290415},
    {5.3, -0.25, 1, -1, 0.1693447},  {5.3, -0.25, -2, 0, 0.0394364},  {5.3, -0.25, -2, 1, -0.0193956},
    {2.0, 0.0, 1, 1, 0.0},
};

TEST_F(Strip, RidesItsWaveAtTheWorkedHeights)
{
    startShown();
    const std::vector<Height> worked = waveOfThisProgram() == Wave::plane
        ? std::vector<Height>(std::begin(planeHeights), std::end(planeHeights))
        : std::vector<Height>(std::begin(circularHeights), std::end(circularHeights));
    for (const Height& h : worked) {
        SCOPED_TRACE("t " + std::to_string(h.t) + ", amp " + std::to_string(h.amp) + ", at (" +
                     std::to_string(h.x) + ", " + std::to_string(h.y) + ")");
        t = h.t;
        amp = h.amp;
        int found = 0;
        for (const fake::Vertex& v : verticesOf(framePrimitives(window)))
            if (v.object[0] == h.x && v.object[1] == h.y) {
                ++found;
                EXPECT_NEAR(v.object[2], h.z, 1e-6);
            }
        // Sent once, or twice on the middle row that both strips share.
        EXPECT_EQ(found, h.y == 0 ? 2 : 1);
    }
}

}  // namespace

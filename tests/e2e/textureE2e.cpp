// tremlin, fandor and pivmar as a user meets them: started from a folder on
// a private X server, typed at and dragged with real input, their window's
// pixels, output and exit status checked.
#include "harness.h"
#include "testPicture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

using Demo = ExpectedProgram;

const std::vector<Demo> demos = programsOf("texture");

// The grid demo, the one whose help offers the wavelength keys, also reports
// its reshapes.
bool reportsReshapes(const Demo& demo)
{
    return std::string(demo.help).find("\"wavelength\"") != std::string::npos;
}

// The amplitude a line "The amplitude = X" gives, or nothing.
std::optional<double> amplitudeIn(const std::string& line)
{
    const std::string start = "The amplitude = ";
    if (line.rfind(start, 0) != 0)
        return std::nullopt;
    return std::stod(line.substr(start.size()));
}

// How long a change may take to show; generous, for a loaded machine
// rendering in software.
const int settleMs = 10000;

const Rgb black {0, 0, 0};
const Rgb white {255, 255, 255};

// One program started from a folder, its window drawn. Window positions are
// fractions of the main window, from its top-left corner.
class Session {
public:
    Session(XServer& server, const Demo& demo, const std::string& folder,
            const std::string& path = "")
        : server_(server), title_(path.empty() ? demo.path : path),
          program_(server, title_, {}, folder)
    {
        window_ = program_.waitForWindow(title_);
        if (window_)
            frame_ = server.geometry(window_);
    }

    Program& program() { return program_; }
    ::Window window() const { return window_; }
    Rect frame() const { return frame_; }

    int x(double fraction) const { return frame_.x + int(fraction * frame_.width); }
    int y(double fraction) const { return frame_.y + int(fraction * frame_.height); }
    Rgb at(double fx, double fy) { return server_.pixel(x(fx), y(fy)); }

    // Keys go to the window under the pointer: a point of the scene that no
    // slider covers.
    void typeOnScene(const std::string& key)
    {
        server_.movePointer(x(0.9), y(0.9));
        server_.type(key);
    }

    // The surface lies flat once the amplitude has been stepped to zero:
    // every 'A' prints it lower, until it prints as 0.000000 (or -0.000000).
    bool flatten()
    {
        const int mostPresses = 100;
        server_.movePointer(x(0.9), y(0.9));
        std::optional<double> previous;
        for (int i = 0; i < mostPresses; ++i) {
            const std::size_t before = amplitudeLines().size();
            server_.type("A");
            if (!waitUntil([&] { return amplitudeLines().size() > before; }, settleMs))
                return false;
            const std::string line = amplitudeLines().back();
            const double amplitude = *amplitudeIn(line);
            if (previous && amplitude >= *previous)
                return false;
            if (line == "The amplitude = 0.000000" || line == "The amplitude = -0.000000")
                return true;
            previous = amplitude;
        }
        return false;
    }

    // The amplitude lines printed so far.
    std::vector<std::string> amplitudeLines()
    {
        std::vector<std::string> found;
        for (const std::string& line : kit::lines(program_.output()))
            if (amplitudeIn(line))
                found.push_back(line);
        return found;
    }

    // The flat, unturned surface covers the middle half of the window both
    // ways; the middle of each of its quadrants.
    bool showsQuadrants(Rgb upperLeft, Rgb upperRight, Rgb lowerLeft, Rgb lowerRight)
    {
        return near(at(0.375, 0.375), upperLeft, 8) && near(at(0.625, 0.375), upperRight, 8) &&
            near(at(0.375, 0.625), lowerLeft, 8) && near(at(0.625, 0.625), lowerRight, 8) &&
            near(at(0.125, 0.5), black, 8);
    }

    bool showsPictureUpright()
    {
        return showsQuadrants(topLeft, topRight, bottomLeft, bottomRight);
    }

    // White lines on black over the surface: nothing but those two colours,
    // and some of each.
    bool showsWireFrame()
    {
        const Rect surface {x(0.25) + 2, y(0.25) + 2, frame_.width / 2 - 4, frame_.height / 2 - 4};
        int whites = 0, blacks = 0;
        for (Rgb c : server_.pixels(surface)) {
            if (near(c, white, 8))
                ++whites;
            else if (near(c, black, 8))
                ++blacks;
            else
                return false;
        }
        return whites > 100 && blacks > whites;
    }

private:
    XServer& server_;
    std::string title_;
    Program program_;
    ::Window window_ = 0;
    Rect frame_;
};

class TextureE2e : public testing::TestWithParam<Demo> {
protected:
    const Demo& demo() const { return GetParam(); }
};

// Started through a relative path from its folder: the title is that path,
// the help text comes out (pivmar then reports its first reshape), and
// Escape ends it with status 0.
TEST_P(TextureE2e, StartsWithItsPathAsTitleAndItsHelp)
{
    XServer server;
    TempFolder folder("textureE2e");
    ASSERT_FALSE(folder.path().empty());
    writeQuadrants(folder.path() + "/earth.raw");
    std::filesystem::create_symlink(demo().path, folder.path() + "/" + demo().name);
    const std::string relative = std::string("./") + demo().name;

    Session session(server, demo(), folder.path(), relative);
    ASSERT_NE(session.window(), 0u) << session.program().output();
    EXPECT_EQ(session.frame().width, demo().width);
    EXPECT_EQ(session.frame().height, demo().height);
    std::string expected = demo().help;
    if (reportsReshapes(demo()))
        expected += "We got a \"reshape(" + std::to_string(demo().width) + ", " +
            std::to_string(demo().height) + ")\" event\n";
    ASSERT_TRUE(session.program().waitForOutput(expected, settleMs)) << session.program().output();
    EXPECT_EQ(session.program().output().rfind(expected, 0), 0u) << session.program().output();

    session.typeOnScene("Escape");
    EXPECT_EQ(session.program().waitForExit(), 0);
    EXPECT_EQ(server.findWindow(relative), 0u);
}

TEST_P(TextureE2e, WithoutThePictureEndsWithStatusOne)
{
    XServer server;
    TempFolder folder("textureE2e");
    ASSERT_FALSE(folder.path().empty());
    Program program(server, demo().path, {}, folder.path());
    EXPECT_EQ(program.waitForExit(), 1);
    // On a terminal, as a user sees it: the message, then what standard
    // error adds, the folder and the two ways out; no help text.
    EXPECT_EQ(program.output(),
              "Unable to open file: earth.raw\n"
              "The program looks for earth.raw in the folder it was started in: " +
                  folder.path() +
                  "\n"
                  "To run it, start it in the folder that holds earth.raw, or make one there\n"
                  "from a picture of your own with makeraw (makeraw PICTURE earth.raw).\n");
}

// With the wave flat, each colour of the picture shows in its own quadrant
// of the window, through modulate (tremlin, pivmar) and decal (fandor) alike.
TEST_P(TextureE2e, PictureStandsUprightOnTheFlatSurface)
{
    XServer server;
    TempFolder folder("textureE2e");
    writeQuadrants(folder.path() + "/earth.raw");
    Session session(server, demo(), folder.path());
    ASSERT_NE(session.window(), 0u) << session.program().output();
    ASSERT_TRUE(session.flatten()) << session.program().output();
    EXPECT_TRUE(waitUntil([&] { return session.showsPictureUpright(); }, settleMs))
        << session.at(0.375, 0.375) << session.at(0.625, 0.375) << session.at(0.375, 0.625)
        << session.at(0.625, 0.625) << session.at(0.125, 0.5);
}

// 't' gives the wire frame and 'T' the picture again, also when the key is
// typed with the pointer resting on a slider.
TEST_P(TextureE2e, TextureKeysWorkOverTheSceneAndOverTheSliders)
{
    XServer server;
    TempFolder folder("textureE2e");
    writeQuadrants(folder.path() + "/earth.raw");
    Session session(server, demo(), folder.path());
    ASSERT_NE(session.window(), 0u) << session.program().output();
    ASSERT_TRUE(session.flatten()) << session.program().output();
    ASSERT_TRUE(waitUntil([&] { return session.showsPictureUpright(); }, settleMs));

    struct Place {
        const char* name;
        int x, y;
    };
    const Rect f = session.frame();
    const Place places[] = {
        {"scene", session.x(0.9), session.y(0.9)},
        {"top slider", f.x + f.width / 2, f.y + 10},
        {"vertical slider", f.x + 10, f.y + f.height / 2},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        server.movePointer(place.x, place.y);
        server.type("t");
        EXPECT_TRUE(waitUntil([&] { return session.showsWireFrame(); }, settleMs));
        server.type("T");
        EXPECT_TRUE(waitUntil([&] { return session.showsPictureUpright(); }, settleMs));
    }
    EXPECT_TRUE(session.program().running());
}

// Half a drag along a slider turns the flat surface half round: about y the
// picture shows mirrored left to right, about x upside down.
TEST_P(TextureE2e, DraggingASliderTurnsTheSurface)
{
    XServer server;
    TempFolder folder("textureE2e");
    writeQuadrants(folder.path() + "/earth.raw");

    struct Drag {
        const char* slider;
        bool vertical;
        Rgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    const Drag drags[] = {
        {"top", false, topRight, topLeft, bottomRight, bottomLeft},
        {"vertical", true, bottomLeft, bottomRight, topLeft, topRight},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.slider);
        Session session(server, demo(), folder.path());
        ASSERT_NE(session.window(), 0u) << session.program().output();
        ASSERT_TRUE(session.flatten()) << session.program().output();
        ASSERT_TRUE(waitUntil([&] { return session.showsPictureUpright(); }, settleMs));

        // The knobs start at fraction 0, their middle 23 pixels from the
        // track's start; the travel is the track's length less 49.
        const Rect f = session.frame();
        const Rect top {f.x + 1, f.y, f.width - 2, 20};
        const Rect left {f.x, f.y + 20, 20, f.height - 21};
        const int travel = drag.vertical ? left.height - 49 : top.width - 49;
        int px = drag.vertical ? left.x + 10 : top.x + 23;
        int py = drag.vertical ? left.y + left.height - 1 - 23 : top.y + 10;
        server.movePointer(px, py);
        server.press();
        const int steps = 10;
        for (int step = 1; step <= steps; ++step) {
            const int moved = travel / 2 * step / steps;
            server.movePointer(drag.vertical ? px : px + moved, drag.vertical ? py - moved : py);
        }
        server.release();

        EXPECT_TRUE(waitUntil(
            [&] {
                return session.showsQuadrants(drag.upperLeft, drag.upperRight, drag.lowerLeft,
                                              drag.lowerRight);
            },
            settleMs))
            << session.at(0.375, 0.375) << session.at(0.625, 0.375) << session.at(0.375, 0.625)
            << session.at(0.625, 0.625);
        session.typeOnScene("Escape");
        EXPECT_EQ(session.program().waitForExit(), 0);
    }
}

// Enlarged, a texel shows as a hard-edged block: where two quadrants of the
// picture meet, every pixel has the colour of one or the other, none a
// blend of both. In a window of 2600 x 1400 the flat surface covers 1300 x
// 700 pixels, 1.27 and 1.37 for each of the picture's 1024 x 512 texels.
TEST_P(TextureE2e, ShowsEnlargedTexelsAsHardEdgedBlocks)
{
    const int width = 2600, height = 1400;
    XServer server(200 + width, 200 + height);  // the window opens at (200, 200)
    TempFolder folder("textureE2e");
    writeQuadrants(folder.path() + "/earth.raw");
    Session session(server, demo(), folder.path());
    ASSERT_NE(session.window(), 0u) << session.program().output();
    ASSERT_TRUE(session.flatten()) << session.program().output();
    server.resize(session.window(), width, height);
    ASSERT_TRUE(waitUntil(
        [&] {
            Rect now = server.geometry(session.window());
            return now.width == width && now.height == height;
        },
        settleMs));
    // Across the seam between the top quadrants, and down the one between
    // the left ones, 30 pixels either side.
    const Rect frame = server.geometry(session.window());
    const Rect across {frame.x + width / 2 - 30, frame.y + height * 3 / 8, 60, 1};
    const Rect down {frame.x + width * 3 / 8, frame.y + height / 2 - 30, 1, 60};
    std::string blends;
    auto hardEdged = [&](Rect span, Rgb one, Rgb other) {
        const std::vector<Rgb> pixels = server.pixels(span);
        int ones = 0, others = 0;
        for (Rgb c : pixels) {
            if (near(c, one, 8))
                ++ones;
            else if (near(c, other, 8))
                ++others;
            else
                blends += kit::toString(c) + " ";
        }
        return ones > 20 && others > 20 && ones + others == int(pixels.size());
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            blends.clear();
            return hardEdged(across, topLeft, topRight) && hardEdged(down, topLeft, bottomLeft);
        },
        settleMs))
        << "blends: " << blends;
}

// The picture shipped in data/, seen as the run command shows it: upright,
// the Sahara north of the equator and open sea in the South Pacific.
TEST_P(TextureE2e, ShippedEarthStandsUpright)
{
    XServer server;
    Session session(server, demo(), plomat::dataDir);
    ASSERT_NE(session.window(), 0u) << session.program().output();
    ASSERT_TRUE(session.flatten()) << session.program().output();

    // Longitude and latitude to a place of the flat surface in the window.
    auto place = [](double longitude, double latitude) {
        const double s = (longitude + 180.0) / 360.0, t = (latitude + 90.0) / 180.0;
        return std::pair<double, double>(0.25 + 0.5 * s, 0.75 - 0.5 * t);
    };
    const auto sahara = place(10.0, 23.0);
    const auto pacific = place(-150.0, -20.0);
    EXPECT_TRUE(waitUntil(
        [&] {
            const Rgb desert = session.at(sahara.first, sahara.second);
            const Rgb ocean = session.at(pacific.first, pacific.second);
            return desert.r > desert.b + 40 && ocean.b > ocean.r + 40;
        },
        settleMs))
        << "Sahara " << session.at(sahara.first, sahara.second) << ", Pacific "
        << session.at(pacific.first, pacific.second);
}

INSTANTIATE_TEST_SUITE_P(Programs, TextureE2e, testing::ValuesIn(demos), programName);

}  // namespace

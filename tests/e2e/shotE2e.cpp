// The screenshot command, run as a user runs it: with no display at all;
// the animations it records, and the gallery in docs/ that it remakes.
#include "harness.h"
#include "tarvColours.h"

#include "kit/png.h"

#include <gtest/gtest.h>
#ifdef HAVE_WEBP_DEMUX
#include <webp/demux.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;
using kit::Image;
using kit::readPng;
namespace fs = std::filesystem;

namespace {

const int scriptMs = 90000;      // an X server, a program, its frames
const int scriptStopMs = 10000;  // it cleans up after itself on TERM
// Ten pictures, each its own X server and program: with the stop's grace,
// well within ctest's 120 s, so that the test can say what failed.
const int galleryMs = 100000;
const int galleryTolerance = 3;  // per channel

const Rgb black {0, 0, 0};
const Rgb white {255, 255, 255};

const std::string shotScript = std::string(plomat::sourceDir) + "/scripts/shot.sh";
const std::string screenshotsScript = std::string(plomat::sourceDir) + "/scripts/screenshots.sh";
const std::string docs = std::string(plomat::sourceDir) + "/docs";

// What the command says when it is not given what it needs.
std::string usage()
{
    return "usage: " + shotScript + " " + plomat::programNames('|') +
        " FILE.png [--frames N] [--keys KEYS]\n";
}

// The command run to its end with neither a display nor a preloaded
// library, its standard output and error together.
kit::Finished shot(const std::vector<std::string>& arguments,
                   const std::string& script = shotScript, int timeoutMs = scriptMs)
{
    TempFolder folder("shotE2e");
    kit::Command command;
    command.argv = {script};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.unset = {"DISPLAY", "LD_PRELOAD"};
    command.environment = {{"PLOMAT_BUILD_DIR", plomat::binaryDir}};
    command.output = kit::Output::file;
    command.outputFile = folder / "output";
    command.deathSignal = SIGTERM;
    command.stopGraceMs = scriptStopMs;
    return kit::run(command, timeoutMs);
}

// The middle of tremlin's strip, inside one of its squares.
const Rect stripMiddle {300, 200, 400, 200};

// With no display at all, the command starts its own X server and writes
// the picture: tremlin's earth fills the middle of its black window.
TEST(Screenshot, picturesADemoWithNoDisplay)
{
    TempFolder dir("shotE2e");
    std::string picture = dir / "tremlin.png";
    kit::Finished run = shot({"tremlin", picture, "--frames", "20"});

    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + picture + " (tremlin, frame 20)\n"), std::string::npos)
        << run.output;
    Image image = readPng(picture);
    ASSERT_EQ(image.width, plomat::expectedProgram("tremlin").width);
    ASSERT_EQ(image.height, plomat::expectedProgram("tremlin").height);
    EXPECT_EQ(image.at(0, 0), black);
    EXPECT_LT(kit::shareOf(image, stripMiddle, black), 0.2);
}

// The keys reach the program before the picture: 't' turns the texture off,
// leaving the strip's outlines on black.
TEST(Screenshot, typesTheKeysFirst)
{
    TempFolder dir("shotE2e");
    std::string picture = dir / "tremlin.png";
    kit::Finished run = shot({"tremlin", picture, "--frames", "40", "--keys", "t"});

    ASSERT_EQ(run.status, 0) << run.output;
    Image image = readPng(picture);
    ASSERT_EQ(image.width, plomat::expectedProgram("tremlin").width);
    EXPECT_GT(kit::shareOf(image, stripMiddle, black), 0.9);
}

// The whole window as the X server shows it: halvex's four sliders, grooves
// and knobs in the toolkit's colours where the toolkit puts them, and the
// scene beside them, the gold mesh on white.
TEST(Screenshot, picturesTheWholeWindowWithTheSliders)
{
    TempFolder dir("shotE2e");
    std::string picture = dir / "halvex.png";
    kit::Finished run = shot({"halvex", picture});

    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + picture + " (halvex, frame 50)\n"), std::string::npos)
        << run.output;
    Image image = readPng(picture);
    ASSERT_EQ(image.width, plomat::expectedProgram("halvex").width);
    ASSERT_EQ(image.height, plomat::expectedProgram("halvex").height);
    // Top row and second row: x from 1, 20 pixels high; left column and
    // second column: from y 40, 20 pixels wide. Every knob starts in the middle.
    const struct {
        const char* where;
        int x, y;
        Rgb colour;
    } points[] = {
        {"top groove", 100, 10, grooveFace},
        {"top knob", 300, 10, knobFace},
        {"second row groove", 500, 30, grooveFace},
        {"second row knob", 300, 30, knobFace},
        {"left groove", 10, 100, grooveFace},
        {"left knob", 10, 325, knobFace},
        {"second column groove", 30, 550, grooveFace},
        {"second column knob", 30, 355, knobFace},
        {"the background above the mesh", 330, 60, white},
        {"the corner beside the sliders", 0, 0, white},
    };
    for (const auto& point : points)
        EXPECT_TRUE(near(image.at(point.x, point.y), point.colour))
            << point.where << ": " << image.at(point.x, point.y) << " instead of " << point.colour;
    const Rgb gold = kit::mean(image, Rect {300, 280, 60, 20});
    EXPECT_GT(gold.r, gold.b + 10) << gold;
    EXPECT_GT(gold.g, gold.b + 10) << gold;
}

// The program is stepped frame by frame: the same frame is the same picture,
// byte for byte, on every run; the next frame is another.
TEST(Screenshot, theSameFrameIsTheSamePicture)
{
    TempFolder dir("shotE2e");
    ASSERT_EQ(shot({"halvex", dir / "first.png", "--frames", "30"}).status, 0);
    ASSERT_EQ(shot({"halvex", dir / "again.png", "--frames", "30"}).status, 0);
    ASSERT_EQ(shot({"halvex", dir / "next.png", "--frames", "31"}).status, 0);
    const Image first = readPng(dir / "first.png");
    ASSERT_EQ(first.width, plomat::expectedProgram("halvex").width);
    EXPECT_TRUE(first.rgb == readPng(dir / "again.png").rgb);
    EXPECT_FALSE(first.rgb == readPng(dir / "next.png").rgb);
}

// Two seconds are 100 frames of 20 ms of the whole window, looping; the
// wave has moved between the first and the last.
TEST(Screenshot, recordsAnAnimation)
{
#ifdef HAVE_WEBP_DEMUX
    TempFolder dir("shotE2e");
    std::string animation = dir / "halvex.webp";
    kit::Finished run = shot({"halvex", "--record", animation, "--seconds", "2"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + animation + " (halvex, 100 frames of 20 ms)\n"),
              std::string::npos)
        << run.output;

    const std::string bytes = kit::readFile(animation);
    WebPData data {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr) << "not a WebP animation";
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, static_cast<uint32_t>(plomat::expectedProgram("halvex").width));
    EXPECT_EQ(info.canvas_height, static_cast<uint32_t>(plomat::expectedProgram("halvex").height));
    EXPECT_EQ(info.loop_count, 0u) << "it loops for ever";
    // Identical frames in a row may be joined into one; halvex's never are.
    EXPECT_GE(info.frame_count, 95u);
    EXPECT_LE(info.frame_count, 100u);

    const size_t frameBytes = static_cast<size_t>(info.canvas_width) * info.canvas_height * 4;
    std::vector<uint8_t> firstFrame, lastFrame;
    int lastTimestamp = 0, frames = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            break;
        if (frames++ == 0)
            firstFrame.assign(pixels, pixels + frameBytes);
        lastFrame.assign(pixels, pixels + frameBytes);
        lastTimestamp = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    ASSERT_EQ(frames, static_cast<int>(info.frame_count)) << "a frame could not be decoded";
    EXPECT_EQ(lastTimestamp, 2000) << "the last frame ends after 100 x 20 ms";
    size_t differing = 0;
    for (size_t i = 0; i < frameBytes; i += 4)
        differing += std::abs(firstFrame[i] - lastFrame[i]) +
                std::abs(firstFrame[i + 1] - lastFrame[i + 1]) +
                std::abs(firstFrame[i + 2] - lastFrame[i + 2]) >
            24;
    EXPECT_GT(differing, frameBytes / 4 / 100)
        << "pixels that differ between the first and the last frame";
#else
    GTEST_SKIP() << "needs libwebp-dev to read the animation";
#endif
}

// Every still of the gallery in docs/, remade now, is the committed picture:
// a change to any program's drawing (or to the toolkit's) shows here.
TEST(Gallery, remadeStillsAreTheCommittedOnes)
{
    TempFolder dir("shotE2e");
    kit::Finished run = shot({"--stills", dir.path()}, screenshotsScript, galleryMs);
    ASSERT_EQ(run.status, 0) << run.output;

    std::vector<std::string> committed, remade;
    for (const auto& entry : fs::directory_iterator(docs))
        if (entry.path().extension() == ".png")
            committed.push_back(entry.path().filename());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        remade.push_back(entry.path().filename());
    std::sort(committed.begin(), committed.end());
    std::sort(remade.begin(), remade.end());
    EXPECT_EQ(remade, committed);
    EXPECT_GE(committed.size(), 10u);

    for (const std::string& name : committed) {
        SCOPED_TRACE(name);
        const Image before = readPng(docs + "/" + name);
        const Image now = readPng(dir / name);
        ASSERT_GT(before.width, 0);
        ASSERT_EQ(now.width, before.width);
        ASSERT_EQ(now.height, before.height);
        // Within a small tolerance: 256 colours chosen afresh may fall a
        // little differently.
        long off = 0;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x)
                off += !near(now.at(x, y), before.at(x, y), galleryTolerance);
        EXPECT_LE(off, static_cast<long>(now.width) * now.height / 1000)
            << off << " pixels differ by more than " << galleryTolerance;
    }
}

struct BadCommand {
    const char* name;
    std::vector<std::string> arguments;  // "DIR/" stands for the test's own folder
    int status;
    std::string message;  // "USAGE" stands for the usage line; "DIR/" as above
};
void PrintTo(const BadCommand& bad, std::ostream* out)
{
    *out << bad.name;
}

class ScreenshotBadCommand : public testing::TestWithParam<BadCommand> { };

// A command that cannot be followed says why and leaves no picture.
TEST_P(ScreenshotBadCommand, isRefused)
{
    TempFolder dir("shotE2e");
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(kit::replaceAll(argument, "DIR/", dir.path() + "/"));
    kit::Finished run = shot(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    const std::string message = GetParam().message == "USAGE"
        ? usage()
        : kit::replaceAll(GetParam().message, "DIR/", dir.path() + "/");
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Wrote "), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Screenshot, ScreenshotBadCommand,
    testing::Values(
        BadCommand {"noPicture", {"halvex"}, 2, "USAGE"},
        BadCommand {"unknownProgram", {"glxgears", "DIR/x.png"}, 2, "USAGE"},
        BadCommand {"unknownOption", {"halvex", "DIR/x.png", "--size", "3"}, 2, "USAGE"},
        BadCommand {"framesMissing", {"halvex", "DIR/x.png", "--frames"}, 2, "USAGE"},
        BadCommand {"framesZero",
                    {"halvex", "DIR/x.png", "--frames", "0"},
                    1,
                    "shot: --frames takes a whole number from 1, not \"0\"\n"},
        BadCommand {"notPng",
                    {"halvex", "DIR/x.jpg"},
                    1,
                    "shot: the picture's name must end in .png: DIR/x.jpg\n"},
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

}  // namespace

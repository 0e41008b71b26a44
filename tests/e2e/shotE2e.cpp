// The screenshot command, run as a user runs it: with no display at all;
// the animations it records, held frame by frame against what the window
// showed, and the gallery in docs/ that it remakes.
#include "harness.h"
#include "tarvColours.h"

#include "kit/png.h"

#include <gtest/gtest.h>
#ifdef HAVE_WEBP_DEMUX
#include <webp/demux.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// What the command says when it is not given a program.
std::string usage()
{
    return "usage: " + shotScript + " PROGRAM --picture FILE.png [--frame N] [OPTIONS]\n";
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
    kit::Finished run = shot({"tremlin", "--picture", picture, "--frame", "20"});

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
    kit::Finished run = shot({"tremlin", "--picture", picture, "--frame", "40", "--keys", "t"});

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
    kit::Finished run = shot({"halvex", "--picture", picture});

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
    ASSERT_EQ(shot({"halvex", "--picture", dir / "first.png", "--frame", "30"}).status, 0);
    ASSERT_EQ(shot({"halvex", "--picture", dir / "again.png", "--frame", "30"}).status, 0);
    ASSERT_EQ(shot({"halvex", "--picture", dir / "next.png", "--frame", "31"}).status, 0);
    const Image first = readPng(dir / "first.png");
    ASSERT_EQ(first.width, plomat::expectedProgram("halvex").width);
    EXPECT_TRUE(first.rgb == readPng(dir / "again.png").rgb);
    EXPECT_FALSE(first.rgb == readPng(dir / "next.png").rgb);
}

#ifdef HAVE_WEBP_DEMUX
// How far a decoded frame is from the frame the window showed, per channel:
// the mean difference of the pixels, and the worst difference of a square's
// mean colour. Lossy encoding blurs the finest detail (the light's sphere is
// a pattern of single pixels), which the squares' means forgive; a square
// the window never showed (a stale patch, a block of another colour) they do
// not.
struct FrameDifference {
    double pixels = 0;
    double worstSquare = 0;
    int squareX = 0, squareY = 0;
};

const int squareSide = 16;  // the size of libwebp's lossy blocks

FrameDifference difference(const uint8_t* rgba, const Image& shown)
{
    FrameDifference result;
    long total = 0;
    for (int top = 0; top < shown.height; top += squareSide)
        for (int left = 0; left < shown.width; left += squareSide) {
            const int bottom = std::min(top + squareSide, shown.height);
            const int right = std::min(left + squareSide, shown.width);
            long sum[3] = {0, 0, 0};
            for (int y = top; y < bottom; y++)
                for (int x = left; x < right; x++)
                    for (int channel = 0; channel < 3; channel++) {
                        const size_t at = size_t(y) * shown.width + x;
                        const int apart = rgba[at * 4 + channel] - shown.rgb[at * 3 + channel];
                        sum[channel] += apart;
                        total += std::abs(apart);
                    }
            const int count = (bottom - top) * (right - left);
            for (long channelSum : sum) {
                const double apart = std::abs(double(channelSum)) / count;
                if (apart > result.worstSquare)
                    result = {0, apart, left, top};
            }
        }
    result.pixels = double(total) / (double(shown.width) * shown.height * 3);
    return result;
}

// Bounds measured on the five animations in docs/ at the default quality:
// pixels differ by up to 1.8 in a frame's mean, a square's mean by up to 6.5.
// Sub-frames patched onto the frame before (img2webp's way) went to 3.2 and
// 11 in the mean and to 25 and 68 in a square.
const double pixelBound = 2.5;
const double squareBound = 12;
#endif

// Two seconds are 100 frames of 20 ms of the whole window, looping, with
// corvik's light dragged right and back; every frame of the animation, as
// decoded, is the frame the window showed, within lossy encoding's blur.
TEST(Screenshot, recordsAnAnimationAsTheWindowShowedIt)
{
#ifdef HAVE_WEBP_DEMUX
    TempFolder dir("shotE2e");
    const std::string animation = dir / "corvik.webp";
    const std::string frames = dir / "frames";
    fs::create_directory(frames);
    kit::Finished run =
        shot({"corvik", "--record", animation, "--seconds", "2", "--drag", "5:50:309,10:560,10",
              "--drag", "52:100:560,10:60,10", "--keep-frames", frames});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + animation + " (corvik, 100 frames of 20 ms)\n"),
              std::string::npos)
        << run.output;

    const std::string bytes = kit::readFile(animation);
    WebPData data {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    ASSERT_NE(decoder, nullptr) << "not a WebP animation";
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder.get(), &info));
    EXPECT_EQ(info.canvas_width, static_cast<uint32_t>(plomat::expectedProgram("corvik").width));
    EXPECT_EQ(info.canvas_height, static_cast<uint32_t>(plomat::expectedProgram("corvik").height));
    EXPECT_EQ(info.loop_count, 0u) << "it loops for ever";
    ASSERT_EQ(info.frame_count, 100u) << "every frame on its own";

    // The worst frame of each measure, so that a fault is told once.
    FrameDifference worstPixels, worstSquare;
    int worstPixelsFrame = 0, worstSquareFrame = 0;
    for (int frame = 1; WebPAnimDecoderHasMoreFrames(decoder.get()); frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp));
        ASSERT_EQ(timestamp, frame * 20) << "it ends after " << frame << " x 20 ms";
        char name[32];
        snprintf(name, sizeof name, "/frame%06d.png", frame);
        const Image shown = readPng(frames + name);
        ASSERT_EQ(shown.width, int(info.canvas_width));
        ASSERT_EQ(shown.height, int(info.canvas_height));
        const FrameDifference apart = difference(pixels, shown);
        if (apart.pixels > worstPixels.pixels) {
            worstPixels = apart;
            worstPixelsFrame = frame;
        }
        if (apart.worstSquare > worstSquare.worstSquare) {
            worstSquare = apart;
            worstSquareFrame = frame;
        }
    }
    EXPECT_LE(worstPixels.pixels, pixelBound) << "in frame " << worstPixelsFrame;
    EXPECT_LE(worstSquare.worstSquare, squareBound)
        << "in frame " << worstSquareFrame << ", the square at " << worstSquare.squareX << ","
        << worstSquare.squareY;

    // The light has moved: the first and the last frame are not alike.
    const Image first = readPng(frames + "/frame000001.png");
    const Image last = readPng(frames + "/frame000100.png");
    ASSERT_EQ(first.width, last.width);
    size_t differing = 0;
    for (size_t i = 0; i < first.rgb.size(); i += 3)
        differing += std::abs(first.rgb[i] - last.rgb[i]) +
                std::abs(first.rgb[i + 1] - last.rgb[i + 1]) +
                std::abs(first.rgb[i + 2] - last.rgb[i + 2]) >
            24;
    EXPECT_GT(differing, first.rgb.size() / 3 / 100)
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
        BadCommand {"noProgram", {}, 2, "USAGE"},
        BadCommand {"noPicture", {"halvex"}, 2, "shot: either --picture or --record is needed"},
        BadCommand {
            "bothOutputs",
            {"halvex", "--picture", "DIR/x.png", "--record", "DIR/x.webp", "--seconds", "1"},
            2,
            "shot: either --picture or --record, not both\n"},
        BadCommand {"unknownProgram",
                    {"glxgears", "--picture", "DIR/x.png"},
                    2,
                    "shot: no program \"glxgears\" in the catalogue: halvex corvik"},
        BadCommand {"unknownOption",
                    {"halvex", "--picture", "DIR/x.png", "--size", "3"},
                    2,
                    "shot: unknown option --size\n"},
        BadCommand {"valueMissing",
                    {"halvex", "--picture", "DIR/x.png", "--frame"},
                    2,
                    "shot: --frame needs a value\n"},
        BadCommand {"frameZero",
                    {"halvex", "--picture", "DIR/x.png", "--frame", "0"},
                    2,
                    "shot: --frame takes a whole number from 1 to 1000000, not \"0\"\n"},
        BadCommand {"givenTwice",
                    {"halvex", "--picture", "DIR/x.png", "--frame", "9", "--frame", "10"},
                    2,
                    "shot: --frame is given twice\n"},
        BadCommand {"notPng",
                    {"halvex", "--picture", "DIR/x.jpg"},
                    2,
                    "shot: the picture's name must end in .png: DIR/x.jpg\n"},
        BadCommand {"notWebp",
                    {"halvex", "--record", "DIR/x.gif", "--seconds", "1"},
                    2,
                    "shot: the animation's name must end in .webp: DIR/x.gif\n"},
        BadCommand {"noFolder",
                    {"halvex", "--picture", "/nonexistent/folder/x.png"},
                    2,
                    "shot: no such folder: /nonexistent/folder\n"},
        // One name for each length: --frame for a picture, --frames or
        // --seconds for an animation.
        BadCommand {"framesOfAPicture",
                    {"halvex", "--picture", "DIR/x.png", "--frames", "30"},
                    2,
                    "shot: --frames goes with --record (a picture takes --frame)\n"},
        BadCommand {"frameOfAnAnimation",
                    {"halvex", "--record", "DIR/x.webp", "--frame", "30"},
                    2,
                    "shot: --frame goes with --picture"},
        BadCommand {"twoLengths",
                    {"halvex", "--record", "DIR/x.webp", "--frames", "9", "--seconds", "1"},
                    2,
                    "shot: --record takes either --frames or --seconds\n"},
        BadCommand {"noLength",
                    {"halvex", "--record", "DIR/x.webp"},
                    2,
                    "shot: --record takes either --frames or --seconds\n"},
        // Frame 2 comes before any key can be in.
        BadCommand {
            "keysTooLate",
            {"halvex", "--picture", "DIR/late.png", "--frame", "2", "--keys", "P"},
            2,
            "shot: keys typed at frame 1 are in only from frame 3: ask for --frame 3 or later\n"},
        BadCommand {
            "dragAfterTheEnd",
            {"halvex", "--picture", "DIR/x.png", "--frame", "10", "--drag", "5:20:9,9:99,9"},
            2,
            "shot: a drag ends after the last frame, 10\n"}),
    [](const testing::TestParamInfo<BadCommand>& info) { return std::string(info.param.name); });

}  // namespace

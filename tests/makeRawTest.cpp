// Tests of makeraw: the built program is run on small pictures that each test
// writes into a private directory, and the raw file it leaves is read back.

#include "kit/files.h"
#include "kit/process.h"
#include "pictureFiles.h"
#include "plomatCatalogue.h"
#include "rawPicture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using kit::readFile;
using kit::writeFile;

namespace {

// The size of every raw file, stated here rather than taken from rawPicture.h
// (rawWidth, rawHeight): the demos read exactly this many bytes.
const size_t rawSize = 1572864;  // 1024 x 512 pixels of 3 bytes

using Colour = std::array<int, 3>;

const Colour red = {255, 0, 0};
const Colour green = {0, 255, 0};
const Colour blue = {0, 0, 255};
const Colour white = {255, 255, 255};
const Colour black = {0, 0, 0};

struct Outcome {
    int status;  // exit status, or -1 if the program did not exit normally
    std::string out;
    std::string err;
};

// The pixel that begins at byte 3 x (1024 x row + column) of a raw file.
Colour rawPixel(const std::string& raw, int row, int column)
{
    size_t at = 3 * (static_cast<size_t>(rawWidth) * row + column);
    return {static_cast<unsigned char>(raw[at]), static_cast<unsigned char>(raw[at + 1]),
            static_cast<unsigned char>(raw[at + 2])};
}

void expectColour(const Colour& actual, const Colour& expected, int tolerance)
{
    for (int c = 0; c < 3; c++) {
        EXPECT_NEAR(actual[c], expected[c], tolerance)
            << "channel " << c << " of (" << actual[0] << ", " << actual[1] << ", " << actual[2]
            << ")";
    }
}

// Writes a fixture with stb's encoders; pixels run top row first.
std::string encode(const char* format, int width, int height, int channels,
                   const std::vector<unsigned char>& pixels)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
    };
    std::string name = format;
    if (name == "png") {
        stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(), 0);
    } else if (name == "jpeg") {
        stbi_write_jpg_to_func(append, &bytes, width, height, channels, pixels.data(), 95);
    } else if (name == "bmp") {
        stbi_write_bmp_to_func(append, &bytes, width, height, channels, pixels.data());
    } else if (name == "tga") {
        stbi_write_tga_to_func(append, &bytes, width, height, channels, pixels.data());
    }
    return bytes;
}

// Four distinct corners: red top-left, green top-right, blue bottom-left,
// white bottom-right.
std::string fourColourPng()
{
    return encode("png", 2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
}

// A picture of noise, which compresses badly, so a cut goes through its data.
std::string noisePicture(const char* format)
{
    std::vector<unsigned char> pixels(64 * 64 * 3);
    unsigned seed = 12345;
    for (unsigned char& byte : pixels) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    return encode(format, 64, 64, 3, pixels);
}

// The smallest usual GIF: one white pixel.
const std::string tinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          35);

// A run of makeraw takes well under a second; this is a hung one.
const int makerawMs = 30000;

// What makeraw holds to whatever the file: it ends within 10 s, and within
// an address space of 1 GB, so its resident memory stays below that too.
const int boundMs = 10000;
const int boundKiB = 1 << 20;

// AddressSanitizer reserves terabytes of address space for its own books:
// a build with it cannot run under the bound on address space, only under
// the bound on time.
#if defined(__SANITIZE_ADDRESS__)
const bool addressSpaceBounded = false;
#elif defined(__has_feature)
const bool addressSpaceBounded = !__has_feature(address_sanitizer);
#else
const bool addressSpaceBounded = true;
#endif

class MakeRawTest : public testing::Test {
protected:
    std::unique_ptr<kit::TempFolder> root;  // holds `work`
    fs::path work;  // the program's current directory, holding only fixtures and results

    void SetUp() override
    {
        root = std::make_unique<kit::TempFolder>("makeRawTest");
        work = *root / "work";
        fs::create_directory(work);
    }

    void TearDown() override { root.reset(); }

    // Runs makeraw with these arguments in `work`.
    Outcome makeraw(const std::vector<std::string>& arguments)
    {
        kit::Command command;
        command.argv = {plomat::toolPath("makeraw")};
        command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
        command.folder = work.string();
        command.output = kit::Output::split;
        kit::Finished run = kit::run(command, makerawMs);
        EXPECT_FALSE(run.timedOut) << "makeraw did not end within " << makerawMs << " ms";
        return {run.status, run.output, run.errors};
    }

    // Runs makeraw within the bounds of time and (setrlimit RLIMIT_AS, by the
    // shell's ulimit -v, before it becomes makeraw) address space; with
    // pipedFrom, the file comes on its standard input through a pipe.
    Outcome boundedMakeraw(const std::vector<std::string>& arguments,
                           const std::string& pipedFrom = "")
    {
        std::string script = "exec \"$0\" \"$@\"";
        if (!pipedFrom.empty()) {
            script = "cat '" + pipedFrom + "' | " + script;
        }
        if (addressSpaceBounded) {
            script = "ulimit -v " + std::to_string(boundKiB) + " && " + script;
        }
        kit::Command command;
        command.argv = {"/bin/sh", "-c", script, plomat::toolPath("makeraw")};
        command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
        command.folder = work.string();
        command.output = kit::Output::split;
        kit::Finished run = kit::run(command, boundMs);
        EXPECT_FALSE(run.timedOut) << "makeraw did not end within " << boundMs << " ms";
        EXPECT_EQ(run.signal, 0) << "makeraw ended by signal " << run.signal;
        return {run.status, run.output, run.errors};
    }

    // Runs makeraw on each file in a fresh `work` holding an older earth.raw,
    // and holds its answer to the one the table gives.
    void expectAnswers(const std::vector<pictures::HostileFile>& files)
    {
        for (const pictures::HostileFile& file : files) {
            SCOPED_TRACE(file.name);
            fs::remove_all(work);
            fs::create_directory(work);
            writeFile(work / file.name, file.bytes);
            writeFile(work / "earth.raw", "an older picture");
            Outcome result = boundedMakeraw({file.name});
            EXPECT_EQ(result.status, file.status) << result.err;
            EXPECT_EQ(result.out, "");
            std::vector<std::string> listing = {"earth.raw", file.name};
            std::sort(listing.begin(), listing.end());
            EXPECT_EQ(workListing(), listing);
            if (file.status == 0) {
                EXPECT_EQ(result.err, "");
                std::string raw = readFile(work / "earth.raw");
                ASSERT_EQ(raw.size(), rawSize);
                expectColour(rawPixel(raw, rawHeight / 2, rawWidth / 2), file.middle, 2);
            } else {
                std::string start = "makeraw: " + file.name + ": " + file.reason;
                EXPECT_EQ(result.err.substr(0, start.size()), start) << result.err;
                EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
                EXPECT_TRUE(readFile(work / "earth.raw") == "an older picture");
            }
        }
    }

    // Converts each file, within the bounds when `bounded`, and holds its raw
    // image to the colours the table gives.
    void expectConversions(const std::vector<pictures::OrdinaryFile>& files, bool bounded)
    {
        for (const pictures::OrdinaryFile& file : files) {
            SCOPED_TRACE(file.name);
            writeFile(work / file.name, file.bytes);
            Outcome result = bounded ? boundedMakeraw({file.name}) : makeraw({file.name});
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            std::string raw = readFile(work / "earth.raw");
            ASSERT_EQ(raw.size(), rawSize);
            expectColour(rawPixel(raw, 383, 256), file.topLeft, file.tolerance);
            expectColour(rawPixel(raw, 128, 767), file.bottomRight, file.tolerance);
            fs::remove(work / file.name);
        }
    }

    std::vector<std::string> workListing()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MakeRawTest, CommandLine)
{
    const std::string usage = "usage: makeraw INPUT [OUTPUT]\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outStart;  // what stdout begins with
        std::string err;       // all of stderr
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"photo.png", "--help"}, 0, usage, ""},
        {{}, 2, "", usage},
        {{"a.png", "b.raw", "c.raw"}, 2, "", usage},
        {{"--size", "a.png"}, 2, "", "makeraw: unknown option: --size\n" + usage},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += " " + argument;
        }
        SCOPED_TRACE("makeraw" + line);
        Outcome result = makeraw(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
        if (c.outStart.empty()) {
            EXPECT_EQ(result.out, "");
        }
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(workListing().empty());
    }
}

TEST_F(MakeRawTest, CornersLandBottomRowFirst)
{
    writeFile(work / "corners.png", fourColourPng());
    Outcome result = makeraw({"corners.png", "out.raw"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(workListing(), (std::vector<std::string> {"corners.png", "out.raw"}));

    std::string raw = readFile(work / "out.raw");
    ASSERT_EQ(raw.size(), rawSize);
    struct Case {
        const char* where;
        int row;  // row in the file: 0 is the picture's bottom
        int column;
        Colour colour;
    } cases[] = {
        {"top-left corner", rawHeight - 1, 0, red},
        {"top-right corner", rawHeight - 1, rawWidth - 1, green},
        {"bottom-left corner", 0, 0, blue},
        {"bottom-right corner", 0, rawWidth - 1, white},
        {"middle of the top-left quarter", 383, 256, red},
        {"middle of the top-right quarter", 383, 767, green},
        {"middle of the bottom-left quarter", 128, 256, blue},
        {"middle of the bottom-right quarter", 128, 767, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Linear-light filtering lifts a dark channel a few steps near an edge.
        expectColour(rawPixel(raw, c.row, c.column), c.colour, 8);
    }
}

// A picture already 1024 x 512 is not filtered at all, only turned bottom up.
TEST_F(MakeRawTest, PictureOfTheRightSizeIsOnlyFlipped)
{
    std::vector<unsigned char> pixels(rawSize);
    for (int y = 0; y < rawHeight; y++) {
        for (int x = 0; x < rawWidth; x++) {
            unsigned char* pixel = &pixels[3 * (static_cast<size_t>(rawWidth) * y + x)];
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(y);
            pixel[2] = static_cast<unsigned char>((x * 7 + y * 13) ^ (x >> 8));
        }
    }
    writeFile(work / "exact.png", encode("png", rawWidth, rawHeight, 3, pixels));
    Outcome result = makeraw({"exact.png"});
    ASSERT_EQ(result.status, 0) << result.err;

    std::string raw = readFile(work / "earth.raw");
    ASSERT_EQ(raw.size(), rawSize);
    size_t rowBytes = 3 * rawWidth;
    int wrongRows = 0;
    for (int row = 0; row < rawHeight; row++) {
        const char* expected =
            reinterpret_cast<const char*>(&pixels[rowBytes * (rawHeight - 1 - row)]);
        if (raw.compare(rowBytes * row, rowBytes, expected, rowBytes) != 0) {
            wrongRows++;
        }
    }
    EXPECT_EQ(wrongRows, 0);
}

TEST_F(MakeRawTest, DefaultOutputIsEarthRawWithAPlainFileMode)
{
    writeFile(work / "corners.png", fourColourPng());
    writeFile(work / "earth.raw", "an older picture");
    Outcome result = makeraw({"corners.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(workListing(), (std::vector<std::string> {"corners.png", "earth.raw"}));
    EXPECT_EQ(fs::file_size(work / "earth.raw"), rawSize);

    mode_t mask = umask(0);
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat((work / "earth.raw").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(MakeRawTest, JpegTopHalfStaysOnTop)
{
    const int width = 64, height = 32;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const Colour& colour = y < height / 2 ? red : blue;
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    }
    writeFile(work / "halves.jpg", encode("jpeg", width, height, 3, pixels));
    Outcome result = makeraw({"halves.jpg"});
    ASSERT_EQ(result.status, 0) << result.err;

    std::string raw = readFile(work / "earth.raw");
    ASSERT_EQ(raw.size(), rawSize);
    expectColour(rawPixel(raw, rawHeight - 10, rawWidth / 2), red, 40);
    expectColour(rawPixel(raw, 10, rawWidth / 2), blue, 40);
}

// Every channel layout a PNG can hold ends up as red, green and blue, with
// transparent pixels laid on black. Each picture is two pixels wide.
TEST_F(MakeRawTest, ChannelLayoutsBecomeRgbOnBlack)
{
    struct Case {
        const char* layout;
        int channels;
        std::vector<unsigned char> pixels;
        Colour left, right;
    } cases[] = {
        {"grey", 1, {200, 60}, {200, 200, 200}, {60, 60, 60}},
        {"grey and alpha", 2, {200, 255, 200, 0}, {200, 200, 200}, black},
        {"RGB", 3, {10, 120, 230, 250, 5, 100}, {10, 120, 230}, {250, 5, 100}},
        {"RGBA, opaque and clear", 4, {0, 255, 0, 255, 255, 255, 255, 0}, green, black},
        {"RGBA, half clear", 4, {255, 255, 255, 255, 200, 100, 0, 128}, white, {100, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        writeFile(work / "layout.png", encode("png", 2, 1, c.channels, c.pixels));
        Outcome result = makeraw({"layout.png"});
        ASSERT_EQ(result.status, 0) << result.err;
        std::string raw = readFile(work / "earth.raw");
        ASSERT_EQ(raw.size(), rawSize);
        expectColour(rawPixel(raw, rawHeight / 2, rawWidth / 4), c.left, 2);
        expectColour(rawPixel(raw, rawHeight / 2, 3 * rawWidth / 4), c.right, 2);
    }
}

// A bad input gives one message naming the file and the reason, status 1,
// and leaves the directory as it was, whether or not an output existed.
TEST_F(MakeRawTest, BadInputWritesNothing)
{
    std::string truncatedPng = noisePicture("png");
    truncatedPng.resize(truncatedPng.size() / 2);
    std::string truncatedJpeg = noisePicture("jpeg");
    truncatedJpeg.resize(truncatedJpeg.size() / 2);
    std::string bmp = encode("bmp", 2, 2, 3, std::vector<unsigned char>(12, 90));
    std::string tga = encode("tga", 2, 2, 3, std::vector<unsigned char>(12, 90));
    // stb itself reads these, so rejecting them is makeraw's own decision.
    for (const std::string* readable : std::vector<const std::string*> {&bmp, &tga, &tinyGif}) {
        int width, height, channels;
        ASSERT_EQ(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(readable->data()),
                                        static_cast<int>(readable->size()), &width, &height,
                                        &channels),
                  1);
    }
    struct Case {
        const char* name;
        bool exists;
        std::string bytes;
        std::string reason;  // how the message goes on after the name
    } cases[] = {
        {"missing.png", false, "", "No such file or directory"},
        {"notes.png", true, "a picture of the earth\n", "not a PNG or JPEG file"},
        {"empty.jpg", true, "", "not a PNG or JPEG file"},
        {"picture.gif", true, tinyGif, "not a PNG or JPEG file"},
        {"picture.bmp", true, bmp, "not a PNG or JPEG file"},
        {"picture.tga", true, tga, "not a PNG or JPEG file"},
        {"truncated.png", true, truncatedPng, "cannot decode PNG: "},
        {"truncated.jpg", true, truncatedJpeg, "cannot decode JPEG: "},
        {"signature.png", true, "\x89PNG\r\n\x1a\nno chunks here", "cannot decode PNG: "},
        {"signature.jpg", true, "\xff\xd8\xff\xe0 no segments", "cannot decode JPEG: "},
    };
    for (bool outputExists : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (outputExists ? ", earth.raw exists" : ""));
            fs::remove_all(work);
            fs::create_directory(work);
            if (c.exists) {
                writeFile(work / c.name, c.bytes);
            }
            if (outputExists) {
                writeFile(work / "earth.raw", "an older picture");
            }
            std::vector<std::string> before = workListing();

            Outcome result = makeraw({c.name});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            std::string start = "makeraw: " + std::string(c.name) + ": " + c.reason;
            EXPECT_EQ(result.err.substr(0, start.size()), start) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_EQ(workListing(), before);
            if (outputExists) {
                EXPECT_TRUE(readFile(work / "earth.raw") == "an older picture");
            }
        }
    }
}

// PNG and JPEG of every ordinary kind: palette, grey, 16-bit, interlaced,
// transparent, progressive, CMYK, larger than the raw image.
TEST_F(MakeRawTest, OrdinaryKindsConvert)
{
    expectConversions(pictures::ordinaryFiles(), false);
}

// The largest pictures of the costly kinds convert within the bounds.
TEST_F(MakeRawTest, LargestPicturesConvertWithinBounds)
{
    if (!addressSpaceBounded) {
        GTEST_SKIP() << "the sanitized build takes longer than the bound on time for these";
    }
    expectConversions(pictures::largestFiles(), true);
}

// Damaged files, of the kinds that crash or mislead decoders: each is
// answered with a message, status 1 and nothing written, or converted.
TEST_F(MakeRawTest, DamagedFilesAreAnswered)
{
    expectAnswers(pictures::damagedFiles());
}

// Files that declare far more than they hold are refused, or end at the end
// of their data, within the bounds of time and memory.
TEST_F(MakeRawTest, BombsStayWithinBounds)
{
    expectAnswers(pictures::bombFiles());
}

// A file over the bound is refused unread, and one that comes through a pipe
// once that much has come. The file is a PNG signature and then a gigabyte
// of zeros (a sparse file, which takes no room on the disk).
TEST_F(MakeRawTest, FileOverTheBoundIsRefused)
{
    writeFile(work / "huge.png", "\x89PNG\r\n\x1a\n");
    fs::resize_file(work / "huge.png", std::uintmax_t(1) << 30);
    struct Case {
        std::string input;
        std::string reason;
    } cases[] = {
        {"huge.png", "file too large: 1073741824 bytes, the most is 134217728 bytes"},
        {"/dev/stdin", "file too large: the most is 134217728 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Outcome result = c.input == "huge.png" ? boundedMakeraw({c.input})
                                               : boundedMakeraw({c.input}, "huge.png");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "makeraw: " + c.input + ": " + c.reason + "\n");
        EXPECT_EQ(workListing(), std::vector<std::string> {"huge.png"});
    }
}

// The step from decoded pixels to the raw image, which a browser page
// shares, called directly: the sizes it takes, and what it makes of them.
TEST(MakeRawPicture, TakesBoundedPicturesOfThreeOrFourChannels)
{
    struct Case {
        long long width, height;
        bool fits;
    } cases[] = {
        {1, 1, true},          {32768, 2048, true},  // the longest side, at the most pixels
        {8192, 8192, true},                          // the most pixels
        {32769, 1, false},                           // one past the longest side
        {1, 32769, false},     {8192, 8193, false},  // one row past the most pixels
        {0, 1, false},         {1, 0, false},
        {65536, 65536, false},  // 2^32 pixels: no overflow to a small count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureFits(c.width, c.height), c.fits) << c.width << " x " << c.height;
    }

    const unsigned char halfClearRed[] = {255, 0, 0, 128};
    std::vector<unsigned char> raw = rawImageFromPixels(halfClearRed, 1, 1, 4);
    ASSERT_EQ(raw.size(), rawSize);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), 128), rawWidth * rawHeight);  // red on black
    EXPECT_EQ(std::count(raw.begin(), raw.end(), 0), 2 * rawWidth * rawHeight);

    const unsigned char greyAndAlpha[] = {200, 255};
    EXPECT_TRUE(rawImageFromPixels(greyAndAlpha, 1, 1, 2).empty());
    EXPECT_TRUE(rawImageFromPixels(halfClearRed, 0, 1, 4).empty());
}

// What a page checks before it decodes: the bounds read from the file's
// first bytes, with makeraw's messages, the size as shown (turned).
TEST(MakeRawPicture, RefusesFromTheHeadersAlone)
{
    const std::string most = ", the most is 32768 pixels a side and 67108864 pixels in all";
    const std::string tiny = pictures::pngFile(1, 1, 8, pictures::rgb, std::string(4, '\0'));
    auto pngOf = [&](uint32_t width, uint32_t height) {
        return tiny.substr(0, 8) +
            pictures::pngChunk("IHDR", pictures::ihdrData(width, height, 8, pictures::rgb)) +
            tiny.substr(8 + 25);
    };
    const std::string jpeg = pictures::jpegFile(8, 8, pictures::JpegKind(), {255, 0, 0}, {255, 0, 0});
    pictures::JpegKind arithmeticKind;
    arithmeticKind.arithmetic = true;
    const std::string arithmetic = pictures::jpegFile(8, 8, arithmeticKind, {9, 9, 9}, {9, 9, 9});
    const long long mostBytes = 134217728;
    struct Case {
        const char* what;
        std::string bytes;
        long long fileSize;  // -1: the bytes' own
        std::string refusal;
    } cases[] = {
        {"PNG of 16384 x 16384", pngOf(16384, 16384), -1,
         "picture too large: 16384 × 16384" + most},
        {"PNG of 16384 x 4096, the most pixels", pngOf(16384, 4096), -1, ""},
        {"PNG of 16384 x 4097", pngOf(16384, 4097), -1, "picture too large: 16384 × 4097" + most},
        {"PNG of 32769 x 1", pngOf(32769, 1), -1, "picture too large: 32769 × 1" + most},
        {"PNG cut inside IHDR", pngOf(16384, 16384).substr(0, 20), -1, ""},
        {"JPEG of 8 x 8", jpeg, -1, ""},
        {"JPEG of 40000 x 100", pictures::withJpegSize(jpeg, 40000, 100), -1,
         "picture too large: 40000 × 100" + most},
        {"JPEG of 40000 x 100 shown a quarter turned",
         pictures::withExif(pictures::withJpegSize(jpeg, 40000, 100), 6, true), -1,
         "picture too large: 100 × 40000" + most},
        {"JPEG of 16384 x 8192 as its headers alone",
         pictures::withJpegSize(jpeg, 16384, 8192).substr(0, pictures::jpegMarker(jpeg, 0xda)), -1,
         "picture too large: 16384 × 8192" + most},
        {"arithmetic-coded JPEG", arithmetic, -1,
         "an arithmetic-coded JPEG, which makeraw does not read: "
         "jpegtran FILE > NEW.jpg rewrites it as an ordinary JPEG without loss"},
        {"file of the most bytes", jpeg, mostBytes, ""},
        {"file of a byte more", jpeg, mostBytes + 1,
         "file too large: 134217729 bytes, the most is 134217728 bytes"},
        {"GIF", tinyGif, -1, "not a PNG or JPEG file"},
        {"a PNG's first 4 bytes", tiny.substr(0, 4), -1, ""},
        {"nothing yet", "", 200000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long long fileSize = c.fileSize >= 0 ? c.fileSize : static_cast<long long>(c.bytes.size());
        EXPECT_EQ(pictureRefusal(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                 c.bytes.size(), fileSize),
                  c.refusal);
    }
}

TEST_F(MakeRawTest, DirectoryAsInput)
{
    fs::create_directory(work / "pictures");
    Outcome result = makeraw({"pictures"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "makeraw: pictures: Is a directory\n");
    EXPECT_EQ(workListing(), std::vector<std::string> {"pictures"});
}

// An output that cannot be made is reported under its own name and leaves no
// temporary file behind.
TEST_F(MakeRawTest, OutputThatCannotBeWritten)
{
    struct Case {
        const char* output;
        std::string reason;
    } cases[] = {
        {"no/such/folder/earth.raw", "cannot create a file beside it: No such file or directory"},
        {"folder", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        writeFile(work / "corners.png", fourColourPng());
        fs::create_directory(work / "folder");
        Outcome result = makeraw({"corners.png", c.output});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "makeraw: " + std::string(c.output) + ": " + c.reason + "\n");
        EXPECT_EQ(workListing(), (std::vector<std::string> {"corners.png", "folder"}));
        EXPECT_TRUE(fs::is_empty(work / "folder"));
    }
}

// An output that is the input, by its own name or through a link, is
// refused before anything is read or written: the picture stays as it was.
TEST_F(MakeRawTest, OutputThatIsTheInputIsRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string output;  // as the message names it
    } cases[] = {
        {{"photo.png", "photo.png"}, "photo.png"},
        {{"photo.png", "./photo.png"}, "./photo.png"},
        {{"photo.png", "hard-link.png"}, "hard-link.png"},
        {{"photo.png", "symbolic-link.png"}, "symbolic-link.png"},
        {{"symbolic-link.png", "photo.png"}, "photo.png"},
        {{"earth.raw"}, "earth.raw"},  // a picture named as the default output
    };
    const std::string photo = fourColourPng();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.output);
        fs::remove_all(work);
        fs::create_directory(work);
        writeFile(work / "photo.png", photo);
        writeFile(work / "earth.raw", photo);
        fs::create_hard_link(work / "photo.png", work / "hard-link.png");
        fs::create_symlink("photo.png", work / "symbolic-link.png");
        std::vector<std::string> before = workListing();

        Outcome result = makeraw(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "makeraw: " + c.output + ": is the input file: name another OUTPUT\n");
        EXPECT_EQ(workListing(), before);
        EXPECT_TRUE(readFile(work / "photo.png") == photo);
        EXPECT_TRUE(readFile(work / "earth.raw") == photo);
        EXPECT_TRUE(fs::is_symlink(work / "symbolic-link.png"));
    }
}

// A picture of four quarters (red top-left, green top-right, blue
// bottom-left, white bottom-right), 64 x 32 as stored.
std::vector<unsigned char> quarters()
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 64; x++) {
            const Colour& colour = y < 16 ? (x < 32 ? red : green) : (x < 32 ? blue : white);
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    }
    return pixels;
}

// The EXIF orientation turns the picture upright, in a JPEG (either byte
// order) and in a PNG's eXIf chunk; a value outside 1 to 8 is no turn. And the
// page's way gives the same: the orientation cleared from the file, the file
// decoded as stored (here by stb, there by the browser), then turned by the
// shared step.
TEST_F(MakeRawTest, ExifOrientationTurnsThePictureUpright)
{
    // Where the stored quarters are shown, from what each value says: where
    // the stored top row and left column go.
    struct Case {
        int orientation;
        const char* meaning;
        Colour topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {1, "as stored", red, green, blue, white},
        {2, "top row at the top, left column on the right", green, red, white, blue},
        {3, "top row at the bottom, left column on the right", white, blue, green, red},
        {4, "top row at the bottom, left column on the left", blue, white, red, green},
        {5, "top row on the left, left column at the top", red, blue, green, white},
        {6, "top row on the right, left column at the top", blue, red, white, green},
        {7, "top row on the right, left column at the bottom", white, green, blue, red},
        {8, "top row on the left, left column at the bottom", green, white, red, blue},
        {0, "no such value", red, green, blue, white},
        {9, "no such value", red, green, blue, white},
    };
    const std::vector<unsigned char> stored = quarters();
    const std::string jpeg = encode("jpeg", 64, 32, 3, stored);
    const std::string png = encode("png", 64, 32, 3, stored);
    const std::string pngSignatureAndIhdr = png.substr(0, 8 + 12 + 13);
    struct File {
        const char* kind;
        std::function<std::string(int)> make;
        int tolerance;
    } files[] = {
        {"JPEG, Intel's order", [&](int o) { return pictures::withExif(jpeg, o, true); }, 40},
        {"JPEG, Motorola's order", [&](int o) { return pictures::withExif(jpeg, o, false); }, 40},
        {"PNG", [&](int o) {
             return pngSignatureAndIhdr + pictures::pngChunk("eXIf", pictures::exifData(o, false)) +
                 png.substr(pngSignatureAndIhdr.size());
         }, 8},
    };
    for (const File& file : files) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file.kind) + ", orientation " + std::to_string(c.orientation) +
                         ": " + c.meaning);
            std::string bytes = file.make(c.orientation);
            writeFile(work / "photo", bytes);
            Outcome result = makeraw({"photo"});
            ASSERT_EQ(result.status, 0) << result.err;
            std::string raw = readFile(work / "earth.raw");
            ASSERT_EQ(raw.size(), rawSize);

            std::string cleared = bytes;
            int told = clearOrientation(reinterpret_cast<unsigned char*>(&cleared[0]), cleared.size());
            EXPECT_EQ(told, c.orientation >= 1 && c.orientation <= 8 ? c.orientation : 1);
            EXPECT_TRUE(cleared == file.make(1)) << "the orientation is not cleared to 1 alone";
            int width, height, channels;
            std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
                stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(cleared.data()),
                                      static_cast<int>(cleared.size()), &width, &height, &channels,
                                      4),
                stbi_image_free);
            ASSERT_TRUE(rgba != nullptr);
            std::vector<unsigned char> pageRaw = rawImageFromPixels(rgba.get(), width, height, 4, told);
            ASSERT_EQ(pageRaw.size(), rawSize);
            std::string page(pageRaw.begin(), pageRaw.end());

            struct Quarter {
                const char* where;
                int row, column;  // in the raw file, bottom row first
                Colour colour;
            } quarters[] = {
                {"top-left", 383, 256, c.topLeft},
                {"top-right", 383, 767, c.topRight},
                {"bottom-left", 128, 256, c.bottomLeft},
                {"bottom-right", 128, 767, c.bottomRight},
            };
            for (const Quarter& q : quarters) {
                SCOPED_TRACE(q.where);
                expectColour(rawPixel(raw, q.row, q.column), q.colour, file.tolerance);
                expectColour(rawPixel(page, q.row, q.column), q.colour, file.tolerance);
            }
        }
    }
}

}  // namespace

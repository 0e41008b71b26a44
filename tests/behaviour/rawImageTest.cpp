// The image loader that tremlin, fandor and pivmar share, tested once: it
// reads earth.raw from the current directory into rawImage.
#include "support.h"
#include "texture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace behaviour;

namespace {

const long imageBytes = 1024 * 512 * 3;

// A recognisable byte for every offset of an image file, never aligned with
// rows or pixels.
unsigned char patternByte(long offset)
{
    return static_cast<unsigned char>((offset * 31 + 7) % 251);
}

void writeFile(const std::string& path, long size)
{
    std::ofstream file(path, std::ios::binary);
    for (long offset = 0; offset < size; ++offset)
        file.put(static_cast<char>(patternByte(offset)));
}

// Each test runs in a fresh folder, earth.raw written as the test needs it.
class RawImage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ready());
        ASSERT_EQ(std::remove("earth.raw"), 0);
    }

    PictureFolder folder;
};

using RawImageDeathTest = RawImage;

enum class ImageFile { file, directory };

struct LoadCase {
    const char* name;
    ImageFile kind;
    long size;  // of the file, in bytes
};

const LoadCase loadCases[] = {
    {"empty", ImageFile::file, 0},
    {"one pixel and a bit", ImageFile::file, 5},
    {"short by half", ImageFile::file, imageBytes / 2 + 1001},
    {"exact", ImageFile::file, imageBytes},
    {"long", ImageFile::file, imageBytes + 4096},
    {"a directory", ImageFile::directory, 0},
};

// Whatever the file holds up to the picture's size is the picture; the rest
// stays black; nothing is printed.
TEST_F(RawImage, TakesWhatTheFileHoldsAndLeavesTheRestBlack)
{
    for (const LoadCase& c : loadCases) {
        SCOPED_TRACE(c.name);
        std::memset(rawImage, 0, sizeof rawImage);
        std::filesystem::remove_all("earth.raw");
        if (c.kind == ImageFile::directory)
            ASSERT_EQ(mkdir("earth.raw", 0755), 0);
        else
            writeFile("earth.raw", c.size);

        EXPECT_EQ(printedBy([] { readRawImage(); }), "");

        const unsigned char* bytes = &rawImage[0][0][0];
        const long filled = c.kind == ImageFile::file ? std::min<long>(c.size, imageBytes) : 0;
        long wrong = 0, firstWrong = -1;
        for (long offset = 0; offset < imageBytes; ++offset) {
            const unsigned char want = offset < filled ? patternByte(offset) : 0;
            if (bytes[offset] != want && wrong++ == 0)
                firstWrong = offset;
        }
        EXPECT_EQ(wrong, 0) << "first wrong byte at offset " << firstWrong;
    }
}

TEST_F(RawImageDeathTest, EndsWithStatusOneWithoutTheFile)
{
    expectMissingPictureEnds(readRawImage);
}

// `text` as an extended regular expression that matches it alone.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::strchr(".[]()*+?{}|^$\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Standard output gets the message alone, as ever; standard error then says
// which folder was searched and the two ways to a picture there.
TEST_F(RawImageDeathTest, SaysOnStandardErrorWhereItLookedAndWhatToDo)
{
    ASSERT_EQ(mkdir("lesson one", 0755), 0);
    ASSERT_EQ(chdir("lesson one"), 0);
    const std::string searched = std::filesystem::current_path().string();
    fflush(stdout);
    EXPECT_EXIT(
        {
            if (std::freopen("standard output", "w", stdout) == NULL)
                std::abort();
            readRawImage();
        },
        testing::ExitedWithCode(1),
        "^The program looks for earth\\.raw in the folder it was started in: " +
            literally(searched) +
            "\n"
            "To run it, start it in the folder that holds earth\\.raw, or make one there\n"
            "from a picture of your own with makeraw \\(makeraw PICTURE earth\\.raw\\)\\.\n$");
    EXPECT_EQ(kit::readFile("standard output"), "Unable to open file: earth.raw\n");
}

// Only the current directory counts: a picture one level up is not found.
TEST_F(RawImageDeathTest, LooksOnlyInTheCurrentDirectory)
{
    writeFile("earth.raw", 3);
    ASSERT_EQ(mkdir("below", 0755), 0);
    ASSERT_EQ(chdir("below"), 0);
    expectMissingPictureEnds(readRawImage);
}

TEST_F(RawImageDeathTest, TreatsAFileItMayNotReadAsMissing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "run as root, which reads a file of mode 000 anyway";
    writeFile("earth.raw", 300);
    ASSERT_EQ(chmod("earth.raw", 0), 0);
    expectMissingPictureEnds(readRawImage);
}

// A FIFO, a device or a socket is no picture: opening or reading one could
// wait for ever (a FIFO without a writer) or never end (a device).
const unsigned loaderSeconds = 5;

void makeFifo()
{
    ASSERT_EQ(mkfifo("earth.raw", 0644), 0);
}
void makeDevice()
{
    ASSERT_EQ(symlink("/dev/zero", "earth.raw"), 0);
}
void makeSocket()
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "earth.raw");
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the socket's name stays in the folder
}

TEST_F(RawImageDeathTest, TreatsAFifoADeviceOrASocketAsMissing)
{
    const struct {
        const char* name;
        void (*make)();
    } kinds[] = {{"a FIFO", makeFifo}, {"a device", makeDevice}, {"a socket", makeSocket}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all("earth.raw");
        kind.make();
        expectMissingPictureEnds([] {
            alarm(loaderSeconds);  // a loader that waits is killed, and fails
            readRawImage();
        });
    }
}

}  // namespace

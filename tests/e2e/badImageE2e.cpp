// tremlin, fandor and pivmar started beside every kind of broken earth.raw,
// on a private X server. Where the file cannot be opened, each must say
// "Unable to open file: earth.raw", then name the folder it looked in, and
// end with status 1, before its help text; otherwise it must run (its
// window drawn, its help printed, the picture's first 1,572,864 bytes on the
// surface, black where the file had none) and end with status 0 on Escape.
// Never a crash, never a hang.
//
// A file with no read permission is no obstacle for root, who reads it
// anyway: run as root, the test expects that, and tries the same file once
// more as the ordinary user "nobody" (through setpriv), for whom it cannot
// be opened.
#include "harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace e2e;

namespace {

using Demo = ExpectedProgram;

const std::vector<Demo> demos = programsOf("texture");

const long pictureBytes = 1024L * 512 * 3;
const long tenMegabytes = 10L * 1024 * 1024;

// The picture's colour, and another one for the bytes past its end, which
// must never show.
const Rgb pictureColour {60, 180, 90};
const Rgb pastTheEnd {255, 255, 0};
const Rgb black {0, 0, 0};

const std::string cannotOpen = "Unable to open file: earth.raw\n";
// What follows it, on standard error: the folder searched.
const std::string lookedIn = "The program looks for earth.raw in the folder it was started in: ";
const char* const helpBanner = "Tamsel Plomat 7";

const char* const setprivPath = "/usr/bin/setpriv";
const char* const nobody = "65534";

// Deadlines, generous: the picture renders in software.
const int startMs = 20000;
const int settleMs = 10000;
const int exitMs = 10000;
// A file that would make the loader wait (a FIFO without a writer) must not:
// the program ends as soon as it has started.
const int atOnceMs = 1000;

void writeBytes(const std::string& path, long size, long pictureSize = pictureBytes)
{
    std::ofstream file(path, std::ios::binary);
    for (long offset = 0; offset < size; ++offset) {
        const Rgb c = offset < pictureSize ? pictureColour : pastTheEnd;
        const int channel[] = {c.r, c.g, c.b};
        file.put(char(channel[offset % 3]));
    }
}

void makeNothing(const std::string&) { }
void makeEmpty(const std::string& path)
{
    writeBytes(path, 0);
}
void makeOneByte(const std::string& path)
{
    writeBytes(path, 1);
}
void makeOneByteShort(const std::string& path)
{
    writeBytes(path, pictureBytes - 1);
}
void makeExact(const std::string& path)
{
    writeBytes(path, pictureBytes);
}
void makeTenMegabytes(const std::string& path)
{
    writeBytes(path, tenMegabytes);
}
void makeUnreadable(const std::string& path)
{
    writeBytes(path, pictureBytes);
    chmod(path.c_str(), 0);
}
void makeDirectory(const std::string& path)
{
    std::filesystem::create_directory(path);
}
void makeDanglingLink(const std::string& path)
{
    std::filesystem::create_symlink("no-such-picture.raw", path);
}
void makeFifo(const std::string& path)
{
    mkfifo(path.c_str(), 0644);
}

enum class Outcome {
    runs,        // the program runs; the surface shows `shows`
    cannotOpen,  // the message and status 1
};

struct Picture {
    const char* name;
    void (*make)(const std::string& path);
    Outcome outcome;
    Rgb shows;                   // at the middle of the window, where the surface is
    bool asOrdinaryUser;         // started as "nobody" instead of as the test's user
    int endsWithinMs = startMs;  // for the cannotOpen outcome
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.name;
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

// Only root reads a file that has no read permission.
const Outcome unreadableOutcome = runningAsRoot() ? Outcome::runs : Outcome::cannotOpen;

const Picture pictures[] = {
    {"Missing", makeNothing, Outcome::cannotOpen, black, false},
    {"Empty", makeEmpty, Outcome::runs, black, false},
    {"OneByte", makeOneByte, Outcome::runs, black, false},
    {"OneByteShort", makeOneByteShort, Outcome::runs, pictureColour, false},
    {"Exact", makeExact, Outcome::runs, pictureColour, false},
    {"TenMegabytes", makeTenMegabytes, Outcome::runs, pictureColour, false},
    {"Unreadable", makeUnreadable, unreadableOutcome, pictureColour, false},
    {"UnreadableForAnOrdinaryUser", makeUnreadable, Outcome::cannotOpen, black, true},
    // A directory opens for reading, but reads as nothing: a black picture.
    {"Directory", makeDirectory, Outcome::runs, black, false},
    {"DanglingLink", makeDanglingLink, Outcome::cannotOpen, black, false},
    {"Fifo", makeFifo, Outcome::cannotOpen, black, false, atOnceMs},
};

class BadImageE2e : public testing::TestWithParam<std::tuple<Demo, Picture>> { };

TEST_P(BadImageE2e, EndsWithTheMessageOrRuns)
{
    const Demo& demo = std::get<0>(GetParam());
    const Picture& picture = std::get<1>(GetParam());
    if (picture.asOrdinaryUser && (!runningAsRoot() || access(setprivPath, X_OK) != 0))
        GTEST_SKIP() << "needs root and setpriv to start the program as another user";

    // A folder of its own, that anybody may enter (the ordinary user too).
    TempFolder folder("badImageE2e");
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0) << std::strerror(errno);
    picture.make(folder / "earth.raw");

    XServer server;
    const std::string path = picture.asOrdinaryUser ? setprivPath : demo.path;
    const std::vector<std::string> args = picture.asOrdinaryUser
        ? std::vector<std::string> {"--reuid=" + std::string(nobody),
                                    "--regid=" + std::string(nobody), "--clear-groups", demo.path}
        : std::vector<std::string> {};
    Program program(server, path, args, folder.path());

    if (picture.outcome == Outcome::cannotOpen) {
        EXPECT_EQ(program.waitForExit(picture.endsWithinMs), 1) << program.output();
        const std::string output = program.output();
        EXPECT_NE(output.find(cannotOpen + lookedIn + folder.path() + "\n"), std::string::npos)
            << output;
        EXPECT_EQ(output.find(helpBanner), std::string::npos) << output;
        EXPECT_EQ(program.terminatingSignal(), 0);
        return;
    }

    // The title is the program's path as it was started.
    const ::Window window = program.waitForWindow(demo.path, startMs);
    ASSERT_NE(window, 0u) << program.output();
    EXPECT_TRUE(program.waitForOutput(helpBanner, settleMs)) << program.output();
    EXPECT_EQ(program.output().find("Unable"), std::string::npos) << program.output();

    // Just beside the middle of the window lies the middle of the surface,
    // whatever the wave does there.
    const Rect frame = server.geometry(window);
    const int x = frame.x + frame.width / 2 + 3, y = frame.y + frame.height / 2 - 3;
    EXPECT_TRUE(waitUntil([&] { return near(server.pixel(x, y), picture.shows, 8); }, settleMs))
        << server.pixel(x, y) << " instead of " << picture.shows;

    server.movePointer(frame.x + frame.width * 3 / 4, frame.y + frame.height * 3 / 4);
    server.type("Escape");
    EXPECT_EQ(program.waitForExit(exitMs), 0) << program.output();
    EXPECT_EQ(server.errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, BadImageE2e,
                         testing::Combine(testing::ValuesIn(demos), testing::ValuesIn(pictures)),
                         programAndCaseName<Picture>);

}  // namespace

// Each program left running under random real input, as a class of students
// would treat it: keys, pointer moves, clicks and drags on the sliders, and
// real resizes of its window down to a few pixels and back, for
// PLOMAT_SOAK_SECONDS (30 by default). Throughout, it must stay alive and
// keep up (every few seconds it must redraw a window grown back from a few
// pixels); its resident memory may grow only a little once it has settled;
// the X server must report no error and the program print none. At the end it
// must still answer a key, and Escape must end it with status 0.
//
// PLOMAT_SOAK_SEED picks the input (the timing of a real run cannot be
// replayed, but its choices can). Each run prints its figures on one line.
#include "../dice.h"
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

struct Demo {
    const char* name;
    const char* path;
    const char* title;     // null: the program's path, as it was started
    const char* folder;    // where it starts: where earth.raw lies, or null
    int band;              // the slider bands along the top and left edges, in pixels
    const char* probeKey;  // a key that prints probeText
    const char* probeText;
    std::vector<const char*> modeKeys;  // every drawing mode, then back to the first
};

void PrintTo(const Demo& demo, std::ostream* out)
{
    *out << demo.name;
}

const std::vector<const char*> lightingModes = {"l", "P", "L",
                                                "p"};      // light off, wireframe, on, filled
const std::vector<const char*> textureModes = {"t", "T"};  // wire frame, texture

const Demo demos[] = {
    {"halvex", HALVEX_PATH, "Plomat 6 Demo", nullptr, 40, "c", "centerX = ", lightingModes},
    {"corvik", CORVIK_PATH, "Plomat 6 Demo", nullptr, 40, "c", "centerX = ", lightingModes},
    {"tremlin", TREMLIN_PATH, nullptr, TEXTURE_DATA_DIR, 20, "f",
     "The \"time delta\" = ", textureModes},
    {"fandor", FANDOR_PATH, nullptr, TEXTURE_DATA_DIR, 20, "f",
     "The \"time delta\" = ", textureModes},
    {"pivmar", PIVMAR_PATH, nullptr, TEXTURE_DATA_DIR, 20, "f",
     "The \"time delta\" = ", textureModes},
};

const char* const secondsVariable = "PLOMAT_SOAK_SECONDS";
const char* const seedVariable = "PLOMAT_SOAK_SEED";
const int defaultSeconds = 30;
const std::uint64_t defaultSeed = 20240607;

// Resident memory, measured every few seconds in the same state: in the last
// third of the run its median may lie this much above the median of the
// middle third, no more.
const long rssGrowthToleranceKb = 1024;

// glibc raises its mmap threshold each time a large block is freed, so after
// the first resizes Mesa's window-sized buffers come from the heap, and the
// holes they leave make the resident size climb with every new window size,
// leak or none (7 to 13 MB in ten minutes). A fixed threshold keeps those
// buffers mapped and returned whole, so the resident size shows what the
// program holds.
const char* const mmapThresholdVariable = "MALLOC_MMAP_THRESHOLD_";
const char* const mmapThreshold = "131072";
// The figures also show what it had in its first seconds.
const int firstSeconds = 10;

// Deadlines, generous: five programs render in software side by side.
const int redrawMs = 20000;
const int answerMs = 10000;
const int exitMs = 10000;

// Before its memory is watched, the program is drawn at this many sizes.
const int settlingSizes = 12;

// Every few seconds the program must show that it keeps up; its memory is
// measured then, at its first size, just redrawn.
const int probeEverySeconds = 3;
// Its output is read this often, long before its terminal fills.
const double readEverySeconds = 0.1;

// What the program may never print.
const char* const complaints[] = {"X Error", "freeglut", "XIO", "tarv:"};

// A window this small is "a few pixels".
const int tinySize = 8;

// Keys typed at random: every printable character, and a few named keys.
// Escape is not among them: it ends the program.
std::vector<std::string> randomKeys()
{
    std::vector<std::string> keys;
    for (char c = ' '; c <= '~'; ++c)
        keys.push_back(std::string(1, c));
    for (const char* name : {"Tab", "Return", "BackSpace", "Delete", "Left", "Up", "F1", "Home"})
        keys.push_back(name);
    return keys;
}

int soakSeconds()
{
    const char* text = std::getenv(secondsVariable);
    return text && *text ? std::atoi(text) : defaultSeconds;
}

std::uint64_t soakSeed()
{
    const char* text = std::getenv(seedVariable);
    return text && *text ? std::strtoull(text, nullptr, 0) : defaultSeed;
}

// The resident size of a process in kB, from /proc; 0 when it is gone.
long residentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

long median(std::vector<long> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string tail(const std::string& text, std::size_t length = 2000)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One program under the soak. Positions are in the main window, from its
// top-left corner; the window never moves (there is no window manager).
class Soak {
public:
    Soak(XServer& server, const Demo& demo, std::uint64_t seed)
        : server_(server), demo_(demo), dice_(seed), title_(demo.title ? demo.title : demo.path),
          program_(server, demo.path, {}, demo.folder ? demo.folder : ""), keys_(randomKeys())
    {
        window_ = program_.waitForWindow(title_, redrawMs);
        if (!window_)
            return;
        const Rect frame = server.geometry(window_);
        left_ = frame.x;
        top_ = frame.y;
        startWidth_ = width_ = frame.width;
        startHeight_ = height_ = frame.height;
        // The window stays on the screen, where its pixels can be read.
        maxWidth_ = DisplayWidth(server.display(), 0) - left_;
        maxHeight_ = DisplayHeight(server.display(), 0) - top_;
    }

    Program& program() { return program_; }
    bool started() const { return window_ != 0; }
    long events() const { return events_; }
    const std::string& trouble() const { return trouble_; }

    // Takes the program through its largest size, every drawing mode and a
    // dozen other sizes, so that what it needs for them is in place before
    // its memory is watched.
    bool settleIn()
    {
        if (!grownAndRedrawn(maxWidth_, maxHeight_))
            return false;
        pointAtScene();
        for (const char* key : demo_.modeKeys)
            type(key);
        for (int i = 0; i < settlingSizes; ++i)
            if (!grownAndRedrawn(dice_.between(1, maxWidth_), dice_.between(1, maxHeight_)))
                return false;
        return grownAndRedrawn(startWidth_, startHeight_);
    }

    // Random input until the time is up; false when the program failed.
    bool storm(int seconds)
    {
        const Clock::time_point start = Clock::now();
        double nextProbe = probeEverySeconds, nextRead = 0;
        while (secondsSince(start) < seconds) {
            oneInput();
            if (!program_.running())
                return fail("it ended");
            const double now = secondsSince(start);
            if (now >= nextRead) {
                program_.output();  // a program blocks when nobody reads what it writes
                nextRead = now + readEverySeconds;
            }
            if (now >= nextProbe) {
                if (!keepsUp())
                    return false;
                // Always in the same state: at its first size, just redrawn.
                samples_.push_back({now, residentKb(program_.pid())});
                nextProbe = secondsSince(start) + probeEverySeconds;
            }
        }
        return keepsUp();
    }

    // The resident sizes measured, summed up.
    struct Memory {
        long firstKb = 0;   // the most it had in the first seconds
        long middleKb = 0;  // the median of the middle third of the run
        long lateKb = 0;    // the median of the last third
        long peakKb = 0;
        long endKb = 0;
        std::string trace;  // every sample, for a failure message
    };
    Memory memory() const
    {
        Memory m;
        if (samples_.empty())
            return m;
        const double length = samples_.back().second;
        std::vector<long> middle, late;
        std::ostringstream trace;
        for (const Sample& s : samples_) {
            if (s.second <= firstSeconds)
                m.firstKb = std::max(m.firstKb, s.kb);
            if (s.second >= length * 2 / 3)
                late.push_back(s.kb);
            else if (s.second >= length / 3)
                middle.push_back(s.kb);
            m.peakKb = std::max(m.peakKb, s.kb);
            trace << " " << int(s.second) << " s: " << s.kb << " kB;";
        }
        m.middleKb = median(middle);
        m.lateKb = median(late);
        m.endKb = samples_.back().kb;
        m.trace = trace.str();
        return m;
    }

    // The program answers a key: the probe key prints its line once more.
    bool answersAKey()
    {
        const std::size_t before = count(program_.output(), demo_.probeText);
        pointAtScene();
        type(demo_.probeKey);
        return waitUntil([&] { return count(program_.output(), demo_.probeText) > before; },
                         answerMs) ||
            fail(std::string("no answer to the key ") + demo_.probeKey);
    }

    void typeEscape()
    {
        pointAtScene();
        server_.type("Escape");
    }

    // What the program said that it should not have.
    std::string complaint()
    {
        const std::string output = program_.output();
        for (const char* text : complaints) {
            const std::size_t at = output.find(text);
            if (at != std::string::npos)
                return output.substr(at, 300);
        }
        return "";
    }

private:
    struct Sample {
        double second;
        long kb;
    };

    XServer& server_;
    const Demo& demo_;
    Dice dice_;
    std::string title_;
    Program program_;
    std::vector<std::string> keys_;
    ::Window window_ = 0;
    int left_ = 0, top_ = 0;
    int width_ = 0, height_ = 0;
    int startWidth_ = 0, startHeight_ = 0;
    int maxWidth_ = 0, maxHeight_ = 0;
    long events_ = 0;
    std::vector<Sample> samples_;
    std::string trouble_;

    bool fail(const std::string& what)
    {
        if (trouble_.empty())
            trouble_ = what;
        return false;
    }

    // -------------------------------------------------------------- input

    void moveTo(int x, int y)
    {
        server_.movePointer(left_ + x, top_ + y);
        ++events_;
    }

    void type(const std::string& key)
    {
        server_.type(key);
        ++events_;
    }

    void resize(int width, int height)
    {
        server_.resize(window_, width, height);
        width_ = width;
        height_ = height;
        ++events_;
    }

    // Keys go to the window under the pointer: a point of the scene.
    void pointAtScene() { moveTo(std::max(width_ * 3 / 4, 0), std::max(height_ * 3 / 4, 0)); }

    // A point on the slider bands, or anywhere in the window.
    void pickPoint(bool onSliders, int* x, int* y)
    {
        *x = dice_.between(0, std::max(width_ - 1, 0));
        *y = dice_.between(0, std::max(height_ - 1, 0));
        if (!onSliders)
            return;
        if (dice_.chance(50))
            *y = dice_.between(0, std::max(std::min(demo_.band, height_) - 1, 0));
        else
            *x = dice_.between(0, std::max(std::min(demo_.band, width_) - 1, 0));
    }

    void oneInput()
    {
        int x, y;
        const int roll = dice_.between(1, 100);
        if (roll <= 30) {  // a key, wherever the pointer is
            if (dice_.chance(30)) {
                pickPoint(false, &x, &y);
                moveTo(x, y);
            }
            type(keys_[dice_.between(0, int(keys_.size()) - 1)]);
        } else if (roll <= 55) {  // the pointer wanders, now and then off the window
            if (dice_.chance(10)) {
                server_.movePointer(dice_.between(0, 1279), dice_.between(0, 1023));
                ++events_;
            } else {
                pickPoint(dice_.chance(50), &x, &y);
                moveTo(x, y);
            }
        } else if (roll <= 70) {  // a click on a slider, with any button
            pickPoint(true, &x, &y);
            moveTo(x, y);
            const int button = dice_.between(1, 3);
            server_.press(button);
            server_.release(button);
            events_ += 2;
        } else if (roll <= 85) {  // a drag from a slider, in and out of it
            pickPoint(true, &x, &y);
            moveTo(x, y);
            const int button = dice_.between(1, 3);
            server_.press(button);
            const int steps = dice_.between(1, 12);
            for (int i = 0; i < steps; ++i) {
                x += dice_.between(-60, 60);
                y += dice_.between(-10, 10);
                moveTo(x, y);
            }
            server_.release(button);
            events_ += 2;
        } else if (roll <= 87) {  // held in a groove while the knob pages along
            pickPoint(true, &x, &y);
            moveTo(x, y);
            const int button = dice_.between(1, 3);
            server_.press(button);
            std::this_thread::sleep_for(std::chrono::milliseconds(dice_.between(0, 1200)));
            server_.release(button);
            events_ += 2;
        } else {  // a real resize, a quarter of them to a few pixels
            if (dice_.chance(25))
                resize(dice_.between(1, tinySize), dice_.between(1, tinySize));
            else
                resize(dice_.between(1, maxWidth_), dice_.between(1, maxHeight_));
        }
    }

    // ------------------------------------------------------------- checks

    bool keepsUp() { return grownAndRedrawn(startWidth_, startHeight_); }

    // Shrunk to a few pixels and grown again, the window shows the root's
    // colour until the program has drawn it and its sliders anew.
    bool grownAndRedrawn(int width, int height)
    {
        resize(2, 2);
        resize(width, height);
        const Rect area {left_, top_, std::min(width, maxWidth_), std::min(height, maxHeight_)};
        const bool drawn = waitUntil(
            [&] {
                program_.output();
                if (!program_.running())
                    return true;
                for (Rgb p : server_.pixels(area))
                    if (p == unpainted)
                        return false;
                return true;
            },
            redrawMs);
        if (!program_.running())
            return fail("it ended");
        return drawn ||
            fail("not redrawn within " + std::to_string(redrawMs) + " ms after growing to " +
                 std::to_string(width) + " x " + std::to_string(height));
    }
};

class SoakE2e : public testing::TestWithParam<Demo> { };

TEST_P(SoakE2e, StaysAliveAndResponsiveUnderRandomInput)
{
    const Demo& demo = GetParam();
    const int seconds = soakSeconds();
    const std::uint64_t seed = soakSeed();
    SCOPED_TRACE(std::string(seedVariable) + "=" + std::to_string(seed));

    setenv(mmapThresholdVariable, mmapThreshold, 0);  // inherited by the program
    XServer server;
    Soak soak(server, demo, seed);
    ASSERT_TRUE(soak.started()) << tail(soak.program().output());
    ASSERT_TRUE(soak.settleIn()) << soak.trouble() << "\n" << tail(soak.program().output());

    const bool survived = soak.storm(seconds);
    const Soak::Memory memory = soak.memory();
    const auto mb = [](long kb) { return kb / 1024.0; };
    std::printf(
        "%s soak: %d s, %ld input events; resident memory %.1f MB at most in the first %d s, "
        "medians %.1f MB in the middle third and %.1f MB in the last, %.1f MB at most, "
        "%.1f MB at the end\n",
        demo.name, seconds, soak.events(), mb(memory.firstKb), firstSeconds, mb(memory.middleKb),
        mb(memory.lateKb), mb(memory.peakKb), mb(memory.endKb));
    ASSERT_TRUE(survived) << soak.trouble() << "\n" << tail(soak.program().output());

    EXPECT_LE(memory.lateKb - memory.middleKb, rssGrowthToleranceKb)
        << "resident memory went on growing, from " << memory.middleKb << " kB to " << memory.lateKb
        << " kB;" << memory.trace;
    EXPECT_EQ(server.errors(), 0);
    EXPECT_EQ(soak.complaint(), "");

    EXPECT_TRUE(soak.answersAKey()) << soak.trouble();
    soak.typeEscape();
    EXPECT_EQ(soak.program().waitForExit(exitMs), 0) << tail(soak.program().output());
}

INSTANTIATE_TEST_SUITE_P(Programs, SoakE2e, testing::ValuesIn(demos),
                         [](const testing::TestParamInfo<Demo>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

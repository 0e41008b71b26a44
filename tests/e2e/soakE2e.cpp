// Each program left running under random real input, as a class of students
// would treat it: keys, pointer moves, clicks and drags on the sliders, and
// real resizes of its window down to a few pixels and back, for
// PLOMAT_SOAK_SECONDS (30 by default). Throughout, it must stay alive and
// keep up (every few seconds it must redraw a window grown back from a few
// pixels); its resident memory must level off (see growthToleranceKb); the X
// server must report no error and the program print none. At the end it must
// still answer a key, and Escape must end it with status 0. The program runs
// as users run it: nothing is added to its environment but the display and
// Mesa's software renderer.
//
// PLOMAT_SOAK_SEED picks the input (the timing of a real run cannot be
// replayed, but its choices can). Each run prints its figures on one line
// and every memory sample on the next.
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
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

// What the soak needs to know of a family of programs.
struct Family {
    const char* name;
    bool startsInDataFolder;  // where earth.raw lies
    int band;                 // the slider bands along the top and left edges, in pixels
    const char* probeKey;     // a key that prints probeText
    const char* probeText;
    std::vector<const char*> modeKeys;  // every drawing mode, then back to the first
};

const Family families[] = {
    {"lighting",
     false,
     40,
     "c",
     "centerX = ",
     {"l", "P", "L", "p"}},  // light off, wireframe, on, filled
    {"texture", true, 20, "f", "The \"time delta\" = ", {"t", "T"}},  // wire frame, texture
};

const Family& familyOf(const ExpectedProgram& program)
{
    for (const Family& family : families)
        if (std::string(family.name) == program.family)
            return family;
    throw std::invalid_argument(std::string("the soak knows no family ") + program.family);
}

const char* const secondsVariable = "PLOMAT_SOAK_SECONDS";
const char* const seedVariable = "PLOMAT_SOAK_SEED";
const int defaultSeconds = 30;
const std::uint64_t defaultSeed = 20240607;

// Resident memory, measured every few seconds in the same state: in the last
// third of the run its median may lie this much above the median of the
// middle third, no more. The test sets nothing for the allocator: memory
// levels off because the programs fix glibc's mmap threshold themselves on
// Linux (linux/steadyMemory.cpp), so that the window's large buffers are
// given back when they are freed. What still grows is the libraries' (libXi's
// small blocks for the XInput2 events that freeglut selects), slowly: less
// than the bound from one third of a ten-minute run to the next. A buffer lost at every resize breaks it in a
// 30-second run.
const long growthToleranceKb = 1024;
const int shortestRunSeconds = 20;  // fewer samples make no median of a third
const int fewestSamplesAThird = 2;

// Deadlines, generous: five programs render in software side by side.
const int redrawMs = 20000;
const int answerMs = 10000;
const int exitMs = 10000;

// Before its memory is watched, the program is drawn at this many sizes.
const int settlingSizes = 12;

// Every few seconds the program must show that it keeps up; its memory is
// measured then, at its first size, just redrawn.
const int probeEveryMs = 3000;
// Its output is read this often, long before its terminal fills.
const int readEveryMs = 100;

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

std::string tail(const std::string& text, std::size_t length = 2000)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

// One program under the soak. Positions are in the main window, from its
// top-left corner; the window never moves (there is no window manager).
class Soak {
public:
    Soak(XServer& server, const ExpectedProgram& program, std::uint64_t seed)
        : server_(server), family_(familyOf(program)), dice_(seed), title_(program.title),
          program_(server, program.path, {}, family_.startsInDataFolder ? plomat::dataDir : ""),
          keys_(randomKeys())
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
        maxWidth_ = server.width() - left_;
        maxHeight_ = server.height() - top_;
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
        for (const char* key : family_.modeKeys)
            type(key);
        for (int i = 0; i < settlingSizes; ++i)
            if (!grownAndRedrawn(dice_.between(1, maxWidth_), dice_.between(1, maxHeight_)))
                return false;
        return grownAndRedrawn(startWidth_, startHeight_);
    }

    // Random input until the time is up; false when the program failed.
    bool storm(int seconds)
    {
        const kit::Clock::time_point start = kit::Clock::now();
        int nextProbeMs = probeEveryMs, nextReadMs = 0;
        while (kit::msSince(start) < seconds * 1000) {
            oneInput();
            if (!program_.running())
                return fail("it ended");
            const int nowMs = kit::msSince(start);
            if (nowMs >= nextReadMs) {
                program_.output();  // a program blocks when nobody reads what it writes
                nextReadMs = nowMs + readEveryMs;
            }
            if (nowMs >= nextProbeMs) {
                if (!keepsUp())
                    return false;
                // Always in the same state: at its first size, just redrawn.
                samples_.push_back({nowMs / 1000.0, residentKb(program_.pid())});
                nextProbeMs = kit::msSince(start) + probeEveryMs;
            }
        }
        return keepsUp();
    }

    // The resident sizes measured, summed up.
    struct Memory {
        long startKb = 0;       // the first sample, once settled in
        long middleKb = 0;      // the median of the middle third of the run
        long lateKb = 0;        // the median of the last third
        int middleSamples = 0;  // how many samples each median has
        int lateSamples = 0;
        long earlierPeakKb = 0;  // the most before the last third
        long latePeakKb = 0;     // the most in the last third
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
            if (s.second >= length * 2 / 3) {
                late.push_back(s.kb);
                m.latePeakKb = std::max(m.latePeakKb, s.kb);
            } else {
                if (s.second >= length / 3)
                    middle.push_back(s.kb);
                m.earlierPeakKb = std::max(m.earlierPeakKb, s.kb);
            }
            trace << " " << int(s.second) << " s: " << s.kb << " kB;";
        }
        m.startKb = samples_.front().kb;
        m.middleKb = median(middle);
        m.lateKb = median(late);
        m.middleSamples = int(middle.size());
        m.lateSamples = int(late.size());
        m.endKb = samples_.back().kb;
        m.trace = trace.str();
        return m;
    }

    // The program answers a key: the probe key prints its line once more.
    bool answersAKey()
    {
        const int before = kit::count(program_.output(), family_.probeText);
        pointAtScene();
        type(family_.probeKey);
        return waitUntil([&] { return kit::count(program_.output(), family_.probeText) > before; },
                         answerMs) ||
            fail(std::string("no answer to the key ") + family_.probeKey);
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
    const Family& family_;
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
            *y = dice_.between(0, std::max(std::min(family_.band, height_) - 1, 0));
        else
            *x = dice_.between(0, std::max(std::min(family_.band, width_) - 1, 0));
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
                server_.movePointer(dice_.between(0, server_.width() - 1),
                                    dice_.between(0, server_.height() - 1));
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

class SoakE2e : public testing::TestWithParam<ExpectedProgram> { };

TEST_P(SoakE2e, StaysAliveAndResponsiveUnderRandomInput)
{
    const ExpectedProgram& demo = GetParam();
    const int seconds = soakSeconds();
    const std::uint64_t seed = soakSeed();
    SCOPED_TRACE(std::string(seedVariable) + "=" + std::to_string(seed));
    ASSERT_GE(seconds, shortestRunSeconds) << secondsVariable << " is too short to judge memory by";

    XServer server;
    Soak soak(server, demo, seed);
    ASSERT_TRUE(soak.started()) << tail(soak.program().output());
    ASSERT_TRUE(soak.settleIn()) << soak.trouble() << "\n" << tail(soak.program().output());

    const bool survived = soak.storm(seconds);
    const Soak::Memory memory = soak.memory();
    const auto mb = [](long kb) { return kb / 1024.0; };
    const int xErrors = server.errors();
    std::printf(
        "%s soak: %d s, %ld input events, %d X errors; resident memory %.1f MB at the start, "
        "medians %.1f MB in the middle third and %.1f MB in the last, %.1f MB at the end; "
        "the last third's peak %.1f MB, %+.1f MB on the peak before it\n",
        demo.name, seconds, soak.events(), xErrors, mb(memory.startKb), mb(memory.middleKb),
        mb(memory.lateKb), mb(memory.endKb), mb(memory.latePeakKb),
        mb(memory.latePeakKb - memory.earlierPeakKb));
    std::printf("%s samples:%s\n", demo.name, memory.trace.c_str());
    ASSERT_TRUE(survived) << soak.trouble() << "\n" << tail(soak.program().output());

    // A median of no samples would make the whole size count as growth.
    const bool judged = std::min(memory.middleSamples, memory.lateSamples) >= fewestSamplesAThird;
    EXPECT_TRUE(judged) << "too few memory samples in the last two thirds of the run to judge "
                        << "memory by: run it longer (" << secondsVariable << ")." << memory.trace;
    if (judged) {
        EXPECT_LE(memory.lateKb - memory.middleKb, growthToleranceKb)
            << "resident memory went on growing, from " << memory.middleKb << " kB to "
            << memory.lateKb << " kB;" << memory.trace;
    }
    EXPECT_EQ(server.errors(), 0);
    EXPECT_EQ(soak.complaint(), "");

    EXPECT_TRUE(soak.answersAKey()) << soak.trouble();
    soak.typeEscape();
    EXPECT_EQ(soak.program().waitForExit(exitMs), 0) << tail(soak.program().output());
}

INSTANTIATE_TEST_SUITE_P(Programs, SoakE2e, testing::ValuesIn(programsOf()), programName);

}  // namespace

// End-to-end harness: real programs on a private Xvfb server, driven by real
// input through XTest, with their output, exit status and pixels checked.
// The server, the processes and the waiting come from the kit (kit/);
// this adds what the tests say in GoogleTest's terms.
//
// Every wait has a deadline; nothing sleeps and hopes. Destructors stop what
// the harness started: the program's process, then the X server. Children
// are also told to die with the test process (a ctest timeout kills it), so
// no Xvfb or program outlives a test. When a window counts as drawn is told
// in kit/xserver.h.
#ifndef TESTS_E2E_HARNESS_H
#define TESTS_E2E_HARNESS_H

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would break
// GoogleTest's headers, whichever order a test includes them in.
#include <gtest/gtest.h>

#include "kit/files.h"
#include "kit/pixels.h"
#include "kit/process.h"
#include "kit/wait.h"
#include "kit/xserver.h"
#include "plomatExpected.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace plomat {
// So that GoogleTest shows the program's name, not its bytes.
void PrintTo(const ExpectedProgram& program, std::ostream* out);
}  // namespace plomat

namespace e2e {

using kit::Environment;
using kit::near;
using kit::Rect;
using kit::Rgb;
using kit::TempFolder;
using kit::toString;
using kit::unpainted;
using kit::waitUntil;
using kit::XServer;
using plomat::ExpectedProgram;

// The programs of one family ("lighting", "texture"), or all of
// them, to run a test for each.
std::vector<ExpectedProgram> programsOf(const std::string& family = "");
// The name of a test for one program: the program's name, and with a case
// of a table, "program_case".
std::string programName(const testing::TestParamInfo<ExpectedProgram>& info);
template <typename Case>
std::string
programAndCaseName(const testing::TestParamInfo<std::tuple<ExpectedProgram, Case>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// A program started on the server, its standard output and error on a
// pseudo-terminal (so it is line-buffered and can be read while it runs).
// The terminal passes the bytes unchanged: output() is what it wrote, lines
// ending in "\n". Every call below reads what has come; a program that
// writes many kilobytes while nobody calls one stops when the terminal is
// full. The program has a process group of its own (killed as a whole at
// the end) and writes no core file when it crashes.
class Program {
public:
    // Starts path with args in directory cwd (empty: a fresh temporary
    // directory that is removed afterwards), with the test's environment
    // less the frame hook's settings, environment added to it, DISPLAY set
    // to the server and Mesa's software renderer forced.
    Program(XServer& server, const std::string& path, const std::vector<std::string>& args = {},
            const std::string& cwd = "", const Environment& environment = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& directory() const { return cwd_; }
    int pid() const { return process_->pid(); }

    // Everything the program has written so far.
    std::string output() { return process_->output(); }
    // Waits until output() contains text; false on timeout, and at once when
    // the program has ended without writing it.
    bool waitForOutput(const std::string& text, int timeoutMs = 5000)
    {
        return process_->waitForOutput(text, timeoutMs);
    }

    // Waits for its top-level window titled title to be mapped and drawn
    // (no pixel of it shows `unpainted` any more); 0 on timeout or when the
    // program ends first.
    ::Window waitForWindow(const std::string& title, int timeoutMs = 10000);

    bool running() { return process_->running(); }
    // Waits for it to end; its exit status, or -1 on timeout or a signal.
    // Everything it wrote is in output() afterwards.
    int waitForExit(int timeoutMs = 5000) { return process_->waitForExit(timeoutMs); }
    // The signal that ended it (SIGABRT, SIGSEGV, SIGKILL...), 0 if none.
    int terminatingSignal() const { return process_->terminatingSignal(); }

private:
    XServer& server_;
    std::unique_ptr<TempFolder> ownFolder_;  // when no folder was given
    std::string cwd_;
    // Declared after the folder, so it goes first: stopped if it still runs.
    std::unique_ptr<kit::Process> process_;
};

}  // namespace e2e

#endif

// Every demo with its standard output on a pipe, as in an IDE's console, a
// launcher or "| tee": each line it prints must come out while it runs, not
// when it ends. (On the harness's terminal C buffers by line anyway, so
// these programs run with split streams, each on a pipe.)
#include "harness.h"

#include <string>

using namespace e2e;

namespace {

const int startMs = 20000;  // the first frame renders in software
const int lineMs = 1000;    // from the key to its line on the pipe

// A key that makes a program of the family print a line, and that line's
// beginning.
struct Report {
    const char* key;
    const char* line;
};

Report reportOf(const ExpectedProgram& program)
{
    if (std::string(program.family) == "lighting")
        return {"e", "lightX = 0.000000,  lightY = 0.000000,  lightZ = 10.000000\n"};
    return {"a", "The amplitude = "};
}

class ConsoleE2e : public testing::TestWithParam<ExpectedProgram> { };

TEST_P(ConsoleE2e, PrintsEachLineWhileItRuns)
{
    const ExpectedProgram& demo = GetParam();
    const Report report = reportOf(demo);
    XServer server;
    kit::Command command;
    command.argv = {demo.path};
    command.folder = plomat::dataDir;
    command.environment = kit::displayEnvironment(server.name());
    command.output = kit::Output::split;
    kit::Process program(command);

    ::Window window = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            program.readAvailable();  // so that it never waits for a full pipe
            return program.running() && (window = server.drawnWindow(demo.title)) != 0;
        },
        startMs))
        << "no window drawn; it wrote: " << program.output() << program.errors();

    // The help text is printed before the main loop: it is there already.
    EXPECT_EQ(program.output().find(demo.help), 0u) << program.output();

    // No window manager: the keys go to the window under the pointer.
    const Rect frame = server.geometry(window);
    server.movePointer(frame.x + frame.width * 3 / 4, frame.y + frame.height * 3 / 4);
    const std::size_t before = program.output().size();
    server.type(report.key);
    auto lineCame = [&] {
        const std::string output = program.output();
        const std::size_t at = output.find(report.line, before);
        return at != std::string::npos && output.find('\n', at) != std::string::npos;
    };
    // A program that has ended writes no more: the wait ends with it.
    const bool came =
        waitUntil([&] { return lineCame() || !program.running(); }, lineMs) && lineCame();
    EXPECT_TRUE(came) << "after '" << report.key
                      << "' it wrote: " << program.output().substr(before);
    EXPECT_TRUE(program.running())
        << "it ended; it wrote: " << program.output() << program.errors();
}

INSTANTIATE_TEST_SUITE_P(Demos, ConsoleE2e, testing::ValuesIn(programsOf()), programName);

}  // namespace

// Every page against its desktop program on the same keys: what it prints
// at start (the help text) and after each key, byte for byte, and Escape
// ending it with status 0. The desktop program runs on Xvfb with the keys
// typed through XTest; the page runs in the browser engine named by
// --engine (console.mjs), Chromium when none is.
//   webConsoleTest [GoogleTest's options] [--engine chromium|firefox|webkit]
#include "harness.h"

#include <cstdio>
#include <cstring>

using namespace e2e;

namespace {

std::string engine = "chromium";

const int startMs = 20000;  // the first frame renders in software
const int browserMs = 60000;

// Keys that make every line the program prints, the key that only prints
// among them twice: a change shows in the next line that prints the value.
// The last key prints a line that begins with lastLine.
struct Keys {
    std::string keys;
    std::string lastLine;
};

Keys keysOf(const ExpectedProgram& program)
{
    if (std::string(program.family) == "lighting")
        return {"ecxcXyYzZclLpPsSfFaAwWe", "lightX = "};
    return {"aAwWfFtTsSa", "The amplitude = "};
}

// The desktop's output for the keys, then Escape.
std::string desktopOutput(const ExpectedProgram& demo, const std::string& keys)
{
    XServer server;
    Program program(server, demo.path, {}, plomat::dataDir);
    const ::Window window = program.waitForWindow(demo.title, startMs);
    if (!window) {
        ADD_FAILURE() << "no window on the desktop; it wrote: " << program.output();
        return "";
    }
    // No window manager: the keys go to the window under the pointer.
    const Rect frame = server.geometry(window);
    server.movePointer(frame.x + frame.width * 3 / 4, frame.y + frame.height * 3 / 4);
    for (char key : keys)
        server.type(std::string(1, key));
    server.type("Escape");
    EXPECT_EQ(program.waitForExit(), 0) << "the desktop program did not end on Escape";
    return program.output();
}

// Without the lines the lighting demos print on every reshape: a page's
// canvas takes the page's size first, a desktop window its own.
std::string withoutReshapes(const std::string& output)
{
    std::string kept;
    for (const std::string& line : kit::lines(output))
        if (line.rfind("We got a \"reshape(", 0) != 0)
            kept += line + "\n";
    return kept;
}

class WebConsole : public testing::TestWithParam<ExpectedProgram> { };

TEST_P(WebConsole, PrintsWhatTheDesktopPrintsAndEndsOnEscape)
{
    const ExpectedProgram& demo = GetParam();
    const Keys keys = keysOf(demo);
    const std::string desktop = desktopOutput(demo, keys.keys);

    TempFolder work("plomatWebConsole");
    const std::string out = work / "console.txt";
    kit::Command command;
    command.argv = {PLOMAT_NODE,   WEB_CONSOLE_SCRIPT, "--pages", WEB_PAGES,
                    "--program",   demo.name,          "--keys",  keys.keys,
                    "--last-line", keys.lastLine,      "--out",   out,
                    "--engine",    engine};
    command.output = kit::Output::split;
    kit::Process browser(command);
    const int status = browser.waitForExit(browserMs);
    ASSERT_EQ(status, 0) << "the page in " << engine << ": " << browser.output() << browser.errors();

    const std::string page = kit::readFile(out);
    // The help text comes first on both, and it is the one the desktop
    // tests hold.
    EXPECT_EQ(page.find(demo.help), 0u) << page;
    EXPECT_EQ(withoutReshapes(page), withoutReshapes(desktop));
}

INSTANTIATE_TEST_SUITE_P(Pages, WebConsole, testing::ValuesIn(programsOf()), programName);

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--engine") == 0)
            engine = argv[i + 1];
    const int status = RUN_ALL_TESTS();
    // ctest runs one program's case a test: a filter that names no program
    // of the catalogue must not pass.
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no case of this test matches the filter\n");
        return 1;
    }
    return status;
}

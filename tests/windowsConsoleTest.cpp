// When a Windows program's console stays open for Enter, decided as
// windows/consoleStays.h decides it, compiled here for the host: the wait
// itself runs under Wine (e2e/windowsE2e.cpp).
#include "consoleStays.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct Ending {
    const char* how;
    int status;                        // passed to exit
    unsigned long processesOnConsole;  // as GetConsoleProcessList counts them
    bool stays;
};

const Ending endings[] = {
    {"double-clicked, earth.raw missing", 1, 1, true},
    {"double-clicked, freeglut gives up", 1, 1, true},
    {"double-clicked, any other failing status", -1, 1, true},
    {"double-clicked, Escape", 0, 1, false},
    {"from a command prompt, earth.raw missing", 1, 2, false},
    {"from a command prompt in a pipeline", 1, 3, false},
    {"without a console (started by a program that has none)", 1, 0, false},
};

TEST(WindowsConsole, StaysOpenOnlyAfterAFailureOnAConsoleOfItsOwn)
{
    for (const Ending& e : endings)
        EXPECT_EQ(consoleStaysOpen(e.status, e.processesOnConsole), e.stays) << e.how;
}

// The way out on one line, and every line within a console's 80 columns.
TEST(WindowsConsole, SaysWhatToDoOnLinesThatFitTheConsole)
{
    const std::string message = consoleStaysMessage;
    std::istringstream lines(message);
    bool saysWhatToDo = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 80u) << line;
        saysWhatToDo |=
            line.find("extract the whole zip into a folder, then start the program there") !=
            std::string::npos;
    }
    EXPECT_TRUE(saysWhatToDo) << message;
    EXPECT_NE(message.find("Press Enter"), std::string::npos) << message;
    EXPECT_EQ(message.back(), '\n');
}

}  // namespace

// testSummary: the closing line of ./test.sh.
//
//   testSummary REPORT.xml...
//
// Reads the JUnit reports that ctest --output-junit wrote and prints, alone
// on one line, "N passed, N failed" and, when tests were skipped,
// ", N skipped (reasons)" (summary.h says how each test counts). A report it
// cannot read is named on standard error with what is wrong, no line is
// printed and the status is 1; otherwise the status is 0, whatever the
// tests' outcome.
#include "summary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    summary::Tally tally;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!file)
            error = std::strerror(errno);
        else if (summary::addReport(text.str(), tally, error))
            continue;
        std::fprintf(stderr, "testSummary: %s: %s\n", argv[i], error.c_str());
        return 1;
    }
    std::printf("%s\n", summary::closingLine(tally).c_str());
    return 0;
}

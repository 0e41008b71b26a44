// The closing line of a test run, summed up from ctest's JUnit reports
// (ctest --output-junit):
//
//   N passed, N failed[, N skipped (reasons)]
//
// Tests are counted as ctest counts them. A test that ran and passed is
// passed; one that failed, or did not run for any reason other than a skip
// (its program missing, a fixture that failed), is failed. A skipped test
// (SKIP_REGULAR_EXPRESSION or SKIP_RETURN_CODE) and a disabled one are
// skipped, each with its reason: the text GoogleTest printed after
// "file:line: Skipped" up to an empty line or its next banner (once, where
// GoogleTest printed it twice), or "disabled". The reasons come in the order they
// first appear, each after its count; skips that gave none come last, as
// "N without a reason".
#ifndef TESTS_SUMMARY_SUMMARY_H
#define TESTS_SUMMARY_SUMMARY_H

#include <string>
#include <utility>
#include <vector>

namespace summary {

struct Tally {
    int passed = 0;
    int failed = 0;
    // The skipped tests, counted by reason in the order the reasons came;
    // "" stands for no reason.
    std::vector<std::pair<std::string, int>> skipped;
};

// Adds the tests of one JUnit report to tally. False, with what is wrong in
// error and tally unchanged, when xml is not such a report.
bool addReport(const std::string& xml, Tally& tally, std::string& error);

// The reason a GoogleTest case gave for skipping, from its output: the lines
// after "...: Skipped" up to the next empty one or banner, joined by spaces
// (once, when they came twice); "" when
// there is none.
std::string skipReason(const std::string& output);

// "N passed, N failed" and, when tests were skipped, ", N skipped (...)".
std::string closingLine(const Tally& tally);

}  // namespace summary

#endif

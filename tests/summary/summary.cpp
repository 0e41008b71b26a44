/*
 * Boils ctest's JUnit XML down to counts of passed, failed and skipped tests, then words them as
 * one line of text. addReport parses a document and checks its root before addSuite walks it;
 * outcomeOf sorts a test case, and a skipped one goes on through reasonOf to countSkip, which
 * merges equal reasons. The caller's Tally is what carries over between calls: pass the same one
 * for several reports and they add up, then closingLine reads it without changing it.
 */
#include "summary.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace summary {

namespace {

const char* const disabledReason = "disabled";

// GoogleTest's line before the reason, "path/to/test.cpp:114: Skipped".
const std::string skippedMark = ": Skipped";
// GoogleTest's banners, "[  SKIPPED ] ...", "[----------] ...": one ends a
// reason, after the case or after the whole run.
const size_t bannerWidth = 12;

// A banner's head is 12 characters wide: a bracket at index 0, another at index 11 and ten
// characters between them, as in "[       OK ]". Whatever follows the head is not looked at.
bool isBanner(const std::string& line)
{
    if (line.size() < bannerWidth || line.front() != '[' || line[bannerWidth - 1] != ']')
        return false;
    // Lower-case letters and digits rule a line out, so a reason such as "[x86_64 box] needed" is
    // kept although its brackets stand in the right places.
    for (size_t i = 1; i + 1 < bannerWidth; ++i)
        if (!std::strchr(" =-ABCDEFGHIJKLMNOPQRSTUVWXYZ", line[i]))
            return false;
    return true;
}
// ctest's message on a skipped test: SKIP_REGULAR_EXPRESSION_MATCHED or
// SKIP_RETURN_CODE=<code>. Any other message means the test could not run.
const std::string ctestSkip = "SKIP_";

enum class Outcome { passed, failed, skipped };

// A null text, which Attribute gives for a missing attribute, equals nothing, so callers need no
// check of their own.
bool equal(const char* text, const char* wanted)
{
    return text && std::strcmp(text, wanted) == 0;
}

std::string textOf(const tinyxml2::XMLElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// A test case's outcome by ctest's status: run, fail, disabled or notrun.
// A status it does not know counts as failed: nothing unread passes.
Outcome outcomeOf(const tinyxml2::XMLElement* testCase)
{
    const char* status = testCase->Attribute("status");
    if (equal(status, "run"))
        return Outcome::passed;
    if (equal(status, "disabled"))
        return Outcome::skipped;
    if (equal(status, "notrun")) {
        // The status notrun covers both skips and tests that could not start; the message tells
        // them apart. "SKIP_RETURN_CODE=77" is a skip, "Unable to find executable" falls through
        // to failed.
        const tinyxml2::XMLElement* skipped = testCase->FirstChildElement("skipped");
        const char* message = skipped ? skipped->Attribute("message") : nullptr;
        if (message && std::string(message).starts_with(ctestSkip))
            return Outcome::skipped;
    }
    return Outcome::failed;
}

std::string reasonOf(const tinyxml2::XMLElement* testCase)
{
    if (equal(testCase->Attribute("status"), "disabled"))
        return disabledReason;
    return skipReason(textOf(testCase->FirstChildElement("system-out")));
}

// The linear search over a vector keeps reasons in the order they first came, which a sorted map
// would lose. A reason, "" included, has at most one entry, and closingLine relies on that.
void countSkip(const std::string& reason, Tally& tally)
{
    for (auto& [known, count] : tally.skipped)
        if (known == reason) {
            ++count;
            return;
        }
    tally.skipped.push_back({reason, 1});
}

// The test cases of a suite and of any suites inside it.
void addSuite(const tinyxml2::XMLElement* suite, Tally& tally)
{
    for (const tinyxml2::XMLElement* child = suite->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (equal(child->Name(), "testsuite")) {
            addSuite(child, tally);
            continue;
        }
        if (!equal(child->Name(), "testcase"))
            continue;
        switch (outcomeOf(child)) {
        case Outcome::passed:
            ++tally.passed;
            break;
        case Outcome::failed:
            ++tally.failed;
            break;
        case Outcome::skipped:
            countSkip(reasonOf(child), tally);
            break;
        }
    }
}

std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

bool addReport(const std::string& xml, Tally& tally, std::string& error)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = document.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!equal(root->Name(), "testsuite") && !equal(root->Name(), "testsuites")) {
        error = std::string("not a JUnit report: its root is <") + root->Name() + ">";
        return false;
    }
    addSuite(root, tally);
    return true;
}

std::string skipReason(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    bool marked = false;
    // Reads up to and including the first marked line. Without a mark the stream is used up here,
    // so the next loop gets nothing and the result is "".
    while (!marked && std::getline(lines, line))
        marked = line.ends_with(skippedMark);
    std::vector<std::string> reasonLines;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || isBanner(line))
            break;
        reasonLines.push_back(line);
    }
    // A skip in a global environment prints its reason twice.
    const size_t half = reasonLines.size() / 2;
    // Lines A B A B split into two equal halves, so two lines stay; A B A has an odd count and is
    // kept whole.
    if (half > 0 && reasonLines.size() % 2 == 0 &&
        std::equal(reasonLines.begin(), reasonLines.begin() + half, reasonLines.begin() + half))
        reasonLines.resize(half);
    std::string reason;
    for (const std::string& part : reasonLines)
        reason += (reason.empty() ? "" : " ") + part;
    return reason;
}

std::string closingLine(const Tally& tally)
{
    std::string line =
        std::to_string(tally.passed) + " passed, " + std::to_string(tally.failed) + " failed";
    int skipped = 0, withoutReason = 0;
    std::string reasons;
    for (const auto& [reason, count] : tally.skipped) {
        skipped += count;
        // Held back so that it can be written last. Plain assignment is enough, since countSkip
        // keeps a single entry for "".
        if (reason.empty())
            withoutReason = count;
        else
            reasons += (reasons.empty() ? "" : "; ") + std::to_string(count) + " " + reason;
    }
    if (skipped == 0)
        return line;
    if (withoutReason > 0)
        reasons +=
            (reasons.empty() ? "" : "; ") + std::to_string(withoutReason) + " without a reason";
    return line + ", " + std::to_string(skipped) + " skipped (" + reasons + ")";
}

}  // namespace summary

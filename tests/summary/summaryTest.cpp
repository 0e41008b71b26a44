// test.sh's closing line: small JUnit reports of the shape ctest writes,
// each with the line it must give; then testSummary itself on files.
#include "summary.h"

#include "kit/files.h"
#include "kit/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ------------------------------------------------- reports as ctest writes

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Leaves out the XML declaration, which may stand only at the start of a document, so that several
// suites can be put side by side inside one testsuites element. An empty list gives a suite with
// no test cases, which still parses.
std::string suite(const std::vector<std::string>& testCases)
{
    std::string xml = "<testsuite name=\"Linux-c++\">\n";
    for (const std::string& testCase : testCases)
        xml += testCase;
    return xml + "</testsuite>\n";
}

// A complete document of one suite, ready for addReport or for writing to a file.
std::string report(const std::vector<std::string>& testCases)
{
    return declaration + suite(testCases);
}

// The status attribute and the elements in `inside` are what the counting looks at; name,
// classname and time just give the element ctest's shape. Nothing is escaped here, so the
// arguments must already be valid XML.
std::string testCase(const std::string& name, const std::string& status, const std::string& inside)
{
    return "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"0.01\" status=\"" +
        status + "\">\n" + inside + "\t</testcase>\n";
}

// The text goes in as it is: a bare < or & in it would make the whole report fail to parse, so
// callers write entities instead.
std::string output(const std::string& text)
{
    return "\t\t<system-out>" + text + "</system-out>\n";
}

// The status "run" alone makes this count as passed; the GoogleTest output is there for likeness
// and is not read for a passed test.
std::string passed(const std::string& name)
{
    return testCase(name, "run", output("[ RUN      ] " + name + "\n[       OK ] " + name + "\n"));
}

// Counts as failed because "fail" matches none of the statuses outcomeOf knows and so reaches its
// last return. The failure element itself is not consulted.
std::string failed(const std::string& name)
{
    return testCase(name, "fail", "\t\t<failure message=\"\"/>\n" + output("x.cpp:9: Failure\n"));
}

// A GoogleTest case that called GTEST_SKIP() << reason; reason as it stands
// in the XML, entities and all.
std::string skipped(const std::string& name, const std::string& reason)
{
    return testCase(name, "notrun",
                    "\t\t<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>\n" +
                        output("[ RUN      ] " + name + "\n/src/tests/x.cpp:114: Skipped\n" +
                               reason + "\n\n[  SKIPPED ] " + name + " (0 ms)\n"));
}

// The message begins with "SKIP_", so this is a skip, but the empty output holds no ": Skipped"
// line. Its reason is therefore "" and it lands under "without a reason".
std::string skippedByStatus(const std::string& name)
{
    return testCase(name, "notrun",
                    "\t\t<skipped message=\"SKIP_RETURN_CODE=77\"/>\n" + output(""));
}

// The closing line's "disabled" comes from the status, not from this output, whose capital D would
// show if the text were used.
std::string disabled(const std::string& name)
{
    return testCase(name, "disabled", output("Disabled"));
}

// ctest could not start it: ctest counts it among the failures.
std::string notRun(const std::string& name)
{
    // The same status as a skip, but the message lacks the "SKIP_" prefix, which is what turns it
    // into a failure.
    return testCase(name, "notrun",
                    "\t\t<skipped message=\"Unable to find executable\"/>\n" +
                        output("Unable to find executable: /build/gone"));
}

// A whole report as ctest 3.25 wrote it, its suite's counts included (they
// call the program it could not find skipped; ctest itself, and the line,
// count it failed).
const char* const ctestReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="Linux-c++"
	tests="6"
	failures="1"
	disabled="1"
	skipped="3"
	hostname=""
	time="0"
	timestamp="2026-12-25T19:17:01"
	>
	<testcase name="pass" classname="pass" time="0.00254263" status="run">
		<system-out>ok
</system-out>
	</testcase>
	<testcase name="fail" classname="fail" time="0.00395282" status="fail">
		<failure message=""/>
		<system-out>bad
</system-out>
	</testcase>
	<testcase name="skip" classname="skip" time="0.0042165" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] A.b
x.cpp:1: Skipped
run as root, which reads a file of mode 000 anyway

[  SKIPPED ] A.b (0 ms)
</system-out>
	</testcase>
	<testcase name="dis" classname="dis" time="0" status="disabled">
		<system-out>Disabled</system-out>
	</testcase>
	<testcase name="missing" classname="missing" time="0" status="notrun">
		<skipped message="Unable to find executable"/>
		<system-out>Unable to find executable: /nonexistent/program</system-out>
	</testcase>
	<testcase name="skipcode" classname="skipcode" time="0.00350575" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out></system-out>
	</testcase>
</testsuite>)";

// ------------------------------------------------------------ the lines

struct LineCase {
    // Shown by SCOPED_TRACE when the case fails, so it should tell the cases apart.
    const char* name;
    // Added in this order to one tally, so the order settles which reason is listed first.
    std::vector<std::string> reports;
    // The whole expected line, without the newline that testSummary prints after it.
    const char* line;
};

// Built before main runs, and objects at this level are initialised in the order they stand, so
// `declaration`, which the helpers use, has to stay above this table. In the last case pass is the
// 1 passed; fail and missing make 2 failed; skip, dis and skipcode make 3 skipped, the last
// without a reason. The suite's own attributes play no part, as addSuite counts the test cases
// themselves.
const LineCase lineCases[] = {
    {"no reports at all", {}, "0 passed, 0 failed"},
    {"a run of no tests", {report({})}, "0 passed, 0 failed"},
    {"passed and failed", {report({passed("a"), failed("b"), passed("c")})}, "2 passed, 1 failed"},
    {"a skip with GoogleTest's reason",
     {report({passed("a"), skipped("b", "needs libwebp-dev to read the animation")})},
     "1 passed, 0 failed, 1 skipped (1 needs libwebp-dev to read the animation)"},
    {"reasons counted, in the order they first came",
     {report({skipped("a", "first"), skipped("b", "second"), skipped("c", "first")})},
     "0 passed, 0 failed, 3 skipped (2 first; 1 second)"},
    {"a disabled test",
     {report({passed("a"), disabled("b")})},
     "1 passed, 0 failed, 1 skipped (1 disabled)"},
    {"skips without a reason come last",
     {report({skippedByStatus("a"), skipped("b", "first"), skippedByStatus("c")})},
     "0 passed, 0 failed, 3 skipped (1 first; 2 without a reason)"},
    {"GTEST_SKIP() with no message",
     {report({testCase("a", "notrun",
                       "<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>" +
                           output("x.cpp:1: Skipped\n\n[  SKIPPED ] a (0 ms)\n"))})},
     "0 passed, 0 failed, 1 skipped (1 without a reason)"},
    {"a test whose program could not start fails, as ctest counts it",
     {report({passed("a"), notRun("b")})},
     "1 passed, 1 failed"},
    {"several reports summed, their reasons together",
     {report({passed("a"), skipped("b", "first")}),
      report({passed("a"), failed("c"), skipped("b", "first")})},
     "2 passed, 1 failed, 2 skipped (2 first)"},
    {"entities in a reason",
     {report({skipped(
         "a", "needs &quot;setpriv&quot; &amp; root &lt;uid 0&gt;, not &apos;nobody&apos;")})},
     "0 passed, 0 failed, 1 skipped (1 needs \"setpriv\" & root <uid 0>, not 'nobody')"},
    // GoogleTest 1.12 on a skip in a global environment's SetUp: the reason
    // twice, no empty line, then the run's closing banners.
    {"a skip of the whole program, as GoogleTest prints it",
     {report({testCase("a", "notrun",
                       "<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>" +
                           output("[==========] Running 18 tests from 3 test suites.\n"
                                  "[----------] Global test environment set-up.\n"
                                  "/src/tests/x.cpp:126: Skipped\n"
                                  "No zip at /b/p.zip: make it\n"
                                  "No zip at /b/p.zip: make it\n"
                                  "[----------] Global test environment tear-down\n"
                                  "[==========] 18 tests from 3 test suites ran. (0 ms total)\n"
                                  "[  PASSED  ] 18 tests.\n"))})},
     "0 passed, 0 failed, 1 skipped (1 No zip at /b/p.zip: make it)"},
    {"a reason of two lines given twice",
     {report({skipped("a", "needs root\nand setpriv\nneeds root\nand setpriv")})},
     "0 passed, 0 failed, 1 skipped (1 needs root and setpriv)"},
    {"a reason of two lines on one",
     {report({skipped("a", "needs root\nand setpriv")})},
     "0 passed, 0 failed, 1 skipped (1 needs root and setpriv)"},
    {"suites within suites",
     {declaration + "<testsuites>\n" + suite({passed("a")}) + suite({failed("b")}) +
      "</testsuites>\n"},
     "1 passed, 1 failed"},
    {"ctest's own report",
     {ctestReport},
     "1 passed, 2 failed, 3 skipped (1 run as root, which reads a file of mode 000 anyway; "
     "1 disabled; 1 without a reason)"},
};

TEST(ClosingLine, SumsUpTheReports)
{
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case but shared by that case's reports, which is how the case of several
        // reports gets "2 first" from one skip in each.
        summary::Tally tally;
        for (const std::string& xml : c.reports) {
            std::string error;
            // A refusal here does not stop the case: the line is still compared, so both failures
            // are shown.
            EXPECT_TRUE(summary::addReport(xml, tally, error)) << error;
        }
        EXPECT_EQ(summary::closingLine(tally), c.line);
    }
}

struct BadReport {
    const char* name;
    std::string xml;
};

const BadReport badReports[] = {
    {"nothing", ""},
    {"cut short", report({passed("a")}).substr(0, 80)},
    {"not JUnit", "<html><body>testcase</body></html>"},
};

// A report it cannot read is refused whole and leaves the count as it was.
TEST(ClosingLine, RefusesWhatIsNoReport)
{
    for (const BadReport& c : badReports) {
        SCOPED_TRACE(c.name);
        summary::Tally tally;
        std::string error;
        // Counts one passed test first, so that a bad report which reset the tally would show as
        // clearly as one which added to it. The later checks rest on this count, hence ASSERT.
        ASSERT_TRUE(summary::addReport(report({passed("a")}), tally, error));
        EXPECT_FALSE(summary::addReport(c.xml, tally, error));
        EXPECT_NE(error, "");
        EXPECT_EQ(summary::closingLine(tally), "1 passed, 0 failed");
    }
}

// ------------------------------------------------------------ the program

const int programMs = 10000;

// Runs the built program on real files and checks what addReport and closingLine cannot show by
// themselves: the exit status, which stream the text goes to, and that nothing is printed on
// standard output after a failure.
TEST(TestSummary, PrintsTheLineAloneOrNamesTheReportItCannotRead)
{
    kit::TempFolder folder("summaryTest");
    ASSERT_TRUE(kit::writeFile(folder / "plain.xml", report({passed("a"), failed("b")})));
    ASSERT_TRUE(kit::writeFile(folder / "sanitize.xml", report({skipped("a", "first")})));
    // The element is never closed, so the parser rejects it.
    ASSERT_TRUE(kit::writeFile(folder / "broken.xml", "<testsuite>"));

    struct ProgramCase {
        const char* name;
        std::vector<std::string> reports;
        int status;
        std::string output;
        std::string errorsStart;  // "": none at all
    };
    // gone.xml is deliberately never written. It comes second, after a readable report, to show
    // that counts already gathered are not printed; broken.xml comes first, before a good one, to
    // show that the good one does not rescue the run. The expected errors stop after the path and
    // its colon, because the rest is worded by the system or by tinyxml2.
    const ProgramCase cases[] = {
        {"two reports",
         {"plain.xml", "sanitize.xml"},
         0,
         "1 passed, 1 failed, 1 skipped (1 first)\n",
         ""},
        {"a missing report",
         {"plain.xml", "gone.xml"},
         1,
         "",
         "testSummary: " + folder / "gone.xml" + ": "},
        {"a broken report",
         {"broken.xml", "plain.xml"},
         1,
         "",
         "testSummary: " + folder / "broken.xml" + ": "},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Command command;
        command.argv = {TEST_SUMMARY};
        for (const std::string& name : c.reports)
            command.argv.push_back(folder / name);
        // The streams are kept apart because the checks below compare each on its own.
        command.output = kit::Output::split;
        kit::Finished finished = kit::run(command, programMs);
        EXPECT_EQ(finished.status, c.status);
        EXPECT_EQ(finished.output, c.output);
        // The empty start needs its own branch: every string starts with "", so starts_with would
        // let unexpected errors through.
        if (c.errorsStart.empty())
            EXPECT_EQ(finished.errors, "");
        else
            EXPECT_TRUE(finished.errors.starts_with(c.errorsStart)) << finished.errors;
    }
}

}  // namespace

/*
 * benchLimit<Demo> is only a fair limit while it draws what the demo draws.
 * It is the demo with its surface swapped for recorded arrays, so what is
 * left to hold is that swap: on the test double, the limit must make every
 * call the demo makes, from start-up through every frame of one animation
 * period, and draw in each frame the very vertices the demo sends in it
 * (drawLog.cpp writes both down in one form).
 */
#include "plomatCatalogue.h"
#include "surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/* benchLimitHalvex for halvex, and so on, in this test's folder. */
std::string benchTool(const std::string& prefix, const std::string& demo)
{
    std::string name = demo;
    name[0] = (char)toupper(name[0]);
    return std::string(BENCH_DIR) + "/" + prefix + name;
}

/* The lines a command writes, and whether it ended with status 0. */
bool linesOf(const std::string& command, std::vector<std::string>& lines)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[1 << 16];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return pclose(pipe) == 0;
}

/* The first line where the two logs part, with the section it is in; "" when none. */
std::string firstDifference(const std::vector<std::string>& demo,
                            const std::vector<std::string>& limit)
{
    std::string section;
    for (size_t i = 0; i < demo.size() && i < limit.size(); i++) {
        if (demo[i].compare(0, 3, "== ") == 0)
            section = demo[i].substr(3);
        if (demo[i] != limit[i])
            return "line " + std::to_string(i + 1) + " (" + section + ")\n  demo:  " + demo[i] +
                "\n  limit: " + limit[i];
    }
    if (demo.size() != limit.size())
        return std::to_string(demo.size()) + " lines from the demo, " +
            std::to_string(limit.size()) + " from the limit";
    return "";
}

class limit : public testing::TestWithParam<std::string> { };

TEST_P(limit, drawsWhatTheDemoDrawsInEveryFrameOfAPeriod)
{
    const std::string demo = GetParam();
    FILE* pipe = popen(
        ("cd '" + std::string(plomat::dataDir) + "' && '" + benchTool("benchSurface", demo) + "'")
            .c_str(),
        "r");
    ASSERT_NE(pipe, nullptr);
    Surface surface;
    bool read = surfaceFile::read(pipe, surface);
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);

    /* With the first drawing, every frame of the period. */
    const std::string ticks = " " + std::to_string(surface.frames - 1);
    std::vector<std::string> demoLines, limitLines;
    ASSERT_TRUE(linesOf("'" + benchTool("benchDraws", demo) + "'" + ticks, demoLines));
    ASSERT_TRUE(linesOf("'" + benchTool("benchLimitDraws", demo) + "'" + ticks, limitLines));
    ASSERT_GE(demoLines.size(), (size_t)surface.frames * surface.frameVertices());
    EXPECT_EQ(firstDifference(demoLines, limitLines), "");
}

std::vector<std::string> demoNames()
{
    std::vector<std::string> names;
    for (const plomat::CatalogueProgram& program : plomat::programs)
        names.push_back(program.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(, limit, testing::ValuesIn(demoNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace

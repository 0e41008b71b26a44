// An installed copy: cmake --install puts the programs in bin and the
// picture in share/plomat, and a textured demo started in that folder finds
// its picture and draws.
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const int installMs = 90000;
const int settleMs = 20000;  // generous: a loaded machine rendering in software

TEST(Install, aTexturedDemoRunsFromTheDataFolder)
{
    TempFolder prefix("installE2e");
    kit::Command command;
    command.argv = {CMAKE_COMMAND, "--install", plomat::binaryDir, "--prefix", prefix.path()};
    command.output = kit::Output::split;
    kit::Finished install = kit::run(command, installMs);
    ASSERT_EQ(install.status, 0) << install.output << install.errors;
    for (const ExpectedProgram& program : plomat::expectedPrograms)
        EXPECT_TRUE(fs::exists(prefix / ("bin/" + std::string(program.name)))) << program.name;
    std::string data = prefix / "share/plomat";
    ASSERT_EQ(fs::file_size(data + "/earth.raw"), 1024u * 512u * 3u);

    // Any textured demo will do.

    XServer server;
    std::string demo = prefix / ("bin/" + std::string(programsOf("texture").at(0).name));
    Program program(server, demo, {}, data);
    ASSERT_NE(program.waitForWindow(demo, settleMs), 0u) << program.output();
    EXPECT_EQ(program.output().find("Unable to open file"), std::string::npos) << program.output();
    EXPECT_TRUE(program.running());
}

}  // namespace

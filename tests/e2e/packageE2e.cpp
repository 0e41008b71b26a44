// The Debian package as a lab machine gets it: judged by Debian's own tools
// (lintian, desktop-file-validate, man), then unpacked into a temporary root
// with dpkg-deb -x and run from there on a private X server. Nothing is
// installed on the system; the real apt install and remove run in CI only.
//
// The package is the one CPack makes from this build (the packageBuild
// fixture); an absolute path inside it, such as a menu entry's Path=, is
// looked up under the temporary root. The demos are the catalogue's.
//
// The menu entries' tests can also judge a package installed for real:
//
//     packageE2e --root=/
//
// looks the entries, icons and programs up under the folder given instead of
// the unpacked package, and runs only those tests (unless --gtest_filter
// chooses others). CI's tests/packageInstall.sh runs it so after apt-get
// install. The demos' run is the same either way: nothing is set for them.
#include "harness.h"
#include "kit/png.h"

#include <plomatExpected.h>

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace e2e;

namespace {

using Demo = plomat::ExpectedProgram;

std::vector<std::string> demoNames()
{
    std::vector<std::string> names;
    for (const Demo& demo : plomat::expectedPrograms)
        names.push_back(demo.name);
    return names;
}

// What the package holds: the demos, and makeraw.
std::vector<std::string> programNames()
{
    std::vector<std::string> names = demoNames();
    names.push_back("makeraw");
    return names;
}

std::string nameOf(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

const int iconSizes[] = {48, 128, 256};
const std::uintmax_t pictureBytes = 1572864;  // 1024 x 512 pixels of 3 bytes
const int toolMs = 60000;                     // lintian takes seconds; generous

std::string iconPath(const std::string& icon, int size)
{
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return "/usr/share/icons/hicolor/" + folder + "/apps/" + icon + ".png";
}

std::string pagePath(const std::string& program)
{
    return "/usr/share/man/man1/" + program + ".1.gz";
}

std::string entryPath(const std::string& demo)
{
    return "/usr/share/applications/plomat-" + demo + ".desktop";
}

// Runs a checker (a path, or a name looked up on PATH) to its end, its
// standard output and error apart.
kit::Finished check(const std::vector<std::string>& argv, const Environment& environment = {})
{
    kit::Command command;
    command.argv = argv;
    command.environment = environment;
    command.output = kit::Output::split;
    return kit::run(command, toolMs);
}

// What a failed check says.
std::string described(const kit::Finished& finished)
{
    return "status " + std::to_string(finished.status) + "\n" + finished.output + finished.errors;
}

std::string withoutNewline(const std::string& text)
{
    return text.substr(0, text.find_last_not_of('\n') + 1);
}

// The text with every run of spaces and line breaks made one space, so that
// a phrase is found wherever man broke its lines.
std::string flowed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        bool space = c == ' ' || c == '\n';
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

bool executable(const fs::path& path)
{
    return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

// The package unpacked, once per test process.
class Unpacked {
public:
    Unpacked()
    {
        kit::Finished unpacked = check({"dpkg-deb", "-x", PACKAGE_FILE, folder_.path()});
        if (unpacked.status != 0)
            throw std::runtime_error("dpkg-deb -x " PACKAGE_FILE ": " + unpacked.errors);
    }

    // An absolute path of the package, in the unpacked root.
    std::string operator/(const std::string& absolute) const
    {
        return (fs::path(folder_.path()) / fs::path(absolute).relative_path()).string();
    }
    const std::string& root() const { return folder_.path(); }

private:
    TempFolder folder_ {"plomat-package"};
};

const Unpacked& unpacked()
{
    static Unpacked root;
    return root;
}

// The folder given with --root; empty for the unpacked package.
std::string givenRoot;

// An absolute path of the package where the menu entries' tests look for it.
std::string underRoot(const std::string& absolute)
{
    if (givenRoot.empty())
        return unpacked() / absolute;
    return (fs::path(givenRoot) / fs::path(absolute).relative_path()).string();
}

// A menu entry's keys of its [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const std::string& path)
{
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    for (const std::string& line : kit::lines(kit::readFile(path))) {
        if (!line.empty() && line[0] == '[')
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return keys;
}

std::string firstWord(const std::string& command)
{
    return command.substr(0, command.find(' '));
}

// The arguments after the program in an Exec= line (none has quotes or field codes).
std::vector<std::string> argumentsOf(const std::string& command)
{
    std::vector<std::string> words;
    size_t start = command.find(' ');
    while (start != std::string::npos) {
        size_t end = command.find(' ', start + 1);
        std::string word =
            command.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (!word.empty())
            words.push_back(word);
        start = end;
    }
    return words;
}

// A manual page as man shows it on an 80-column terminal.
std::string rendered(const std::string& page)
{
    kit::Finished shown = check({"man", "-l", page}, {{"MANWIDTH", "80"}});
    EXPECT_EQ(shown.status, 0) << described(shown);
    return shown.output;
}

// -------------------------------------------------------------- the package

TEST(Package, LintianFindsNeitherErrorsNorWarnings)
{
    kit::Finished lint = check({"lintian", PACKAGE_FILE});
    std::vector<std::string> complaints;
    for (const std::string& line : kit::lines(lint.output))
        if (line.starts_with("E: ") || line.starts_with("W: "))
            complaints.push_back(line);
    EXPECT_TRUE(complaints.empty()) << described(lint);
    EXPECT_EQ(lint.status, 0) << described(lint);
}

TEST(Package, ControlFieldsNameTheProjectAndTheLibrariesItNeeds)
{
    auto field = [](const std::string& name) {
        kit::Finished read = check({"dpkg-deb", "-f", PACKAGE_FILE, name});
        EXPECT_EQ(read.status, 0) << described(read);
        return withoutNewline(read.output);
    };
    EXPECT_EQ(field("Package"), "plomat");
    EXPECT_EQ(field("Version"), PROJECT_VERSION);
    EXPECT_EQ(field("Section"), "education");
    EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
    EXPECT_FALSE(field("Description").empty());
    // Computed from the programs by dpkg-shlibdeps: GLUT, GLU, and makeraw's
    // libpng and libjpeg at least.
    std::string depends = field("Depends");
    for (const char* library : {"libglut", "libglu", "libpng16", "libjpeg62-turbo", "libc6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    std::string architecture = withoutNewline(check({"dpkg", "--print-architecture"}).output);
    EXPECT_EQ(field("Architecture"), architecture);
    EXPECT_EQ(fs::path(PACKAGE_FILE).filename().string(),
              "plomat_" PROJECT_VERSION "_" + architecture + ".deb");
}

// Every file of the package, and none besides them.
std::set<std::string> expectedFiles()
{
    std::set<std::string> files = {
        "/usr/share/plomat/earth.raw",        "/usr/share/doc/plomat/copyright",
        "/usr/share/doc/plomat/changelog.gz", "/usr/share/doc/plomat/CREDITS",
        "/usr/share/doc/plomat/README.md.gz",
    };
    for (const std::string& program : programNames()) {
        files.insert("/usr/bin/" + program);
        files.insert(pagePath(program));
    }
    for (const Demo& demo : plomat::expectedPrograms) {
        files.insert(entryPath(demo.name));
        for (int size : iconSizes)
            files.insert(iconPath(std::string("plomat-") + demo.name, size));
    }
    return files;
}

TEST(Package, HoldsEveryFileWhereTheLayoutSaysAndNothingElse)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(unpacked().root()))
        if (!entry.is_directory())
            found.insert("/" + fs::relative(entry.path(), unpacked().root()).string());
    std::set<std::string> expected = expectedFiles();
    for (const std::string& file : expected)
        EXPECT_TRUE(found.count(file)) << "missing: " << file;
    for (const std::string& file : found)
        EXPECT_TRUE(expected.count(file)) << "not expected: " << file;
}

TEST(Package, ProgramsAreExecutableAndThePictureIsTheProjectsOwn)
{
    for (const std::string& program : programNames())
        EXPECT_TRUE(executable(unpacked() / ("/usr/bin/" + program))) << program;
    std::string picture = unpacked() / "/usr/share/plomat/earth.raw";
    ASSERT_EQ(fs::file_size(picture), pictureBytes);
    EXPECT_TRUE(kit::readFile(picture) ==
                kit::readFile(std::string(plomat::dataDir) + "/earth.raw"));
}

TEST(Package, IconsHaveTheSizeOfTheirFolder)
{
    for (const Demo& demo : plomat::expectedPrograms)
        for (int size : iconSizes) {
            std::string icon = unpacked() / iconPath(std::string("plomat-") + demo.name, size);
            kit::Image image = kit::readPng(icon);
            EXPECT_EQ(image.width, size) << icon;
            EXPECT_EQ(image.height, size) << icon;
        }
}

TEST(Package, DocumentsTheCopyrightTheNasaCreditAndTheVersion)
{
    std::string copyright = kit::readFile(unpacked() / "/usr/share/doc/plomat/copyright");
    EXPECT_TRUE(copyright.starts_with(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_NE(copyright.find("Files: data/earth.raw"), std::string::npos);
    EXPECT_NE(copyright.find("Image courtesy NASA"), std::string::npos);
    // The project's own files under the licence in LICENSE, word for word:
    // its text after the copyright line, as the format writes a licence (each
    // line indented by one space, an empty line as " .").
    const std::string license = kit::readFile(std::string(plomat::sourceDir) + "/LICENSE");
    const std::string permission = "Permission is hereby granted";
    ASSERT_NE(license.find(permission), std::string::npos) << license;
    std::string expat = "Files: *\nCopyright: 2026 The Plomat authors\nLicense: Expat\n";
    std::istringstream lines(license.substr(license.find(permission)));
    for (std::string line; std::getline(lines, line);)
        expat += line.empty() ? " .\n" : " " + line + "\n";
    EXPECT_NE(copyright.find(expat + "\n"), std::string::npos) << copyright;
    EXPECT_NE(
        kit::readFile(unpacked() / "/usr/share/doc/plomat/CREDITS").find("Image courtesy NASA"),
        std::string::npos);

    kit::Finished changelog =
        check({"gzip", "-dc", unpacked() / "/usr/share/doc/plomat/changelog.gz"});
    ASSERT_EQ(changelog.status, 0) << described(changelog);
    EXPECT_TRUE(changelog.output.starts_with("plomat (" PROJECT_VERSION ") ")) << changelog.output;
}

// -------------------------------------------------------------- manual pages

class ManualPage : public testing::TestWithParam<std::string> { };

TEST_P(ManualPage, RendersWithoutWarningsAndTellsTheExitStatus)
{
    std::string page = unpacked() / pagePath(GetParam());
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    // groff's warnings go to standard error.
    kit::Finished checked = check({"man", "--warnings", "-l", page}, {{"MANWIDTH", "80"}});
    EXPECT_EQ(checked.status, 0) << described(checked);
    EXPECT_EQ(checked.errors, "");

    std::string text = rendered(page);
    EXPECT_NE(text.find("NAME\n       " + GetParam() + " - "), std::string::npos) << text;
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO"})
        EXPECT_NE(text.find(std::string("\n") + section + "\n"), std::string::npos)
            << section << " in\n"
            << text;
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, testing::ValuesIn(programNames()), nameOf);

// The demos' pages tell their keys and sliders too; the textured ones the file.
class DemoManualPage : public testing::TestWithParam<std::string> { };

TEST_P(DemoManualPage, TellsKeysSlidersAndFiles)
{
    const Demo& demo = plomat::expectedProgram(GetParam());
    std::string text = rendered(unpacked() / pagePath(demo.name));
    for (const char* section : {"KEYS", "SLIDERS", "FILES"})
        EXPECT_NE(text.find(std::string("\n") + section + "\n"), std::string::npos)
            << section << " in\n"
            << text;
    std::string prose = flowed(text);
    EXPECT_NE(prose.find("Escape End the program."), std::string::npos) << prose;
    if (plomat::readsPicture(demo)) {
        EXPECT_NE(prose.find("/usr/share/plomat/earth.raw"), std::string::npos) << prose;
        EXPECT_NE(prose.find("\"Unable to open file: earth.raw\""), std::string::npos) << prose;
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoManualPage, testing::ValuesIn(demoNames()), nameOf);

// -------------------------------------------------------------- menu entries

class MenuEntry : public testing::TestWithParam<std::string> { };

TEST_P(MenuEntry, IsValidAndNamesTheInstalledProgramItsIconAndThePicturesFolder)
{
    const Demo& demo = plomat::expectedProgram(GetParam());
    std::string entry = underRoot(entryPath(demo.name));
    ASSERT_TRUE(fs::is_regular_file(entry)) << "no menu entry " << entry;
    kit::Finished validated = check({"desktop-file-validate", entry});
    EXPECT_EQ(validated.status, 0) << described(validated);
    // Hints are allowed (Education, Science and Graphics are all main
    // categories, so some menus list the entry twice); nothing worse is.
    for (const std::string& line : kit::lines(validated.output + validated.errors))
        EXPECT_NE(line.find(": hint: "), std::string::npos) << line;

    auto keys = desktopEntry(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_NE(keys["Name"].find(std::string("(") + demo.name + ")"), std::string::npos)
        << keys["Name"];
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_EQ(keys["Categories"], "Education;Science;Graphics;");
    EXPECT_EQ(keys["Terminal"], "true");

    std::string program = firstWord(keys["Exec"]);
    EXPECT_EQ(program, std::string("/usr/bin/") + demo.name);
    EXPECT_TRUE(executable(underRoot(program))) << program;

    EXPECT_EQ(keys["Icon"], std::string("plomat-") + demo.name);
    for (int size : iconSizes)
        EXPECT_TRUE(fs::is_regular_file(underRoot(iconPath(keys["Icon"], size))))
            << keys["Icon"] << " at " << size;

    if (plomat::readsPicture(demo)) {
        ASSERT_FALSE(keys["Path"].empty()) << "a textured demo needs the picture's folder";
        EXPECT_EQ(fs::file_size(underRoot(keys["Path"] + "/" + demo.picture)), pictureBytes);
    }
}

// Each demo started as its menu entry starts it: Exec= in Path= (a fresh
// folder when there is none), under the root.
TEST_P(MenuEntry, StartsTheDemoWhichShowsItsHelpAndEndsWithZeroOnEscape)
{
    const Demo& demo = plomat::expectedProgram(GetParam());
    std::string entry = underRoot(entryPath(demo.name));
    ASSERT_TRUE(fs::is_regular_file(entry)) << "no menu entry " << entry;
    auto keys = desktopEntry(entry);
    std::string path = underRoot(firstWord(keys["Exec"]));
    std::string folder = keys["Path"].empty() ? "" : underRoot(keys["Path"]);
    // A title that is the built program's path is the path it was started by.
    std::string title = std::string(demo.title) == demo.path ? path : demo.title;

    XServer server;
    Program program(server, path, argumentsOf(keys["Exec"]), folder);
    ::Window main = program.waitForWindow(title);
    ASSERT_NE(main, 0ul) << program.output();
    EXPECT_TRUE(program.waitForOutput(demo.help)) << program.output();

    Rect frame = server.geometry(main);
    server.movePointer(frame.x + frame.width / 2, frame.y + frame.height / 2);
    server.type("Escape");
    EXPECT_EQ(program.waitForExit(), 0) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Demos, MenuEntry, testing::ValuesIn(demoNames()), nameOf);

// -------------------------------------------------------------- makeraw

TEST(InstalledMakeraw, ConvertsAPictureIntoTheRawImage)
{
    // 16 x 16 pixels, red above and blue below; the raw file holds the
    // bottom row first, so it begins blue and ends red.
    const int side = 16;
    const Rgb red {255, 0, 0}, blue {0, 0, 255};
    std::vector<unsigned char> pixels;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            Rgb c = row < side / 2 ? red : blue;
            pixels.insert(pixels.end(),
                          {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b});
        }
    TempFolder folder;
    std::string input = folder / "picture.png", output = folder / "earth.raw";
    ASSERT_TRUE(stbi_write_png(input.c_str(), side, side, 3, pixels.data(), side * 3));

    kit::Finished converted = check({unpacked() / "/usr/bin/makeraw", input, output});
    ASSERT_EQ(converted.status, 0) << described(converted);
    std::string raw = kit::readFile(output);
    ASSERT_EQ(raw.size(), pictureBytes);
    auto pixelAt = [&](size_t byte) {
        return Rgb {(unsigned char)raw[byte], (unsigned char)raw[byte + 1],
                    (unsigned char)raw[byte + 2]};
    };
    EXPECT_TRUE(near(pixelAt(0), blue)) << pixelAt(0);
    EXPECT_TRUE(near(pixelAt(pictureBytes - 3), red)) << pixelAt(pictureBytes - 3);
}

// -------------------------------------------------------------- cmake --install

// The install rules away from /usr, and the removal that packaging/
// documents: the menu entries name the prefix really installed to.
TEST(CmakeInstall, PutsEverythingUnderThePrefixAndTheManifestRemovesIt)
{
    TempFolder prefix;
    kit::Finished installed =
        check({CMAKE_COMMAND, "--install", plomat::binaryDir, "--prefix", prefix.path()});
    ASSERT_EQ(installed.status, 0) << described(installed);

    for (const std::string& file : expectedFiles()) {
        fs::path relative = fs::path(file).lexically_relative("/usr");
        EXPECT_TRUE(fs::exists(prefix / relative.string())) << relative;
    }
    auto keys = desktopEntry(prefix / "share/applications/plomat-tremlin.desktop");
    EXPECT_EQ(keys["Exec"], prefix / "bin/tremlin");
    EXPECT_EQ(keys["Path"], prefix / "share/plomat");

    std::string manifest = std::string(plomat::binaryDir) + "/install_manifest.txt";
    kit::Finished removed = check({"sh", "-c", "xargs -d '\\n' rm -f -- < \"$0\"", manifest});
    ASSERT_EQ(removed.status, 0) << described(removed);
    for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
        EXPECT_TRUE(entry.is_directory()) << "left behind: " << entry.path();
}

}  // namespace

// --root=FOLDER judges the menu entries of the package installed under FOLDER.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string rootOption = "--root=";
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.starts_with(rootOption) && argument.size() > rootOption.size()) {
            givenRoot = argument.substr(rootOption.size());
        } else {
            std::cerr << "usage: " << argv[0] << " [--root=FOLDER] [GoogleTest options]\n";
            return 2;
        }
    }
    // The other tests judge the package file, not what is installed.
    if (!givenRoot.empty() && GTEST_FLAG_GET(filter) == "*")
        GTEST_FLAG_SET(filter, "Demos/MenuEntry.*");
    return RUN_ALL_TESTS();
}

// What the behaviour tests share: a program started on the GLUT/GL double,
// what it printed, the ways it may end, the call log cut into the pieces a
// test looks at, and the primitives that the double's GL model saw drawn.
//
// A behaviour test binary holds one program: its own sources, main renamed,
// linked against the double, and underTest.cpp, which names the program.
#ifndef TESTS_BEHAVIOUR_SUPPORT_H
#define TESTS_BEHAVIOUR_SUPPORT_H

#include "double.h"
#include "kit/files.h"
#include "plomatExpected.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace behaviour {

// ------------------------------------------------------- the program itself

// The program this binary was built with, and its main (underTest.cpp).
const plomat::ExpectedProgram& programUnderTest();
int programMain(int argc, char** argv);

// The program's entry in a test's table of what each program is expected to
// do (records with a `name`); throws std::invalid_argument when it has none.
template <typename Record, std::size_t count>
const Record& expectationsOf(const Record (&table)[count])
{
    for (const Record& record : table)
        if (std::string(record.name) == programUnderTest().name)
            return record;
    throw std::invalid_argument(std::string("no expectations for ") + programUnderTest().name);
}

// A turn of the scene by its two sliders, and where the camera then sees a
// point of the surface: a row of a family's table of turns worked by hand.
struct TurnCase {
    const char* name;
    double angle1, angle2;                            // the sliders' turns about y and about x
    fake::Vec3 (*eye)(double x, double y, double z);  // where the camera sees (x, y, z)
};

struct Started {
    int main = 0;              // the main window
    std::vector<int> sliders;  // the other windows, in order of creation
    std::string output;        // what main printed
};

// Forgets the double's state and runs main as a user's start does, by the
// program's path; the double's main loop returns at once.
Started start();
// Runs main by the program's path, as it is: no reset, output not captured.
void runMain();
// Started, with the first reshape that GLUT delivers before the first frame,
// at the program's own window size unless another is given.
Started startShown();
Started startShown(int width, int height);

// ------------------------------------------------------------------ output

// What the action printed on standard output.
std::string printedBy(const std::function<void()>& action);

// ------------------------------------------------------------------- exits

// Expects the action to end the process with the status, having printed on
// standard output what the extended regular expression matches. (Death tests
// read standard error: the child's standard output is sent there.)
void expectExit(const std::function<void()>& action, int status, const std::string& printed);
// Escape typed in the window ends the program with status 0, printing nothing.
void expectEscapeEnds(int window);
// The action ends with status 1 on a picture that cannot be opened, printing
// the loader's message and its explanation, then what `after` matches.
void expectMissingPictureEnds(const std::function<void()>& action, const std::string& after = "");

// A temporary folder, the current directory while it lives, holding an
// empty earth.raw: a valid, black picture that costs nothing to read. The
// former current directory is current again afterwards.
class PictureFolder {
public:
    PictureFolder();
    ~PictureFolder();
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    // The folder was made and entered.
    bool ready() const { return ready_; }

private:
    std::optional<kit::TempFolder> folder_;
    int formerFolder_ = -1;  // open, to go back to
    bool ready_ = false;
};

// ---------------------------------------------------------------- call log

// The recorded calls from index first on.
std::vector<fake::Call> callsFrom(std::size_t first);
// The index of the first call with this name from index first on; the size
// of the log when there is none.
std::size_t indexOf(const std::vector<fake::Call>& calls, const std::string& name,
                    std::size_t first = 0);

// The primitives drawn while the action ran, and those of the one frame the
// window draws now (the double's model of what reached GL).
std::vector<fake::Primitive> primitivesDuring(const std::function<void()>& action);
std::vector<fake::Primitive> framePrimitives(int window);
// The quad strips among them, the top one first: the order in which a
// surface sends its strips does not change the picture.
std::vector<fake::Primitive> stripsTopFirst(const std::vector<fake::Primitive>& primitives);
// Every vertex of the primitives, in order.
std::vector<fake::Vertex> verticesOf(const std::vector<fake::Primitive>& primitives);

// A float argument as GL received it.
inline double f(double value)
{
    return static_cast<float>(value);
}

// Each component within tolerance of the other's.
template <std::size_t n>
bool near(const std::array<double, n>& a, const std::array<double, n>& b, double tolerance = 1e-6)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::abs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

template <std::size_t n>
std::string text(const std::array<double, n>& a)
{
    std::string result = "(";
    for (std::size_t i = 0; i < n; ++i)
        result += (i ? ", " : "") + std::to_string(a[i]);
    return result + ")";
}

}  // namespace behaviour

#endif

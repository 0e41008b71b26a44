/*
 * Runs actions of a program under test and hands back what they caused: text, an exit, recorded
 * calls or drawn primitives. Output is captured within the process, while exits are checked in a
 * death-test child. The drawing helpers chain: a frame's primitives are cut from the double's
 * growing log, then filtered into strips or flattened into vertices. PictureFolder changes the
 * current directory of the whole process, so its lifetime must enclose whatever relies on
 * earth.raw.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace behaviour {

std::string printedBy(const std::function<void()>& action)
{
    // Text buffered earlier must leave before the capture starts, or it would be counted as the
    // action's.
    fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void expectExit(const std::function<void()>& action, int status, const std::string& printed)
{
    // Nothing the parent has buffered may reach the child's output.
    fflush(stdout);
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            action();
        },
        testing::ExitedWithCode(status), printed);
}

void expectEscapeEnds(int window)
{
    const unsigned char escape = 27;
    // The pattern matches only empty output, so a single printed character fails the test.
    expectExit([window] { fake::key(window, escape); }, 0, "^$");
}

void expectMissingPictureEnds(const std::function<void()>& action, const std::string& after)
{
    // The message, then the three lines on standard error that say where the
    // picture was looked for and what to do (rawImageTest holds their words).
    const std::string explanation = "The program looks for earth\\.raw in [^\n]*\n[^\n]*\n[^\n]*\n";
    expectExit(action, 1, "^Unable to open file: earth\\.raw\n" + explanation + after + "$");
}

PictureFolder::PictureFolder()
{
    // A failed step is reported and leaves ready_ false instead of throwing, so callers must check
    // ready().
    try {
        folder_.emplace("plomatBehaviour");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return;
    }
    if (!kit::writeFile(*folder_ / "earth.raw", "")) {
        ADD_FAILURE() << "cannot write " << *folder_ / "earth.raw";
        return;
    }
    // Held as a descriptor, so the destructor can return with fchdir without knowing the path.
    formerFolder_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (formerFolder_ < 0) {
        ADD_FAILURE() << "cannot keep the current directory: " << std::strerror(errno);
        return;
    }
    if (chdir(folder_->path().c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << folder_->path();
        return;
    }
    ready_ = true;
}

// The folder goes with its object, once the process has gone back.
PictureFolder::~PictureFolder()
{
    if (ready_ && fchdir(formerFolder_) != 0)
        ADD_FAILURE() << "cannot go back from " << folder_->path() << ": " << std::strerror(errno);
    // Tested apart from ready_, since the descriptor is already open when chdir fails.
    if (formerFolder_ >= 0)
        close(formerFolder_);
}

std::vector<fake::Call> callsFrom(std::size_t first)
{
    const std::vector<fake::Call>& all = fake::calls();
    // The clamp makes a start past the end give an empty result: with 5 calls, 3 yields the last
    // two and 9 yields none.
    return std::vector<fake::Call>(all.begin() + std::min(first, all.size()), all.end());
}

std::size_t indexOf(const std::vector<fake::Call>& calls, const std::string& name,
                    std::size_t first)
{
    std::size_t i = first;
    while (i < calls.size() && calls[i].name != name)
        ++i;
    return i;
}

std::vector<fake::Primitive> primitivesDuring(const std::function<void()>& action)
{
    // Only the count is kept, because the action may grow the log and invalidate iterators.
    const std::size_t before = fake::primitives().size();
    action();
    const std::vector<fake::Primitive>& all = fake::primitives();
    return std::vector<fake::Primitive>(all.begin() + std::min(before, all.size()), all.end());
}

std::vector<fake::Primitive> framePrimitives(int window)
{
    return primitivesDuring([window] { fake::display(window); });
}

std::vector<fake::Primitive> stripsTopFirst(const std::vector<fake::Primitive>& primitives)
{
    std::vector<fake::Primitive> strips;
    for (const fake::Primitive& p : primitives)
        if (p.mode == GL_QUAD_STRIP && !p.vertices.empty())
            strips.push_back(p);
    // Compares the y of each first vertex, so a strip starting at y = 1 precedes one at 0; equal
    // heights keep their drawing order.
    std::stable_sort(strips.begin(), strips.end(),
                     [](const fake::Primitive& a, const fake::Primitive& b) {
                         return a.vertices[0].object[1] > b.vertices[0].object[1];
                     });
    return strips;
}

std::vector<fake::Vertex> verticesOf(const std::vector<fake::Primitive>& primitives)
{
    // Nothing is merged: a point sent by two strips appears twice.
    std::vector<fake::Vertex> found;
    for (const fake::Primitive& p : primitives)
        found.insert(found.end(), p.vertices.begin(), p.vertices.end());
    return found;
}

}  // namespace behaviour

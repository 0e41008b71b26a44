// Kept apart from support.cpp: only binaries that hold a program (and so
// underTest.cpp) link this.
#include "support.h"

#include <string>

namespace behaviour {

void runMain()
{
    std::string path = programUnderTest().path;
    char* argv[] = {path.data(), nullptr};
    programMain(1, argv);
}

Started start()
{
    fake::reset();
    Started started;
    started.output = printedBy(runMain);
    const std::vector<int> ids = fake::windowIds();
    if (!ids.empty()) {
        started.main = ids.front();
        started.sliders.assign(ids.begin() + 1, ids.end());
    }
    return started;
}

Started startShown(int width, int height)
{
    Started started = start();
    printedBy([&] { fake::reshape(started.main, width, height); });
    return started;
}

Started startShown()
{
    const plomat::ExpectedProgram& program = programUnderTest();
    return startShown(program.width, program.height);
}

}  // namespace behaviour

// Names the program a behaviour test binary holds. Built once per program
// with PROGRAM_NAME, its name, and PROGRAM_MAIN, its renamed main.
#include "support.h"

int PROGRAM_MAIN(int argc, char** argv);

namespace behaviour {

const plomat::ExpectedProgram& programUnderTest()
{
    static const plomat::ExpectedProgram& program = plomat::expectedProgram(PROGRAM_NAME);
    return program;
}

int programMain(int argc, char** argv)
{
    return PROGRAM_MAIN(argc, argv);
}

}  // namespace behaviour

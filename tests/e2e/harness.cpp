// End-to-end harness: programs on the kit's X server, on a pty.
#include "harness.h"

#include <ostream>

namespace plomat {

void PrintTo(const ExpectedProgram& program, std::ostream* out)
{
    *out << program.name;
}

}  // namespace plomat

namespace e2e {

// Copies the matching rows in the table's order, so the generated tests keep that order. An empty
// family takes every row, and an unknown one gives an empty list.
std::vector<ExpectedProgram> programsOf(const std::string& family)
{
    std::vector<ExpectedProgram> chosen;
    for (const ExpectedProgram& program : plomat::expectedPrograms)
        if (family.empty() || family == program.family)
            chosen.push_back(program);
    return chosen;
}

std::string programName(const testing::TestParamInfo<ExpectedProgram>& info)
{
    return info.param.name;
}

Program::Program(XServer& server, const std::string& path, const std::vector<std::string>& args,
                 const std::string& cwd, const Environment& environment)
    : server_(server), cwd_(cwd)
{
    // The folder has to exist before command.folder is set below, as the process starts in it.
    if (cwd_.empty()) {
        ownFolder_ = std::make_unique<TempFolder>("e2eProgram");
        cwd_ = ownFolder_->path();
    }
    kit::Command command;
    command.argv = {path};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.folder = cwd_;
    command.environment = environment;
    // This drops what the caller's shell set; settings passed in environment still reach the
    // program.
    command.unset = kit::frameHookSettings;
    for (const auto& variable : kit::displayEnvironment(server_.name()))
        command.environment.push_back(variable);
    command.output = kit::Output::pty;
    process_ = std::make_unique<kit::Process>(command);
}

::Window Program::waitForWindow(const std::string& title, int timeoutMs)
{
    // The callback is asked while waiting. When it returns false the wait ends with 0, so a
    // program that exits early does not use up timeoutMs.
    return server_.waitForWindow(title, timeoutMs, [this] {
        process_->readAvailable();  // a program blocks when nobody reads its output
        return running();
    });
}

}  // namespace e2e

// Starting a program and seeing it through: its arguments, folder and
// environment, where its output goes, and its end.
//
// Every process started here has a process group of its own (stopped as a
// whole, so what it started goes with it), is sent a signal of the caller's
// choosing when the caller dies (a ctest timeout kills the test, and nothing
// it started may outlive it), reads /dev/null and writes no core file when
// it crashes. Its input is /dev/null, or with Command::terminalInput the
// terminal its output goes to, where the caller types.
#ifndef TESTS_KIT_PROCESS_H
#define TESTS_KIT_PROCESS_H

#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// Variables added to the caller's environment (replacing any of the same
// name) for one process; the caller's own environment stays as it is.
using Environment = std::vector<std::pair<std::string, std::string>>;

enum class Output {
    pty,    // standard output and error together on a pseudo-terminal, so the
            // program line-buffers them; read while it runs
    file,   // both together into Command::outputFile
    split,  // each on a pipe of its own, read while it runs
};

struct Command {
    std::vector<std::string> argv;   // argv[0]: the program's path, or a bare name
                                     // looked up on the caller's PATH, as a shell does
    std::string folder;              // where it starts; empty: where the caller is
    Environment environment;         // added to the caller's
    std::vector<std::string> unset;  // names taken out of the caller's
    Output output = Output::pty;
    std::string outputFile;      // with Output::file: created or emptied
    int deathSignal = SIGKILL;   // what it is sent when the caller dies
    int stopGraceMs = 0;         // stopping: SIGTERM first and SIGKILL after
                                 // this long; 0: SIGKILL at once
    std::vector<int> inherited;  // descriptors it keeps (others are closed)
    // With Output::pty: standard input on the terminal too, which becomes
    // its controlling terminal, as in a terminal window; Process::type
    // types at it. Otherwise it reads /dev/null.
    bool terminalInput = false;
};

class Process {
public:
    // Starts it; throws std::runtime_error when it cannot (no such folder or
    // program, no terminal left...).
    explicit Process(const Command& command);
    ~Process();  // stops it if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int pid() const { return pid_; }

    // What it has written so far: with Output::pty both streams, with
    // Output::split its standard output, with Output::file the file. The
    // pty passes the bytes unchanged ("\n" stays "\n"). A program that
    // writes many kilobytes while nobody reads stops when its pty or pipe is
    // full: read now and then.
    std::string output();
    // Its standard error, with Output::split; "" otherwise.
    std::string errors();
    // Waits until output() contains text; false on timeout, and at once when
    // the program has ended without writing it.
    bool waitForOutput(const std::string& text, int timeoutMs = 5000);
    // Reads what has come, without waiting.
    void readAvailable();
    // Types keys at its terminal (Command::terminalInput), as bytes: "\r"
    // is Enter. False when the terminal is gone. Throws std::logic_error
    // for a process that reads no terminal.
    bool type(const std::string& keys);

    bool running();
    // Waits for it to end; its exit status, or -1 on timeout or a signal.
    // Everything it wrote is in output() afterwards.
    int waitForExit(int timeoutMs = 5000);
    // The signal that ended it (SIGABRT, SIGSEGV, SIGKILL...), 0 if none.
    int terminatingSignal() const { return signal_; }

    // Ends its whole process group (see Command::stopGraceMs).
    void stop();

private:
    Command command_;
    int pid_ = -1;
    int out_ = -1;  // pty, or standard output's pipe
    int err_ = -1;  // standard error's pipe
    std::string output_, errors_;
    int status_ = -2;  // -2: still running
    int signal_ = 0;

    void drain();
    void record(int waitStatus);
    void closeStreams();
};

// A program run to its end.
struct Finished {
    int status = -1;        // its exit status; -1 after a signal or the deadline
    int signal = 0;         // the signal that ended it
    bool timedOut = false;  // stopped at the deadline
    std::string output;     // as Process::output()
    std::string errors;     // as Process::errors()
};

// Runs command, stopping it (Command::stopGraceMs) when it is not done
// within timeoutMs. Throws as Process does.
Finished run(const Command& command, int timeoutMs);

// The path of an executable found on PATH, or "" when there is none.
std::string findOnPath(const std::string& name);

// The settings of the project's frame hook (tools/frameHook). A program that
// runs under test or measurement takes them from its starter only, never
// from the shell (a PLOMAT_HOLD=1 left there would stop it at every tick):
// put them in Command::unset, and any the starter wants in environment.
extern const std::vector<std::string> frameHookSettings;

// Whether process pid is gone and reaped: no process, no zombie.
bool processGone(int pid);
// Whether it is dead, though perhaps not reaped yet by whoever inherited it.
bool processDead(int pid);

}  // namespace kit

#endif

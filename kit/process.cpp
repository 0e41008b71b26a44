#include "kit/process.h"

#include "kit/files.h"
#include "kit/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace kit {

namespace {

const int drainMs = 2000;  // for the last output after a program ended
const int drainPollMs = 10;

std::string errnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// The caller's environment with the command's changes.
std::vector<std::string> environmentOf(const Command& command)
{
    auto changed = [&](const std::string& entry) {
        for (const std::string& name : command.unset)
            if (entry.rfind(name + "=", 0) == 0)
                return true;
        for (const auto& variable : command.environment)
            if (entry.rfind(variable.first + "=", 0) == 0)
                return true;
        return false;
    };
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e)
        if (!changed(*e))
            result.push_back(*e);
    // Of two settings of one name the later wins.
    const Environment& added = command.environment;
    for (auto variable = added.begin(); variable != added.end(); ++variable) {
        bool setAgain = std::any_of(variable + 1, added.end(), [&](const auto& later) {
            return later.first == variable->first;
        });
        if (!setAgain)
            result.push_back(variable->first + "=" + variable->second);
    }
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Reads what fd holds into text; false once every writer has closed it.
bool readInto(int fd, std::string& text)
{
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        return false;  // 0 from a pipe, EIO from a pty: nothing more will come
    }
}

// A descriptor of ours, closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) { }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) { }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(errnoText(what));
}

void setNonBlocking(const Descriptor& fd)
{
    fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

Descriptor duplicate(const Descriptor& fd)
{
    return Descriptor(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
}

struct Pipe {
    Descriptor readEnd, writeEnd;
};

Pipe makePipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) < 0)
        fail("pipe");
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// ------------------------------------------------ what the child runs

// The file to execute for argv[0]. A bare name is found as a shell finds it,
// never in the folder the program starts in; the program still sees the
// name as its argv[0].
std::string programToStart(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const std::string found = findOnPath(name);
    if (found.empty())
        throw std::runtime_error("cannot start " + name + ": not found on PATH");
    return std::filesystem::absolute(found).string();  // PATH may hold "."
}

// The program, its arguments and its environment, made before fork, since
// the child may make only async-signal-safe calls.
struct Exec {
    explicit Exec(const Command& command)
        : program(programToStart(command.argv[0])), arguments(command.argv),
          environment(environmentOf(command)), argv(pointersTo(arguments)),
          envp(pointersTo(environment))
    {
    }
    Exec(const Exec&) = delete;  // argv and envp point into the strings

    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// ------------------------------------------------ where its output goes

// The child's standard output and error, and the ends the parent reads.
struct Streams {
    Descriptor childOut, childErr;
    Descriptor out;  // the pty, or standard output's pipe; none with a file
    Descriptor err;  // standard error's pipe
};

// Both on a pseudo-terminal that passes the bytes as written: no "\n" to
// "\r\n", no echo.
Streams ptyStreams()
{
    Streams streams;
    streams.out = Descriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    const int master = streams.out.get();
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
        fail("cannot open a pseudo-terminal");
    const char* slaveName = ptsname(master);
    streams.childOut = Descriptor(slaveName ? open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1);
    if (streams.childOut.get() < 0)
        fail("cannot open the pseudo-terminal's slave");
    termios modes;
    if (tcgetattr(streams.childOut.get(), &modes) == 0) {
        modes.c_oflag &= ~tcflag_t(OPOST);
        modes.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(streams.childOut.get(), TCSANOW, &modes);
    }
    setNonBlocking(streams.out);
    streams.childErr = duplicate(streams.childOut);
    return streams;
}

// Both into one file, created or emptied.
Streams fileStreams(const std::string& path)
{
    Streams streams;
    streams.childOut =
        Descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (streams.childOut.get() < 0)
        fail("cannot open " + path);
    streams.childErr = duplicate(streams.childOut);
    return streams;
}

// Each on a pipe of its own.
Streams pipeStreams()
{
    Pipe outPipe = makePipe();
    Pipe errPipe = makePipe();
    Streams streams;
    streams.out = std::move(outPipe.readEnd);
    streams.err = std::move(errPipe.readEnd);
    streams.childOut = std::move(outPipe.writeEnd);
    streams.childErr = std::move(errPipe.writeEnd);
    setNonBlocking(streams.out);
    setNonBlocking(streams.err);
    return streams;
}

Streams openStreams(const Command& command)
{
    switch (command.output) {
    case Output::pty:
        return ptyStreams();
    case Output::file:
        return fileStreams(command.outputFile);
    case Output::split:
        return pipeStreams();
    }
    throw std::invalid_argument("no such kind of output");
}

// ------------------------------------------------ the child's side

// The child reports a failed chdir or exec on the start pipe; exec closes
// the pipe, which tells the parent the program runs.
enum StartStep : int { enteringFolder = 1, executing = 2 };
struct StartFailure {
    int step;   // a StartStep
    int error;  // its errno
};

// Closes every descriptor from 3 on except those in keep (sorted).
void closeAllBut(const std::vector<int>& keep)
{
    unsigned from = 3;
    for (int fd : keep) {
        if (fd >= int(from)) {
            if (fd > int(from))
                close_range(from, unsigned(fd) - 1, 0);
            from = unsigned(fd) + 1;
        }
    }
    close_range(from, ~0u, 0);
}

// Makes the child what process.h promises: sent the command's death signal
// when the caller dies, a process group of its own, no core file, input
// (/dev/null or its terminal), its output on streams, and no descriptor open beyond those but
// the ones in keep (the inherited ones and the start pipe). In the child,
// after fork: only async-signal-safe calls from here on.
void setUpChild(const Command& command, pid_t parent, int input, const Streams& streams,
                const std::vector<int>& keep)
{
    prctl(PR_SET_PDEATHSIG, command.deathSignal);
    if (getppid() != parent)
        _exit(127);  // the caller died before the signal was set
    setsid();        // its own process group, stopped as a whole
    rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // a crash under test leaves no core file
    dup2(input, 0);
    if (command.terminalInput)
        ioctl(0, TIOCSCTTY, 0);  // the new session's controlling terminal
    dup2(streams.childOut.get(), 1);
    dup2(streams.childErr.get(), 2);
    closeAllBut(keep);
    for (int fd : command.inherited)
        fcntl(fd, F_SETFD, 0);
}

// Enters the command's folder and runs the program; returns only to say on
// report why it could not, and then the child ends.
[[noreturn]] void execOrReport(const Command& command, const Exec& exec, int report)
{
    StartFailure failure = {enteringFolder, 0};
    if (command.folder.empty() || chdir(command.folder.c_str()) == 0) {
        execve(exec.program.c_str(), exec.argv.data(), exec.envp.data());
        failure.step = executing;
    }
    failure.error = errno;
    ssize_t ignored = write(report, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

// ------------------------------------------------ the parent's side

// Waits for the child's word on the start pipe: true, with its failure, when
// it could not start the program; false once exec closed the pipe.
bool startFailed(const Descriptor& report, StartFailure& failure)
{
    ssize_t n;
    do
        n = read(report.get(), &failure, sizeof failure);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof failure);
}

}  // namespace

const std::vector<std::string> frameHookSettings = {
    "PLOMAT_FRAME_LOG", "PLOMAT_SHOT", "PLOMAT_SHOT_FRAME", "PLOMAT_SHOT_EXIT", "PLOMAT_HOLD"};

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool processGone(int pid)
{
    return kill(pid, 0) < 0 && errno == ESRCH;
}

bool processDead(int pid)
{
    if (processGone(pid))
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');  // the name in parentheses may hold spaces
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

Process::Process(const Command& command) : command_(command)
{
    if (command_.argv.empty())
        throw std::invalid_argument("a command needs a program");
    if (command_.terminalInput && command_.output != Output::pty)
        throw std::invalid_argument("input from a terminal needs the output on it");
    const Exec exec(command_);
    Streams streams = openStreams(command_);
    Pipe start = makePipe();
    Descriptor input(command_.terminalInput ? duplicate(streams.childOut)
                                            : Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC)));
    std::vector<int> keep = command_.inherited;
    keep.push_back(start.writeEnd.get());
    std::sort(keep.begin(), keep.end());

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        setUpChild(command_, parent, input.get(), streams, keep);
        execOrReport(command_, exec, start.writeEnd.get());
    }

    // The child holds its own copies; with ours closed, the start pipe ends
    // when exec closes the child's.
    streams.childOut.reset();
    streams.childErr.reset();
    input.reset();
    start.writeEnd.reset();
    StartFailure failure;
    if (startFailed(start.readEnd, failure)) {
        int status;
        waitpid(pid, &status, 0);
        errno = failure.error;
        fail(failure.step == enteringFolder ? "cannot enter " + command_.folder
                                            : "cannot start " + command_.argv[0]);
    }
    pid_ = pid;
    out_ = streams.out.release();
    err_ = streams.err.release();
}

Process::~Process()
{
    stop();
    closeStreams();
}

void Process::stop()
{
    if (pid_ <= 0)
        return;
    if (command_.stopGraceMs > 0 && running()) {
        kill(-pid_, SIGTERM);
        waitUntil(
            [this] {
                readAvailable();
                return !running();
            },
            command_.stopGraceMs);
    }
    // The whole group: what it started goes with it, even after it ended.
    kill(-pid_, SIGKILL);
    if (status_ == -2) {
        kill(pid_, SIGKILL);
        // What ended it: SIGKILL, or an exit of its own just before.
        int waitStatus = 0;
        if (waitpid(pid_, &waitStatus, 0) == pid_)
            record(waitStatus);
        else
            status_ = -1;
    }
}

void Process::closeStreams()
{
    for (int* fd : {&out_, &err_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

void Process::readAvailable()
{
    if (out_ >= 0 && !readInto(out_, output_)) {
        close(out_);
        out_ = -1;
    }
    if (err_ >= 0 && !readInto(err_, errors_)) {
        close(err_);
        err_ = -1;
    }
}

bool Process::type(const std::string& keys)
{
    if (!command_.terminalInput)
        throw std::logic_error("cannot type at " + command_.argv[0] + ": it reads no terminal");
    readAvailable();  // a full terminal would block the program's writes
    size_t written = 0;
    while (out_ >= 0 && written < keys.size()) {
        ssize_t n = write(out_, keys.data() + written, keys.size() - written);
        if (n > 0)
            written += size_t(n);
        else if (n < 0 && errno == EAGAIN) {
            // Full: the program has not read what came before.
            bool room = waitUntil([this] {
                readAvailable();
                pollfd p {out_, POLLOUT, 0};
                return out_ < 0 || poll(&p, 1, 0) > 0;
            });
            if (!room)
                return false;
        } else if (!(n < 0 && errno == EINTR))
            return false;
    }
    return written == keys.size();
}

// After the program ended: read until its streams report their end.
void Process::drain()
{
    Clock::time_point start = Clock::now();
    while ((out_ >= 0 || err_ >= 0) && msSince(start) < drainMs) {
        readAvailable();
        pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ >= 0 || err_ >= 0)
            poll(p, 2, drainPollMs);
    }
}

void Process::record(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        status_ = WEXITSTATUS(waitStatus);
        signal_ = 0;
    } else {
        status_ = -1;
        signal_ = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    }
}

std::string Process::output()
{
    if (command_.output == Output::file)
        return readFile(command_.outputFile);
    readAvailable();
    if (!running())
        drain();
    return output_;
}

std::string Process::errors()
{
    output();
    return errors_;
}

bool Process::waitForOutput(const std::string& text, int timeoutMs)
{
    std::string seen;
    return waitUntil(
               [&] {
                   seen = output();
                   return seen.find(text) != std::string::npos || !running();
               },
               timeoutMs) &&
        seen.find(text) != std::string::npos;
}

bool Process::running()
{
    if (status_ != -2)
        return false;
    int waitStatus = 0;
    pid_t r = waitpid(pid_, &waitStatus, WNOHANG);
    if (r == pid_)
        record(waitStatus);
    else if (r < 0)
        status_ = -1;  // not our child any more: nothing to wait for
    return status_ == -2;
}

int Process::waitForExit(int timeoutMs)
{
    bool ended = waitUntil(
        [this] {
            readAvailable();
            return !running();
        },
        timeoutMs);
    if (!ended)
        return -1;
    drain();
    return status_;
}

Finished run(const Command& command, int timeoutMs)
{
    Process process(command);
    Finished finished;
    finished.status = process.waitForExit(timeoutMs);
    if (process.running()) {
        finished.timedOut = true;
        process.stop();
        finished.status = -1;
    }
    finished.signal = process.terminatingSignal();
    finished.output = process.output();
    finished.errors = process.errors();
    return finished;
}

}  // namespace kit

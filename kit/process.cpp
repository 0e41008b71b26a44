#include "kit/process.h"

#include "kit/files.h"
#include "kit/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

// In the child, after fork: only async-signal-safe calls from here on.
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

    // Everything the child needs is prepared before fork.
    std::vector<std::string> environment = environmentOf(command_);
    std::vector<char*> envp = pointersTo(environment);
    std::vector<std::string> arguments = command_.argv;
    std::vector<char*> argv = pointersTo(arguments);
    const std::string& path = command_.argv[0];

    auto fail = [this](const std::string& message) {
        closeStreams();
        throw std::runtime_error(message);
    };

    // A bare name is found as a shell finds it, never in the folder it
    // starts in; the program still sees the name as its argv[0].
    std::string program = path;
    if (path.find('/') == std::string::npos) {
        program = findOnPath(path);
        if (program.empty())
            fail("cannot start " + path + ": not found on PATH");
        program = std::filesystem::absolute(program).string();  // PATH may hold "."
    }

    int childOut = -1, childErr = -1;
    switch (command_.output) {
    case Output::pty: {
        out_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (out_ < 0 || grantpt(out_) < 0 || unlockpt(out_) < 0)
            fail(errnoText("cannot open a pseudo-terminal"));
        const char* slaveName = ptsname(out_);
        childOut = slaveName ? open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        if (childOut < 0)
            fail(errnoText("cannot open the pseudo-terminal's slave"));
        // The terminal passes the bytes as written: no "\n" to "\r\n", no echo.
        termios modes;
        if (tcgetattr(childOut, &modes) == 0) {
            modes.c_oflag &= ~tcflag_t(OPOST);
            modes.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(childOut, TCSANOW, &modes);
        }
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
        childErr = dup(childOut);
        break;
    }
    case Output::file:
        childOut =
            open(command_.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (childOut < 0)
            fail(errnoText("cannot open " + command_.outputFile));
        childErr = dup(childOut);
        break;
    case Output::split: {
        int outPipe[2], errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) < 0)
            fail(errnoText("pipe"));
        if (pipe2(errPipe, O_CLOEXEC) < 0) {
            close(outPipe[0]);
            close(outPipe[1]);
            fail(errnoText("pipe"));
        }
        out_ = outPipe[0];
        err_ = errPipe[0];
        childOut = outPipe[1];
        childErr = errPipe[1];
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
        fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
        break;
    }
    }
    auto closeChildEnds = [&] {
        close(childOut);
        if (childErr >= 0)
            close(childErr);
    };

    // The child reports a failed chdir or exec through this pipe; exec
    // closes it, which tells the parent the program runs.
    int startPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) < 0) {
        closeChildEnds();
        fail(errnoText("pipe"));
    }
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<int> keep = command_.inherited;
    keep.push_back(startPipe[1]);
    std::sort(keep.begin(), keep.end());
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        closeChildEnds();
        close(null);
        close(startPipe[0]);
        close(startPipe[1]);
        fail(errnoText("fork"));
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, command_.deathSignal);
        if (getppid() != parent)
            _exit(127);  // the caller died before the signal was set
        setsid();        // its own process group, stopped as a whole
        rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);  // a crash under test leaves no core file
        dup2(null, 0);
        dup2(childOut, 1);
        dup2(childErr, 2);
        closeAllBut(keep);
        for (int fd : command_.inherited)
            fcntl(fd, F_SETFD, 0);
        int failure[2] = {0, 0};
        if (!command_.folder.empty() && chdir(command_.folder.c_str()) < 0) {
            failure[0] = 1;
        } else {
            execve(program.c_str(), argv.data(), envp.data());
            failure[0] = 2;
        }
        failure[1] = errno;
        ssize_t ignored = write(startPipe[1], failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    pid_ = pid;
    closeChildEnds();
    close(null);
    close(startPipe[1]);
    int failure[2] = {0, 0};
    ssize_t n;
    do
        n = read(startPipe[0], failure, sizeof failure);
    while (n < 0 && errno == EINTR);
    close(startPipe[0]);
    if (n == ssize_t(sizeof failure)) {
        int status;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        errno = failure[1];
        fail(errnoText(failure[0] == 1 ? "cannot enter " + command_.folder
                                       : "cannot start " + path));
    }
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
        int status;
        waitpid(pid_, &status, 0);
        status_ = -1;
        signal_ = SIGKILL;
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

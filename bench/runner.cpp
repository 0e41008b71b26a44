/*
 * benchRun: measures the five demos on a private Xvfb server with Mesa's
 * software renderer, each beside its two references, and prints the table.
 *
 *   benchRun [--programs halvex,corvik,...] [--sizes default,1920x1080]
 *            [--duration SECONDS] [--warmup SECONDS] [--rounds N]
 *            [--screen WxH] [--data DIR] [--program-preload LIBRARY]
 *
 * For every program and window size it runs, one after another and round
 * after round, the program, its floor (benchFloor: the same windows, only
 * cleared and swapped) and its limit (benchLimit: the same frames from
 * precomputed arrays). Each run is one process on the server, with the
 * frame hook preloaded (LD_PRELOAD, PLOMAT_FRAME_LOG) so that frames are
 * counted outside the program, which stays as it is.
 *
 * What one run measures, all on CLOCK_MONOTONIC:
 *   first frame  from just before the program is started (fork and exec)
 *                to the moment the first line of its frame log shows up,
 *                watched every millisecond
 *   fps          main-window frames in the measured span, per second; the
 *                span starts `warmup` seconds after the first frame (or
 *                after the resize) and lasts `duration` seconds. The hook
 *                stamps each frame with the time since it was loaded; the
 *                first line, seen when it appears, ties that clock to ours.
 *   CPU / frame  CPU time of all the process's threads in the span
 *                (/proc/PID/task/TID/schedstat, nanoseconds), per frame;
 *                its user and system parts from /proc/PID/stat (in ticks
 *                of 10 ms, so coarser)
 *   peak RSS     VmHWM from /proc/PID/status at the end of the span, just
 *                before the process is ended with SIGTERM
 * A size other than "default" is reached by resizing the program's window
 * through X after its first frame, as a user would: the demos set their
 * size in main after glutInit, so GLUT's -geometry option cannot.
 *
 * The figures of every round are kept; the table shows their medians.
 * The limit's line "arrays N bytes" gives the size of its precomputed
 * frames, which the memory comparison takes off its peak: that memory is
 * the price of leaving the work out, not part of drawing.
 *
 * --program-preload puts one more library before the hook into the
 * programs' LD_PRELOAD (not the references'): a way to try out a change to
 * what a program calls without touching it, say a glFlush that does nothing.
 *
 * Exit status 0 when every run delivered its figures, 1 otherwise.
 */
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

/* ------------------------------------------------ what is measured */

struct Demo {
    std::string name;
    std::string path;
    int sliders;       /* sub-windows of the main window */
    int width, height; /* the size and place main asks for */
    int x, y;
    std::string title; /* empty: the program's path, as the textured demos do */
};

const std::vector<Demo> demos = {
    {"halvex", HALVEX_PATH, 4, 620, 640, 150, 150, "Plomat 6 Demo"},
    {"corvik", CORVIK_PATH, 4, 620, 640, 150, 150, "Plomat 6 Demo"},
    {"tremlin", TREMLIN_PATH, 2, 1000, 600, 200, 200, ""},
    {"fandor", FANDOR_PATH, 2, 1000, 600, 200, 200, ""},
    {"pivmar", PIVMAR_PATH, 2, 1000, 600, 200, 200, ""},
};

enum Kind { programKind, floorKind, limitKind, kindCount };
const char* const kindNames[kindCount] = {"program", "floor", "limit"};

struct Size {
    int width = 0, height = 0; /* 0: the program's own */
    std::string label() const
    {
        return width == 0 ? "default" : std::to_string(width) + "x" + std::to_string(height);
    }
};

struct Figures {
    bool ok = false;
    std::string error;
    double fps = 0;
    double cpuMs = 0;    /* per frame, all threads */
    double mainMs = 0;   /* per frame, the main thread */
    double userMs = 0;   /* per frame */
    double systemMs = 0; /* per frame */
    double firstFrameMs = 0;
    double peakRssMb = 0;
    double arraysMb = 0; /* the limit's precomputed frames */
    long frames = 0;
};

struct Options {
    std::vector<std::string> programs;
    std::vector<Size> sizes;
    double duration = 10;
    double warmup = 1;
    int rounds = 1;
    int screenWidth = 1280, screenHeight = 1024;
    std::string data = DATA_DIR;
    std::string programPreload;
};

/* ------------------------------------------------ clocks and processes */

double now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

void sleepFor(double seconds)
{
    if (seconds <= 0)
        return;
    timespec time;
    time.tv_sec = (time_t)seconds;
    time.tv_nsec = (long)((seconds - time.tv_sec) * 1e9);
    while (nanosleep(&time, &time) != 0 && errno == EINTR) { }
}

const double pollInterval = 0.001;

/* A process we started, in a process group of its own. */
struct Child {
    pid_t pid = -1;
    bool ended = false;

    bool running()
    {
        if (pid > 0 && !ended && waitpid(pid, nullptr, WNOHANG) == pid)
            ended = true;
        return pid > 0 && !ended;
    }

    /* SIGTERM to the group, then SIGKILL after a grace period. */
    void stop(double grace = 3.0)
    {
        if (pid <= 0 || ended)
            return;
        kill(-pid, SIGTERM);
        double deadline = now() + grace;
        while (running() && now() < deadline)
            sleepFor(pollInterval);
        if (running()) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ended = true;
    }
};

/*
 * Starts argv in directory cwd with env added to the environment, in a
 * process group of its own, its output to outputPath. It dies with us.
 */
Child startChild(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::map<std::string, std::string>& env, const std::string& outputPath,
                 int keepFd = -1)
{
    Child child;
    child.pid = fork();
    if (child.pid != 0) {
        setpgid(child.pid, child.pid); /* whichever of the two comes first */
        return child;
    }

    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nothing = open("/dev/null", O_RDONLY);
    if (output >= 0) {
        dup2(output, 1);
        dup2(output, 2);
    }
    if (nothing >= 0)
        dup2(nothing, 0);
    for (int fd = 3; fd < 1024; fd++)
        if (fd != keepFd)
            close(fd);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/* Removes a directory of plain files: the runs' logs and outputs. */
void removeDirectory(const std::string& path)
{
    if (path.empty())
        return;
    if (DIR* directory = opendir(path.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                unlink((path + "/" + entry->d_name).c_str());
        closedir(directory);
    }
    rmdir(path.c_str());
}

/* ------------------------------------------------ the X server */

int xErrors = 0;

int countXError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

struct XServer {
    Child xvfb;
    std::string name;
    Display* display = nullptr;
    std::string directory;

    bool start(int width, int height)
    {
        char folder[] = "/tmp/benchRunXXXXXX";
        if (!mkdtemp(folder))
            return false;
        directory = folder;

        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        xvfb = startChild({XVFB_PATH, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                           screen, "-nolisten", "tcp", "-noreset"},
                          "", {}, directory + "/xvfb.log", pipeFds[1]);
        close(pipeFds[1]);

        /* Xvfb writes its display number once it listens. */
        std::string number;
        double deadline = now() + 10;
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        while (now() < deadline && number.find('\n') == std::string::npos) {
            char buffer[32];
            ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got > 0)
                number.append(buffer, got);
            else if (got == 0 || !xvfb.running())
                break;
            else
                sleepFor(pollInterval);
        }
        close(pipeFds[0]);
        if (number.find('\n') == std::string::npos)
            return false;
        name = ":" + number.substr(0, number.find('\n'));
        display = XOpenDisplay(name.c_str());
        if (!display)
            return false;
        XSetErrorHandler(countXError);
        return true;
    }

    ~XServer()
    {
        if (display)
            XCloseDisplay(display);
        xvfb.stop();
        removeDirectory(directory);
    }

    /* The one top-level window that is showing: each run is alone on the server. */
    Window shownWindow()
    {
        Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(display, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    bool hasSize(Window window, int width, int height)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.width == width &&
            attributes.height == height;
    }
};

/* ------------------------------------------------ one run */

struct CpuTime {
    double total = 0; /* seconds, all threads */
    double main = 0;  /* seconds, the main thread alone */
    double user = 0;  /* seconds */
    double system = 0;
};

CpuTime cpuTime(pid_t pid)
{
    CpuTime time;
    std::string proc = "/proc/" + std::to_string(pid);

    /* utime and stime are fields 14 and 15, after the parenthesised name. */
    std::string stat = readFile(proc + "/stat");
    size_t end = stat.rfind(')');
    if (end != std::string::npos) {
        std::istringstream fields(stat.substr(end + 2));
        std::string field;
        double ticks = sysconf(_SC_CLK_TCK);
        for (int number = 3; fields >> field; number++) {
            if (number == 14)
                time.user = std::stod(field) / ticks;
            if (number == 15) {
                time.system = std::stod(field) / ticks;
                break;
            }
        }
    }

    DIR* tasks = opendir((proc + "/task").c_str());
    if (tasks) {
        while (dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            std::istringstream schedstat(readFile(proc + "/task/" + entry->d_name + "/schedstat"));
            double nanoseconds = 0;
            if (!(schedstat >> nanoseconds))
                continue;
            time.total += nanoseconds / 1e9;
            if (std::to_string(pid) == entry->d_name)
                time.main = nanoseconds / 1e9;
        }
        closedir(tasks);
    }
    return time;
}

double peakRssMb(pid_t pid)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

/* The frame log: the hook's seconds of every frame so far. */
struct FrameLog {
    std::string path;
    size_t readUpTo = 0;
    std::vector<double> seconds;

    void update()
    {
        std::string text = readFile(path);
        size_t start = readUpTo;
        for (size_t newline; (newline = text.find('\n', start)) != std::string::npos;
             start = newline + 1) {
            long number = 0;
            double stamp = 0;
            if (sscanf(text.c_str() + start, "%ld %lf", &number, &stamp) == 2)
                seconds.push_back(stamp);
        }
        readUpTo = start;
    }
};

struct Run {
    const Demo& demo;
    Kind kind;
    Size size;
    const Options& options;
    XServer& server;
};

std::vector<std::string> commandOf(const Run& run)
{
    const Demo& demo = run.demo;
    switch (run.kind) {
    case programKind:
        return {demo.path};
    case floorKind:
        return {FLOOR_PATH,
                "--sliders",
                std::to_string(demo.sliders),
                "--size",
                std::to_string(demo.width) + "x" + std::to_string(demo.height),
                "--position",
                std::to_string(demo.x) + "," + std::to_string(demo.y),
                "--title",
                demo.title.empty() ? std::string(FLOOR_PATH) : demo.title};
    default:
        return {LIMIT_PATH, demo.name};
    }
}

/* Waits until done() holds or the deadline passes, following the log meanwhile. */
template <typename Condition>
bool waitFor(Condition done, double timeout, FrameLog& log, Child& child)
{
    double deadline = now() + timeout;
    while (!done()) {
        if (now() > deadline || !child.running())
            return false;
        sleepFor(pollInterval);
        log.update();
    }
    return true;
}

Figures measure(const Run& run)
{
    Figures figures;
    std::string base = run.server.directory + "/" + run.demo.name + "." + kindNames[run.kind];
    FrameLog log;
    log.path = base + ".frames";
    std::string outputPath = base + ".out";
    unlink(log.path.c_str());

    std::map<std::string, std::string> env = {
        {"DISPLAY", run.server.name},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
        {"LD_PRELOAD",
         run.kind == programKind && !run.options.programPreload.empty()
             ? run.options.programPreload + ":" + FRAME_HOOK_PATH
             : FRAME_HOOK_PATH},
        {"PLOMAT_FRAME_LOG", log.path},
        {"PLOMAT_SHOT", ""},
    };

    double started = now();
    Child child = startChild(commandOf(run), run.options.data, env, outputPath);

    auto fail = [&](const std::string& why) {
        figures.error = why;
        child.stop();
        std::string output = readFile(outputPath);
        if (!output.empty())
            figures.error += "; it wrote: " + output.substr(0, 300);
        return figures;
    };

    const double startTimeout = 10;
    if (!waitFor([&] { return !log.seconds.empty(); }, startTimeout, log, child))
        return fail("no first frame");
    double firstSeen = now();
    figures.firstFrameMs = (firstSeen - started) * 1000;
    /* The hook's clock started at firstSeen less the first frame's stamp. */
    double hookZero = firstSeen - log.seconds.front();
    double settled = firstSeen;

    if (run.size.width != 0) {
        Window window = 0;
        if (!waitFor([&] { return (window = run.server.shownWindow()) != 0; }, startTimeout, log,
                     child))
            return fail("no window to resize");
        XResizeWindow(run.server.display, window, run.size.width, run.size.height);
        XSync(run.server.display, False);
        if (!waitFor([&] { return run.server.hasSize(window, run.size.width, run.size.height); },
                     startTimeout, log, child))
            return fail("the window did not take its new size");
        settled = now();
    }

    sleepFor(settled + run.options.warmup - now());
    CpuTime before = cpuTime(child.pid);
    double spanStart = now();
    sleepFor(run.options.duration);
    CpuTime after = cpuTime(child.pid);
    double spanEnd = now();
    figures.peakRssMb = peakRssMb(child.pid);
    if (!child.running())
        return fail("it ended during the measurement");
    child.stop();

    log.update();
    for (double stamp : log.seconds) {
        double at = hookZero + stamp;
        if (at >= spanStart && at < spanEnd)
            figures.frames++;
    }
    if (figures.frames == 0)
        return fail("no frames in the measured span");
    figures.fps = figures.frames / (spanEnd - spanStart);
    figures.cpuMs = (after.total - before.total) * 1000 / figures.frames;
    figures.mainMs = (after.main - before.main) * 1000 / figures.frames;
    figures.userMs = (after.user - before.user) * 1000 / figures.frames;
    figures.systemMs = (after.system - before.system) * 1000 / figures.frames;

    if (run.kind == limitKind) {
        long bytes = 0;
        if (sscanf(readFile(outputPath).c_str(), "arrays %ld bytes", &bytes) == 1)
            figures.arraysMb = bytes / (1024.0 * 1024.0);
    }
    unlink(log.path.c_str());
    unlink(outputPath.c_str());
    figures.ok = true;
    return figures;
}

/* ------------------------------------------------ the table */

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* The medians over the rounds of one program, size and kind. */
Figures medianOf(const std::vector<Figures>& rounds)
{
    Figures result;
    auto of = [&](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& figures : rounds)
            values.push_back(figures.*field);
        return median(values);
    };
    result.ok = true;
    result.fps = of(&Figures::fps);
    result.cpuMs = of(&Figures::cpuMs);
    result.mainMs = of(&Figures::mainMs);
    result.userMs = of(&Figures::userMs);
    result.systemMs = of(&Figures::systemMs);
    result.firstFrameMs = of(&Figures::firstFrameMs);
    result.peakRssMb = of(&Figures::peakRssMb);
    result.arraysMb = of(&Figures::arraysMb);
    return result;
}

/* The targets that the demos are held to. */
const double fpsShareOfFloor = 0.98;
const double cpuTimesLimit = 1.25;
const double rssOverLimitMb = 4.0;
const double firstFrameMs = 300;

std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char text[128];
    snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

struct Row {
    std::string program, size;
    Figures kinds[kindCount];
    /* The program's CPU per frame over the limit's, round by round: how far the noise goes. */
    double lowestCpuRatio = 0, highestCpuRatio = 0;
};

void printTables(const std::vector<Row>& rows, const Options& options)
{
    printf("\nMedians of %d round(s) of %g s each, after %g s of warm-up, on Xvfb %dx%d with "
           "LIBGL_ALWAYS_SOFTWARE=1.\n",
           options.rounds, options.duration, options.warmup, options.screenWidth,
           options.screenHeight);
    if (!options.programPreload.empty())
        printf("The programs ran with %s preloaded.\n", options.programPreload.c_str());
    printf("Each cell: program / floor / limit.\n\n");

    printf("| program | size | frames per second | CPU ms per frame (all threads) | first frame ms "
           "| peak RSS MB |\n");
    printf("|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const Figures* k = row.kinds;
        printf("| %s | %s | %s | %s | %s | %s |\n", row.program.c_str(), row.size.c_str(),
               format("%.1f / %.1f / %.1f", k[programKind].fps, k[floorKind].fps, k[limitKind].fps)
                   .c_str(),
               format("%.3f / %.3f / %.3f", k[programKind].cpuMs, k[floorKind].cpuMs,
                      k[limitKind].cpuMs)
                   .c_str(),
               format("%.0f / %.0f / %.0f", k[programKind].firstFrameMs, k[floorKind].firstFrameMs,
                      k[limitKind].firstFrameMs)
                   .c_str(),
               format("%.1f / %.1f / %.1f", k[programKind].peakRssMb, k[floorKind].peakRssMb,
                      k[limitKind].peakRssMb)
                   .c_str());
    }

    printf("\nCPU ms per frame: user + system (from ticks of 10 ms), and the main thread's part "
           "(the rest is the renderer's threads):\n\n");
    printf("| program | size | program | floor | limit |\n|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        printf("| %s | %s", row.program.c_str(), row.size.c_str());
        for (const Figures& figures : row.kinds)
            printf(
                " | %s",
                format("%.3f + %.3f; main %.3f", figures.userMs, figures.systemMs, figures.mainMs)
                    .c_str());
        printf(" |\n");
    }

    printf("\nAgainst the targets, from the medians (in brackets: the CPU ratio's range over the "
           "rounds, each round's program beside that round's limit; the limit's memory less its "
           "precomputed frames):\n\n");
    printf("| program | size | fps / floor's (>= 98%%) | CPU / limit's (<= 1.25) "
           "| RSS - limit's MB (<= 4) | first frame (<= 300 ms) |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const Figures* k = row.kinds;
        double fpsShare = k[programKind].fps / k[floorKind].fps;
        double cpuRatio = k[programKind].cpuMs / k[limitKind].cpuMs;
        double rssOver =
            k[programKind].peakRssMb - (k[limitKind].peakRssMb - k[limitKind].arraysMb);
        printf("| %s | %s | %.1f%% %s | %.2f (%.2f to %.2f) %s | %+.1f %s | %.0f ms %s |\n",
               row.program.c_str(), row.size.c_str(), fpsShare * 100,
               verdict(fpsShare >= fpsShareOfFloor), cpuRatio, row.lowestCpuRatio,
               row.highestCpuRatio, verdict(cpuRatio <= cpuTimesLimit), rssOver,
               verdict(rssOver <= rssOverLimitMb), k[programKind].firstFrameMs,
               verdict(k[programKind].firstFrameMs <= firstFrameMs));
    }
}

/* ------------------------------------------------ options */

[[noreturn]] void usage()
{
    fprintf(stderr,
            "usage: benchRun [--programs halvex,corvik,tremlin,fandor,pivmar] [--sizes "
            "default,1920x1080]\n"
            "                [--duration SECONDS] [--warmup SECONDS] [--rounds N] [--screen WxH] "
            "[--data DIR]\n"
            "                [--program-preload LIBRARY]\n");
    exit(2);
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    char end = 0;
    return sscanf(text.c_str(), "%dx%d%c", &width, &height, &end) == 2 && width > 0 && height > 0;
}

double parseNumber(const std::string& text)
{
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value > 0))
        usage();
    return value;
}

Options readOptions(int argc, char** argv)
{
    Options options;
    std::string programs = "halvex,corvik,tremlin,fandor,pivmar";
    std::string sizes = "default,1920x1080";
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (i + 1 == argc)
            usage();
        std::string value = argv[++i];
        if (option == "--programs")
            programs = value;
        else if (option == "--sizes")
            sizes = value;
        else if (option == "--duration")
            options.duration = parseNumber(value);
        else if (option == "--warmup")
            options.warmup = parseNumber(value);
        else if (option == "--rounds")
            options.rounds = (int)parseNumber(value);
        else if (option == "--screen") {
            if (!parseSize(value, options.screenWidth, options.screenHeight))
                usage();
        } else if (option == "--data")
            options.data = value;
        else if (option == "--program-preload")
            options.programPreload = value;
        else
            usage();
    }

    for (const std::string& name : splitList(programs)) {
        bool known =
            std::any_of(demos.begin(), demos.end(), [&](const Demo& d) { return d.name == name; });
        if (!known)
            usage();
        options.programs.push_back(name);
    }
    for (const std::string& text : splitList(sizes)) {
        Size size;
        if (text != "default" && !parseSize(text, size.width, size.height))
            usage();
        options.sizes.push_back(size);
    }
    if (options.programs.empty() || options.sizes.empty() || options.rounds < 1)
        usage();
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options = readOptions(argc, argv);
    signal(SIGPIPE, SIG_IGN);

    XServer server;
    if (!server.start(options.screenWidth, options.screenHeight)) {
        fprintf(stderr, "benchRun: could not start Xvfb\n");
        return 1;
    }

    bool allMeasured = true;
    std::vector<Row> rows;
    for (const std::string& name : options.programs) {
        const Demo& demo = *std::find_if(demos.begin(), demos.end(),
                                         [&](const Demo& d) { return d.name == name; });
        for (const Size& size : options.sizes) {
            Row row;
            row.program = name;
            row.size = size.width ? size.label()
                                  : std::to_string(demo.width) + "x" + std::to_string(demo.height);
            std::vector<Figures> rounds[kindCount];
            std::vector<double> cpuRatios;
            /* The program and its references take turns, so that a slower spell of the machine falls on all three. */
            for (int round = 0; round < options.rounds; round++) {
                Figures thisRound[kindCount];
                for (int kind = 0; kind < kindCount; kind++) {
                    Run run {demo, (Kind)kind, size, options, server};
                    Figures figures = measure(run);
                    fprintf(stderr, "%-8s %-9s %-7s round %d: ", name.c_str(), row.size.c_str(),
                            kindNames[kind], round + 1);
                    if (figures.ok) {
                        fprintf(stderr,
                                "%.1f fps, %.3f ms CPU per frame, first frame %.0f ms, peak RSS "
                                "%.1f MB\n",
                                figures.fps, figures.cpuMs, figures.firstFrameMs,
                                figures.peakRssMb);
                        rounds[kind].push_back(figures);
                    } else {
                        fprintf(stderr, "failed: %s\n", figures.error.c_str());
                        allMeasured = false;
                    }
                    thisRound[kind] = figures;
                }
                if (thisRound[programKind].ok && thisRound[limitKind].ok)
                    cpuRatios.push_back(thisRound[programKind].cpuMs / thisRound[limitKind].cpuMs);
            }
            bool complete = true;
            for (int kind = 0; kind < kindCount; kind++) {
                complete = complete && !rounds[kind].empty();
                if (!rounds[kind].empty())
                    row.kinds[kind] = medianOf(rounds[kind]);
            }
            if (complete && !cpuRatios.empty()) {
                row.lowestCpuRatio = *std::min_element(cpuRatios.begin(), cpuRatios.end());
                row.highestCpuRatio = *std::max_element(cpuRatios.begin(), cpuRatios.end());
                rows.push_back(row);
            }
        }
    }

    printTables(rows, options);
    if (xErrors)
        printf("\nThe X server reported %d error(s) to the measuring connection.\n", xErrors);
    if (!allMeasured)
        printf("\nSome runs failed: see above.\n");
    return allMeasured ? 0 : 1;
}

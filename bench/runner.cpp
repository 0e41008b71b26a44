/*
 * benchRun: measures the demos on a private Xvfb server with Mesa's
 * software renderer, each beside its two references, and writes what it
 * measured to a file (results.h; benchTables makes the tables from it).
 *
 *   benchRun [--programs halvex,corvik,...] [--sizes default,1920x1080]
 *            [--duration SECONDS] [--warmup SECONDS] [--rounds N]
 *            [--screen WxH] [--data DIR] [--program-preload LIBRARY]
 *            [--results FILE]
 *
 * For every program and window size it runs, one after another and round
 * after round, the program, its floor (benchFloor<Demo>: the demo with a
 * display that only clears and swaps) and its limit (benchLimit<Demo>: the
 * demo drawing its surface from recorded arrays). Each run is one process on the server, with the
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
 *                of 10 ms, so coarser), and the main thread's part
 *   peak RSS     VmHWM from /proc/PID/status at the end of the span, just
 *                before the process is ended with SIGTERM
 * A size other than "default" is reached by resizing the program's window
 * through X after its first frame, as a user would: the demos set their
 * size in main after glutInit, so GLUT's -geometry option cannot.
 *
 * The program's own size is the one its first run showed on the server.
 *
 * The limit's line "arrays N bytes" gives the size of its recorded
 * frames, which goes into the results so that the comparison of memory can
 * take it off the limit's peak: that memory is the price of leaving the
 * work out, not part of drawing.
 *
 * --program-preload puts one more library before the hook into the
 * programs' LD_PRELOAD (not the references'): a way to try out a change to
 * what a program calls without touching it, say a glFlush that does nothing.
 *
 * The results file (benchRun.csv in the current folder unless --results
 * says otherwise) has a line saying how the runs were made, a header, and
 * one line per run as it ends.
 *
 * Exit status 0 when every run delivered its figures, 1 otherwise.
 */
#include "kit/files.h"
#include "kit/process.h"
#include "kit/xserver.h"
#include "plomatCatalogue.h"
#include "results.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kit::readFile;

/* ------------------------------------------------ what is measured */

/* The demos are the catalogue's programs. */
using Demo = plomat::CatalogueProgram;

/* benchFloorHalvex for halvex, and so on, beside benchRun. */
std::string referencePath(Kind kind, const Demo& demo)
{
    std::string name = demo.name;
    name[0] = (char)toupper(name[0]);
    return std::string(BENCH_DIR) + (kind == floorKind ? "/benchFloor" : "/benchLimit") + name;
}

struct Size {
    int width = 0, height = 0; /* 0: the program's own */
    std::string label() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct Options {
    std::vector<const Demo*> programs;
    std::vector<Size> sizes;
    double duration = 10;
    double warmup = 1;
    int rounds = 1;
    int screenWidth = 1280, screenHeight = 1024;
    std::string data = plomat::dataDir;
    std::string programPreload;
    std::string results = "benchRun.csv";
};

/* ------------------------------------------------ clocks */

double now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

/* The measured span is a stretch of time, not a wait for something. */
void sleepFor(double seconds)
{
    if (seconds <= 0)
        return;
    timespec time;
    time.tv_sec = (time_t)seconds;
    time.tv_nsec = (long)((seconds - time.tv_sec) * 1e9);
    while (nanosleep(&time, &time) != 0 && errno == EINTR) { }
}

/* Finer than the kit's waits: the first frame is timed to the millisecond. */
const double pollInterval = 0.001;
const double startTimeout = 10;

/* The one top-level window that is showing: each run is alone on the server. */
Window shownWindow(kit::XServer& server)
{
    for (Window window : server.children(server.root()))
        if (server.viewable(window))
            return window;
    return 0;
}

/* ------------------------------------------------ a process's figures */

struct CpuTime {
    double total = 0; /* seconds, all threads */
    double main = 0;  /* seconds, the main thread alone */
    double user = 0;  /* seconds */
    double system = 0;
};

/* utime and stime, fields 14 and 15 of /proc/PID/stat, after the parenthesised name. */
void addUserAndSystem(const std::string& proc, CpuTime& time)
{
    std::string stat = readFile(proc + "/stat");
    size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = sysconf(_SC_CLK_TCK);
    for (int number = 3; fields >> field; number++) {
        if (number == 14)
            time.user = std::stod(field) / ticks;
        if (number == 15) {
            time.system = std::stod(field) / ticks;
            return;
        }
    }
}

/* Every thread's time on the CPU, in nanoseconds, from its schedstat. */
void addThreads(const std::string& proc, pid_t pid, CpuTime& time)
{
    DIR* tasks = opendir((proc + "/task").c_str());
    if (!tasks)
        return;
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

CpuTime cpuTime(pid_t pid)
{
    CpuTime time;
    std::string proc = "/proc/" + std::to_string(pid);
    addUserAndSystem(proc, time);
    addThreads(proc, pid, time);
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

    /* Frames whose stamps fall in [from, to) on our clock; hookZero is
     * where the hook's clock stood at 0. */
    long framesBetween(double hookZero, double from, double to) const
    {
        long frames = 0;
        for (double stamp : seconds)
            if (hookZero + stamp >= from && hookZero + stamp < to)
                frames++;
        return frames;
    }
};

/* The bytes of the limit's recorded frames, from its line "arrays N bytes". */
double arraysMb(const std::string& output)
{
    size_t line = output.find("arrays ");
    long bytes = 0;
    if (line == std::string::npos || sscanf(output.c_str() + line, "arrays %ld bytes", &bytes) != 1)
        return 0;
    return bytes / (1024.0 * 1024.0);
}

/* ------------------------------------------------ one run */

/* One run of a program, its floor or its limit, by a measurer that fails
 * with the reason as soon as something is amiss. */
class Run {
public:
    Run(const Demo& demo, Kind kind, Size size, const Options& options, kit::XServer& server,
        const std::string& folder)
        : demo(demo), kind(kind), size(size), options(options), server(server),
          base(folder + "/" + demo.name + "." + kindNames[kind])
    {
    }

    /* Runs it and measures it; shownSize is the size its window had at its first frame. */
    Figures measure(Size& shownSize);

private:
    struct Failed {
        std::string why;
    };

    kit::Command command() const;
    void start();
    void waitForFirstFrame();
    Window waitForWindow();
    void resize(Window window);
    void placeWindow(Size& shownSize);
    void measureSpan();
    void fail(const std::string& why);
    template <typename Condition>
    void waitFor(Condition done, const char* what);

    const Demo& demo;
    Kind kind;
    Size size;
    const Options& options;
    kit::XServer& server;
    std::string base; /* the frame log and the output, less their endings */

    Figures figures;
    FrameLog log;
    std::unique_ptr<kit::Process> child;
    double started = 0;
    double hookZero = 0; /* where the hook's clock stood at 0, on ours */
    double settled = 0;  /* when the window had its size */
};

kit::Command Run::command() const
{
    kit::Command command;
    if (kind == programKind)
        command.argv = {demo.path};
    else
        command.argv = {referencePath(kind, demo)};
    command.folder = options.data;
    command.environment = kit::displayEnvironment(server.name());
    const std::string hook = plomat::toolPath("frameHook");
    command.environment.push_back({"LD_PRELOAD",
                                   kind == programKind && !options.programPreload.empty()
                                       ? options.programPreload + ":" + hook
                                       : hook});
    command.environment.push_back({"PLOMAT_FRAME_LOG", log.path});
    command.unset = kit::frameHookSettings;
    command.output = kit::Output::file;
    command.outputFile = base + ".out";
    command.stopGraceMs = 3000;
    return command;
}

/* Waits until done() holds, following the log meanwhile; fails at the deadline. */
template <typename Condition>
void Run::waitFor(Condition done, const char* what)
{
    double deadline = now() + startTimeout;
    while (!done()) {
        if (now() > deadline || !child->running())
            throw Failed {what};
        sleepFor(pollInterval);
        log.update();
    }
}

void Run::start()
{
    log.path = base + ".frames";
    unlink(log.path.c_str());
    started = now();
    child = std::make_unique<kit::Process>(command());
}

void Run::waitForFirstFrame()
{
    waitFor([&] { return !log.seconds.empty(); }, "no first frame");
    double firstSeen = now();
    figures.firstFrameMs = (firstSeen - started) * 1000;
    hookZero = firstSeen - log.seconds.front();
    settled = firstSeen;
}

/* The program may end, its window with it, at any moment from here on. */
Window Run::waitForWindow()
{
    Window window = 0;
    waitFor([&] { return (window = shownWindow(server)) != 0; }, "no window showing");
    return window;
}

/* Resizes the window through X, as a user would, and waits until it holds. */
void Run::resize(Window window)
{
    server.resize(window, size.width, size.height);
    waitFor(
        [&] {
            kit::Rect place;
            return server.tryGeometry(window, place) && place.width == size.width &&
                place.height == size.height;
        },
        "the window did not take its new size");
    settled = now();
}

/* The CPU time, frames and peak memory of the measured span. */
void Run::measureSpan()
{
    sleepFor(settled + options.warmup - now());
    CpuTime before = cpuTime(child->pid());
    double spanStart = now();
    sleepFor(options.duration);
    CpuTime after = cpuTime(child->pid());
    double spanEnd = now();
    figures.peakRssMb = peakRssMb(child->pid());
    if (!child->running())
        throw Failed {"it ended during the measurement"};
    child->stop();

    log.update();
    figures.frames = log.framesBetween(hookZero, spanStart, spanEnd);
    if (figures.frames == 0)
        throw Failed {"no frames in the measured span"};
    figures.fps = figures.frames / (spanEnd - spanStart);
    figures.cpuMs = (after.total - before.total) * 1000 / figures.frames;
    figures.mainMs = (after.main - before.main) * 1000 / figures.frames;
    figures.userMs = (after.user - before.user) * 1000 / figures.frames;
    figures.systemMs = (after.system - before.system) * 1000 / figures.frames;
}

/* The program's window: its size noted, and resized when another is asked for. */
void Run::placeWindow(Size& shownSize)
{
    Window window = waitForWindow();
    kit::Rect place;
    if (!server.tryGeometry(window, place))
        throw Failed {"its window vanished"};
    if (kind == programKind && shownSize.width == 0)
        shownSize = {place.width, place.height};
    if (size.width != 0)
        resize(window);
}

/* The reason, and the start of what the process wrote, which often says more. */
void Run::fail(const std::string& why)
{
    figures.error = why;
    if (child)
        child->stop();
    std::string output = readFile(base + ".out");
    if (!output.empty())
        figures.error += "; it wrote: " + output.substr(0, 300);
}

Figures Run::measure(Size& shownSize)
{
    try {
        start();
        waitForFirstFrame();
        if (kind == programKind || size.width != 0)
            placeWindow(shownSize);
        measureSpan();
    } catch (const Failed& failed) {
        fail(failed.why);
        return figures;
    } catch (const std::exception& error) {
        /* One run that throws is one failed run, not the end of all. */
        fail(error.what());
        return figures;
    }
    if (kind == limitKind)
        figures.arraysMb = arraysMb(readFile(base + ".out"));
    unlink(log.path.c_str());
    unlink((base + ".out").c_str());
    figures.ok = true;
    return figures;
}

/* ------------------------------------------------ options */

[[noreturn]] void usage()
{
    fprintf(stderr,
            "usage: benchRun [--programs %s] [--sizes default,1920x1080]\n"
            "                [--duration SECONDS] [--warmup SECONDS] [--rounds N] [--screen WxH] "
            "[--data DIR]\n"
            "                [--program-preload LIBRARY] [--results FILE]\n",
            plomat::programNames(',').c_str());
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
    std::string programs = plomat::programNames(',');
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
        else if (option == "--results")
            options.results = value;
        else
            usage();
    }

    for (const std::string& name : splitList(programs)) {
        try {
            options.programs.push_back(&plomat::program(name));
        } catch (const std::invalid_argument&) {
            usage();
        }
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

Settings settingsOf(const Options& options)
{
    char number[32];
    Settings settings;
    settings["rounds"] = std::to_string(options.rounds);
    snprintf(number, sizeof number, "%g", options.duration);
    settings["duration"] = number;
    snprintf(number, sizeof number, "%g", options.warmup);
    settings["warmup"] = number;
    settings["screen"] = Size {options.screenWidth, options.screenHeight}.label();
    settings["program-preload"] = options.programPreload;
    return settings;
}

/* ------------------------------------------------ all the runs */

/* One line on standard error per run, as it ends. */
void reportRun(const RunLine& line)
{
    const Figures& figures = line.figures;
    fprintf(stderr, "%-8s %-9s %-7s round %d: ", line.program.c_str(), line.size.c_str(),
            kindNames[line.kind], line.round);
    if (figures.ok)
        fprintf(stderr, "%.1f fps, %.3f ms CPU per frame, first frame %.0f ms, peak RSS %.1f MB\n",
                figures.fps, figures.cpuMs, figures.firstFrameMs, figures.peakRssMb);
    else
        fprintf(stderr, "failed: %s\n", figures.error.c_str());
}

/* Every round of a demo at one size; false when a run failed. The program
 * and its references take turns, so that a slower spell of the machine
 * falls on all three. */
bool measureSize(const Demo& demo, Size size, const Options& options, kit::XServer& server,
                 const std::string& folder, FILE* results)
{
    bool allMeasured = true;
    Size shownSize;
    for (int round = 1; round <= options.rounds; round++) {
        for (int kind = 0; kind < kindCount; kind++) {
            RunLine line;
            line.program = demo.name;
            line.kind = (Kind)kind;
            line.round = round;
            line.figures = Run(demo, line.kind, size, options, server, folder).measure(shownSize);
            Size labelled = size.width ? size : shownSize;
            line.size = labelled.width ? labelled.label() : "default";
            writeRunLine(results, line);
            reportRun(line);
            allMeasured = allMeasured && line.figures.ok;
        }
    }
    return allMeasured;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options = readOptions(argc, argv);
    signal(SIGPIPE, SIG_IGN);

    FILE* results = fopen(options.results.c_str(), "w");
    if (!results) {
        fprintf(stderr, "benchRun: could not write %s\n", options.results.c_str());
        return 1;
    }
    writeResultsHeader(results, settingsOf(options));

    std::unique_ptr<kit::XServer> server;
    std::unique_ptr<kit::TempFolder> folder;
    try {
        server = std::make_unique<kit::XServer>(options.screenWidth, options.screenHeight);
        folder = std::make_unique<kit::TempFolder>("benchRun");
    } catch (const std::exception& error) {
        fprintf(stderr, "benchRun: could not start: %s\n", error.what());
        return 1;
    }

    bool allMeasured = true;
    for (const Demo* demo : options.programs)
        for (const Size& size : options.sizes)
            allMeasured &= measureSize(*demo, size, options, *server, folder->path(), results);
    fclose(results);

    if (server->errors())
        fprintf(stderr, "The X server reported %d error(s) to the measuring connection.\n",
                server->errors());
    fprintf(stderr, "The figures of every run are in %s.\n", options.results.c_str());
    if (!allMeasured)
        fprintf(stderr, "Some runs failed: see above.\n");
    return allMeasured ? 0 : 1;
}

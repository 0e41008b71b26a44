/*
 * benchRun: measures the demos on a private Xvfb server with Mesa's
 * software renderer, each beside its two references, and writes what it
 * measured to a file (bench/tables.sh makes the tables from it).
 *
 *   benchRun [--programs halvex,corvik,...] [--sizes default,1920x1080]
 *            [--duration SECONDS] [--warmup SECONDS] [--rounds N]
 *            [--screen WxH] [--data DIR] [--program-preload LIBRARY]
 *            [--results FILE]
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
 *                of 10 ms, so coarser), and the main thread's part
 *   peak RSS     VmHWM from /proc/PID/status at the end of the span, just
 *                before the process is ended with SIGTERM
 * A size other than "default" is reached by resizing the program's window
 * through X after its first frame, as a user would: the demos set their
 * size in main after glutInit, so GLUT's -geometry option cannot.
 *
 * The floor opens its windows where the program's run showed them: the
 * main window's place and as many sub-windows as it had.
 *
 * The limit's line "arrays N bytes" gives the size of its precomputed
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
#include "demoWindow.h"
#include "kit/files.h"
#include "kit/process.h"
#include "kit/xserver.h"
#include "plomatCatalogue.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kit::readFile;

/* ------------------------------------------------ what is measured */

/* The demos are the catalogue's programs. */
using Demo = plomat::CatalogueProgram;

const Demo* findDemo(const std::string& name)
{
    for (const Demo& demo : plomat::programs)
        if (demo.name == name)
            return &demo;
    return nullptr;
}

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

/* The one top-level window that is showing: each run is alone on the server. */
Window shownWindow(kit::XServer& server)
{
    for (Window window : server.children(server.root()))
        if (server.viewable(window))
            return window;
    return 0;
}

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

/* Where the program put its windows, for the floor to put its own there. */
struct Layout {
    bool seen = false;
    int x = 0, y = 0;
    int subWindows = 0;
};

struct Run {
    const Demo& demo;
    Kind kind;
    Size size;
    const Options& options;
    kit::XServer& server;
    const std::string& folder; /* for the frame log and the output */
    Layout& layout;            /* seen in the program's run, used in the floor's */
};

std::vector<std::string> commandOf(const Run& run)
{
    const Demo& demo = run.demo;
    const Layout& layout = run.layout;
    switch (run.kind) {
    case programKind:
        return {demo.path};
    case floorKind:
        return {FLOOR_PATH,
                "--sliders",
                std::to_string(layout.subWindows),
                "--size",
                std::to_string(demoWindow(demo).width) + "x" +
                    std::to_string(demoWindow(demo).height),
                "--position",
                std::to_string(layout.x) + "," + std::to_string(layout.y),
                "--title",
                demoWindow(demo).title};
    default:
        return {LIMIT_PATH, demo.name};
    }
}

/* Waits until done() holds or the deadline passes, following the log meanwhile. */
template <typename Condition>
bool waitFor(Condition done, double timeout, FrameLog& log, kit::Process& child)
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
    if (run.kind == floorKind && !run.layout.seen) {
        figures.error = "the program showed no windows for the floor to copy";
        return figures;
    }
    std::string base = run.folder + "/" + std::string(run.demo.name) + "." + kindNames[run.kind];
    FrameLog log;
    log.path = base + ".frames";
    unlink(log.path.c_str());

    kit::Command command;
    command.argv = commandOf(run);
    command.folder = run.options.data;
    command.environment = kit::displayEnvironment(run.server.name());
    const std::string hook = plomat::toolPath("frameHook");
    command.environment.push_back({"LD_PRELOAD",
                                   run.kind == programKind && !run.options.programPreload.empty()
                                       ? run.options.programPreload + ":" + hook
                                       : hook});
    command.environment.push_back({"PLOMAT_FRAME_LOG", log.path});
    command.unset = kit::frameHookSettings;
    command.output = kit::Output::file;
    command.outputFile = base + ".out";
    command.stopGraceMs = 3000;

    double started = now();
    std::unique_ptr<kit::Process> process;
    try {
        process = std::make_unique<kit::Process>(command);
    } catch (const std::exception& error) {
        figures.error = error.what();
        return figures;
    }
    kit::Process& child = *process;

    auto fail = [&](const std::string& why) {
        figures.error = why;
        child.stop();
        std::string output = kit::readFile(command.outputFile);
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

    Window window = 0;
    if (run.kind == programKind || run.size.width != 0) {
        if (!waitFor([&] { return (window = shownWindow(run.server)) != 0; }, startTimeout, log,
                     child))
            return fail("no window showing");
    }
    /* The program may end, its window with it, at any moment from here on. */
    if (run.kind == programKind) {
        kit::Rect place;
        if (!run.server.tryGeometry(window, place))
            return fail("its window vanished");
        run.layout.seen = true;
        run.layout.x = place.x;
        run.layout.y = place.y;
        run.layout.subWindows = (int)run.server.children(window).size();
    }
    if (run.size.width != 0) {
        run.server.resize(window, run.size.width, run.size.height);
        auto resized = [&] {
            kit::Rect place;
            return run.server.tryGeometry(window, place) && place.width == run.size.width &&
                place.height == run.size.height;
        };
        if (!waitFor(resized, startTimeout, log, child))
            return fail("the window did not take its new size");
        settled = now();
    }

    sleepFor(settled + run.options.warmup - now());
    CpuTime before = cpuTime(child.pid());
    double spanStart = now();
    sleepFor(run.options.duration);
    CpuTime after = cpuTime(child.pid());
    double spanEnd = now();
    figures.peakRssMb = peakRssMb(child.pid());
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
        if (sscanf(kit::readFile(command.outputFile).c_str(), "arrays %ld bytes", &bytes) == 1)
            figures.arraysMb = bytes / (1024.0 * 1024.0);
    }
    unlink(log.path.c_str());
    unlink(command.outputFile.c_str());
    figures.ok = true;
    return figures;
}

/* ------------------------------------------------ the results file */

/*
 * One line per run, every round of every program, size and kind, after a
 * line that says how they were run. bench/tables.sh makes the tables.
 */
class Results {
public:
    explicit Results(const std::string& path) : file(fopen(path.c_str(), "w")) { }
    ~Results()
    {
        if (file)
            fclose(file);
    }
    bool open() const { return file != nullptr; }

    void header(const Options& options)
    {
        fprintf(file, "# rounds=%d duration=%g warmup=%g screen=%dx%d program-preload=%s\n",
                options.rounds, options.duration, options.warmup, options.screenWidth,
                options.screenHeight, options.programPreload.c_str());
        fprintf(file,
                "program,size,kind,round,ok,fps,cpu_ms,main_ms,user_ms,system_ms,first_frame_ms,"
                "peak_rss_mb,arrays_mb,frames,error\n");
        fflush(file);
    }

    void add(const std::string& program, const std::string& size, Kind kind, int round,
             const Figures& f)
    {
        std::string error = f.error;
        for (char& c : error)
            if (c == '"' || c == ',' || c == '\n' || c == '\r')
                c = c == '"' ? '\'' : ' ';
        fprintf(file, "%s,%s,%s,%d,%d,%.4f,%.5f,%.5f,%.5f,%.5f,%.3f,%.3f,%.4f,%ld,%s\n",
                program.c_str(), size.c_str(), kindNames[kind], round, f.ok ? 1 : 0, f.fps, f.cpuMs,
                f.mainMs, f.userMs, f.systemMs, f.firstFrameMs, f.peakRssMb, f.arraysMb, f.frames,
                error.c_str());
        fflush(file);
    }

private:
    FILE* file;
};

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
        if (!findDemo(name))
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

    Results results(options.results);
    if (!results.open()) {
        fprintf(stderr, "benchRun: could not write %s\n", options.results.c_str());
        return 1;
    }
    results.header(options);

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
    for (const std::string& name : options.programs) {
        const Demo& demo = *findDemo(name);
        for (const Size& size : options.sizes) {
            std::string label = size.width ? size.label()
                                           : std::to_string(demoWindow(demo).width) + "x" +
                    std::to_string(demoWindow(demo).height);
            Layout layout;
            /* The program and its references take turns, so that a slower spell of the machine falls on all three. */
            for (int round = 1; round <= options.rounds; round++) {
                for (int kind = 0; kind < kindCount; kind++) {
                    Run run {demo, (Kind)kind, size, options, *server, folder->path(), layout};
                    /* One run that throws is one failed run, not the end of all. */
                    Figures figures;
                    try {
                        figures = measure(run);
                    } catch (const std::exception& error) {
                        figures = Figures {};
                        figures.error = error.what();
                    }
                    results.add(name, label, (Kind)kind, round, figures);
                    fprintf(stderr, "%-8s %-9s %-7s round %d: ", name.c_str(), label.c_str(),
                            kindNames[kind], round);
                    if (figures.ok) {
                        fprintf(stderr,
                                "%.1f fps, %.3f ms CPU per frame, first frame %.0f ms, peak RSS "
                                "%.1f MB",
                                figures.fps, figures.cpuMs, figures.firstFrameMs,
                                figures.peakRssMb);
                        if (kind == programKind && round == 1)
                            fprintf(stderr, "; window at %d,%d with %d sub-windows", layout.x,
                                    layout.y, layout.subWindows);
                        fprintf(stderr, "\n");
                    } else {
                        fprintf(stderr, "failed: %s\n", figures.error.c_str());
                        allMeasured = false;
                    }
                }
            }
        }
    }

    if (server->errors())
        fprintf(stderr, "The X server reported %d error(s) to the measuring connection.\n",
                server->errors());
    fprintf(stderr, "The figures of every run are in %s.\n", options.results.c_str());
    if (!allMeasured)
        fprintf(stderr, "Some runs failed: see above.\n");
    return allMeasured ? 0 : 1;
}

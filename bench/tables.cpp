/*
 * benchTables: the benchmark's tables, in Markdown, from what it wrote.
 *
 *   benchTables RUNS.csv [FRAMES.csv...]
 *
 * RUNS.csv is benchRun's results file (results.h); each FRAMES.csv is the
 * CSV that a benchFrame<Demo> wrote with --benchmark_out, whose median
 * "frame" line is that demo's own work per frame. The tables show medians
 * over the rounds of the runs that yielded figures; the last one puts each
 * program against its targets. These are the tables of bench/README.md.
 */
#include "results.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

/* The targets, as the last table's header states them. */
const double leastFpsShare = 0.98; /* of the floor's */
// printTargetsTable spells these bounds out again as plain text in its heading, so a change to one
// of them needs the same change there.
const double mostCpuRatio = 1.25;  /* times the limit's */
const double mostRssOverMb = 4;    /* over the limit's, less its arrays */
const double mostFirstFrameMs = 300;
const double mostOwnWorkMs = 0.5;

/* One program at one size: its runs of each kind that yielded figures. */
struct Row {
    std::string program, size;
    std::vector<Figures> runs[kindCount];
    // Keyed by round so that cpuRatioRange can put a program's run beside the limit's run of the
    // same round; `runs` doesn't keep the round.
    std::map<int, double> cpuOfRound[kindCount];
    // Set by a failed run of any kind. The row can still be complete when other runs of that kind
    // gave figures.
    bool failed = false;

    // median() and cells() need at least one run of the kind they read, so the tables skip a row
    // for which this is false.
    bool complete() const
    {
        return !runs[programKind].empty() && !runs[floorKind].empty() && !runs[limitKind].empty();
    }

    /* The median of one figure over the rounds. */
    double median(Kind kind, double Figures::*figure) const
    {
        // Works on a copy, because sorting `runs` itself would reorder whole runs by one figure.
        std::vector<double> values;
        for (const Figures& run : runs[kind])
            values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        size_t n = values.size();
        // An odd count takes the middle value, an even one the mean of the middle two: 1, 2, 4, 10
        // gives (2 + 4) / 2 = 3.
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    /* "program / floor / limit" of one figure. */
    std::string cells(double Figures::*figure, const char* format) const
    {
        // The cells follow the numeric order of Kind, which has to match the "program / floor /
        // limit" that the tables announce. `format` must take exactly one double: "%.1f" gives
        // text such as "60.0 / 61.2 / 75.0".
        std::string text;
        for (int kind = 0; kind < kindCount; kind++) {
            char cell[32];
            snprintf(cell, sizeof cell, format, median((Kind)kind, figure));
            text += (kind ? " / " : "") + std::string(cell);
        }
        return text;
    }
};

/* The rows in the order their first runs appear. */
std::vector<Row> rowsOf(const std::vector<RunLine>& lines)
{
    std::vector<Row> rows;
    for (const RunLine& line : lines) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.program == line.program && r.size == line.size;
        });
        if (row == rows.end()) {
            rows.emplace_back();
            // Adding a row may move the vector's storage and invalidate `row`, so the iterator is
            // taken afresh.
            row = rows.end() - 1;
            row->program = line.program;
            row->size = line.size;
        }
        // A failed run still creates its row, so printNotes can name a program whose runs all
        // failed, but its figures stay out of the medians and the CPU ratios.
        if (!line.figures.ok) {
            row->failed = true;
            continue;
        }
        row->runs[line.kind].push_back(line.figures);
        row->cpuOfRound[line.kind][line.round] = line.figures.cpuMs;
    }
    return rows;
}

/* Each demo's own work per frame in ms: the median "frame" line of its benchFrame CSV,
 * "DEMO/frame_median",iterations,real_time,cpu_time,time_unit,... */
void readOwnWork(const std::string& path, std::map<std::string, double>& ownWork)
{
    // The names are compared with their quotes still on, hence the closing quote here.
    const std::string suffix = "/frame_median\"";
    const std::map<std::string, double> msPerUnit = {
        {"ns", 1e-6}, {"us", 1e-3}, {"ms", 1}, {"s", 1e3}};
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const std::vector<std::string> fields = csvFields(line);
        if (fields.size() < 5)
            continue;
        const std::string& name = fields[0];
        // The length test comes first: it leaves room for the opening quote and at least one
        // character of demo name, and keeps the start position given to compare() from wrapping
        // below zero.
        if (name.size() <= suffix.size() + 1 || name[0] != '"' ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        auto unit = msPerUnit.find(fields[4]);
        // Drops the opening quote and the suffix: "demo/frame_median" with its quotes is 19
        // characters, the suffix 14, so 19 - 14 - 1 = 4 characters remain, demo.
        std::string demo = name.substr(1, name.size() - suffix.size() - 1);
        // Field 2 is the real time, not the CPU time; 250 with unit us becomes 0.25 ms. A later
        // median line for the same demo replaces the earlier one.
        ownWork[demo] = atof(fields[2].c_str()) * (unit == msPerUnit.end() ? 0 : unit->second);
    }
}

// An absent setting reads as an empty string, so callers can't tell it from one that is set but
// empty.
std::string setting(const Settings& settings, const char* name)
{
    auto found = settings.find(name);
    return found == settings.end() ? "" : found->second;
}

void printFiguresTable(const std::vector<Row>& rows, const Settings& settings)
{
    printf("Medians of %s round(s) of %s s each, after %s s of warm-up, on Xvfb %s with "
           "LIBGL_ALWAYS_SOFTWARE=1",
           setting(settings, "rounds").c_str(), setting(settings, "duration").c_str(),
           setting(settings, "warmup").c_str(), setting(settings, "screen").c_str());
    // The sentence begun above is still open here; this clause is optional, and the next printf
    // closes it.
    if (!setting(settings, "program-preload").empty())
        printf(", the programs with %s preloaded", setting(settings, "program-preload").c_str());
    printf(". Each cell: program / floor / limit.\n\n");
    printf("| program | size | frames per second | CPU ms per frame (all threads) | first frame ms "
           "| peak RSS MB |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows)
        if (row.complete())
            printf("| %s | %s | %s | %s | %s | %s |\n", row.program.c_str(), row.size.c_str(),
                   row.cells(&Figures::fps, "%.1f").c_str(),
                   row.cells(&Figures::cpuMs, "%.3f").c_str(),
                   row.cells(&Figures::firstFrameMs, "%.0f").c_str(),
                   row.cells(&Figures::peakRssMb, "%.1f").c_str());
}

void printCpuTable(const std::vector<Row>& rows)
{
    // The user and system medians are taken separately, so they need not add up to the median of
    // the sums: rounds of 1 + 1, 2 + 5 and 3 + 1 show 2 + 1, while their sums have the median 4.
    printf("\nCPU ms per frame: user + system (from ticks of 10 ms), and the main thread's part "
           "(the rest is the renderer's threads):\n\n");
    printf("| program | size | program | floor | limit |\n|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        if (!row.complete())
            continue;
        printf("| %s | %s", row.program.c_str(), row.size.c_str());
        for (int kind = 0; kind < kindCount; kind++)
            printf(" | %.3f + %.3f; main %.3f", row.median((Kind)kind, &Figures::userMs),
                   row.median((Kind)kind, &Figures::systemMs),
                   row.median((Kind)kind, &Figures::mainMs));
        printf(" |\n");
    }
}

/* The range of the CPU ratio over the rounds, each round's program beside its limit. */
void cpuRatioRange(const Row& row, double& low, double& high)
{
    // The first ratio has to set both ends, since the starting 0 would otherwise stay as the low
    // end. With no round in common, both ends remain 0.
    bool any = false;
    low = high = 0;
    for (const auto& [round, programCpu] : row.cpuOfRound[programKind]) {
        // A round counts only when both the program and the limit gave figures in it.
        auto limitCpu = row.cpuOfRound[limitKind].find(round);
        if (limitCpu == row.cpuOfRound[limitKind].end())
            continue;
        // With 2.0 against 1.6 ms in one round and 1.8 against 2.0 in the next, the ratios are
        // 1.25 and 0.90, and the range is 0.90 to 1.25.
        double ratio = programCpu / limitCpu->second;
        low = any ? std::min(low, ratio) : ratio;
        high = any ? std::max(high, ratio) : ratio;
        any = true;
    }
}

void printTargetsTable(const std::vector<Row>& rows, const std::map<std::string, double>& ownWork)
{
    printf("\nAgainst the targets, from the medians (in brackets, the range of the CPU ratio over "
           "the rounds, each round's program beside that round's limit; the limit's peak less its "
           "recorded frames; the own work is the median `frame` of `benchFrame<Demo>`):\n\n");
    printf("| program | size | fps, share of the floor's (≥ 98 %%) | CPU, times the limit's (≤ "
           "1.25) | RSS over the limit's, MB (≤ 4) | first frame (≤ 300 ms) | own work per frame "
           "(< 0.5 ms) | targets |\n|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        if (!row.complete())
            continue;
        double share =
            row.median(programKind, &Figures::fps) / row.median(floorKind, &Figures::fps);
        double ratio =
            row.median(programKind, &Figures::cpuMs) / row.median(limitKind, &Figures::cpuMs);
        double low, high;
        cpuRatioRange(row, low, high);
        // The limit's recorded frames are taken off its peak before comparing: a program at 50 MB
        // against a limit at 60 with 12 of arrays is 50 - (60 - 12) = 2 MB over.
        double over = row.median(programKind, &Figures::peakRssMb) -
            (row.median(limitKind, &Figures::peakRssMb) -
             row.median(limitKind, &Figures::arraysMb));
        double first = row.median(programKind, &Figures::firstFrameMs);

        std::string missed;
        // The tests use unrounded values, so a share of 0.9796 misses although the table prints it
        // as 98.0 %.
        if (share < leastFpsShare)
            missed += " fps";
        if (ratio > mostCpuRatio)
            missed += " CPU";
        if (over > mostRssOverMb)
            missed += " RSS";
        if (first > mostFirstFrameMs)
            missed += " first-frame";
        // A demo without a benchFrame figure keeps the dash, and its own work is not judged.
        char own[32] = "–";
        auto work = ownWork.find(row.program);
        if (work != ownWork.end()) {
            snprintf(own, sizeof own, "%.2g ms", work->second);
            // Exactly 0.5 ms already misses, unlike the other targets, which are met at their
            // bound.
            if (work->second >= mostOwnWorkMs)
                missed += " own-work";
        }
        // Each missed name starts with its own space, so the last cell reads like "missed: fps
        // CPU". The joined string is a temporary that lives until printf returns.
        printf("| %s | %s | %.1f %% | %.2f (%.2f to %.2f) | %+.1f | %.0f ms | %s | %s |\n",
               row.program.c_str(), row.size.c_str(), share * 100, ratio, low, high, over, first,
               own, missed.empty() ? "met" : ("missed:" + missed).c_str());
    }
}

void printNotes(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        // An incomplete row gets only this note, even when some of its runs failed too.
        if (!row.complete())
            printf("\nLeft out: %s at %s, which has no figures for all three programs.\n",
                   row.program.c_str(), row.size.c_str());
        else if (row.failed)
            printf("\nSome runs of %s at %s failed; the medians are of the others.\n",
                   row.program.c_str(), row.size.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: benchTables RUNS.csv [FRAMES.csv...]\n");
        return 2;
    }
    Settings settings;
    std::vector<RunLine> lines;
    std::string error;
    // The results are read before any table is printed, so a failed read ends with status 1 and no
    // partial tables.
    if (!readResults(argv[1], settings, lines, error)) {
        fprintf(stderr, "benchTables: %s\n", error.c_str());
        return 1;
    }
    std::map<std::string, double> ownWork;
    // These files are optional; without them the own work column holds dashes.
    for (int i = 2; i < argc; i++)
        readOwnWork(argv[i], ownWork);

    std::vector<Row> rows = rowsOf(lines);
    printFiguresTable(rows, settings);
    printCpuTable(rows);
    printTargetsTable(rows, ownWork);
    printNotes(rows);
    return 0;
}

/*
 * benchRun's results file, written by benchRun and read by benchTables:
 *
 *   # rounds=3 duration=10 warmup=1 screen=1280x1024 program-preload=
 *   program,size,kind,round,ok,fps,cpu_ms,main_ms,user_ms,system_ms,first_frame_ms,...
 *   halvex,620x640,program,1,1,49.5968,7.67095,...
 *
 * A line saying how the runs were made, a header, then one line per run as
 * it ends. `kind` is program, floor or limit; `ok` is 0 when the run
 * yielded nothing, with the reason in `error`. Times per frame are in
 * milliseconds, memory in MB.
 */
#ifndef BENCH_RESULTS_H
#define BENCH_RESULTS_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

enum Kind { programKind, floorKind, limitKind, kindCount };
extern const char* const kindNames[kindCount];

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
    double arraysMb = 0; /* the limit's recorded frames */
    long frames = 0;
};

/* One line of the file: one run of a program, floor or limit. */
struct RunLine {
    std::string program;
    std::string size; /* "620x640" */
    Kind kind = programKind;
    int round = 0;
    Figures figures;
};

/* How the runs were made: "rounds", "duration", "warmup", "screen", "program-preload". */
using Settings = std::map<std::string, std::string>;

/* Writes the line of settings and the header. */
void writeResultsHeader(FILE* file, const Settings& settings);
void writeRunLine(FILE* file, const RunLine& line);

/* The fields of one line of a CSV file whose fields hold no commas, as
 * benchRun's and Google Benchmark's do not. */
std::vector<std::string> csvFields(const std::string& line);

/* Reads a whole results file; false, with the reason in error, when it is not one. */
bool readResults(const std::string& path, Settings& settings, std::vector<RunLine>& lines,
                 std::string& error);

#endif

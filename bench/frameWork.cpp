/*
 * The per-frame CPU work of one demo in its own code, timed with Google
 * Benchmark: its display callback and its timer tick, with GL, GLU and
 * GLUT replaced by calls that do nothing (glStub.cpp). What is left is the
 * demo's own arithmetic and the cost of making its calls.
 *
 * Built once per demo, with the demo's objects and DEMO_NAME set; the
 * demo's main is renamed PROGRAM_MAIN. It starts the demo as a real start-up
 * would (the stub's main loop returns at once), gives it the first reshape
 * GLUT would deliver, and then times
 *   DEMO/display   one call of display()
 *   DEMO/timer     one timer tick: t advances, a redisplay is requested
 *   DEMO/frame     both, the work of one animation frame
 * The textured demos read earth.raw, so it runs in the catalogue's dataDir.
 */
#include "platformGl.h"
#include "plomatCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int PROGRAM_MAIN(int argc, char** argv);
void display();
void timer(int value);
void reshape(int width, int height);

static const int mainWindow = 1; /* a demo's first window */

/* Start-up and first reshape, with the help text and reshape line out of the way. */
static void startDemo()
{
    if (chdir(plomat::dataDir) != 0) {
        perror(plomat::dataDir);
        exit(1);
    }
    fflush(stdout);
    int console = dup(1);
    if (!freopen("/dev/null", "w", stdout))
        exit(1);

    char name[] = DEMO_NAME;
    char* argv[] = {name, nullptr};
    PROGRAM_MAIN(1, argv);
    glutSetWindow(mainWindow);
    reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glutSetWindow(mainWindow);

    fflush(stdout);
    dup2(console, 1);
    close(console);
}

static void displayOnce(benchmark::State& state)
{
    for (auto _ : state)
        display();
}

static void tickOnce(benchmark::State& state)
{
    for (auto _ : state)
        timer(0);
}

static void frameOnce(benchmark::State& state)
{
    for (auto _ : state) {
        timer(0);
        display();
    }
}

int main(int argc, char** argv)
{
    startDemo();
    const std::string demo = DEMO_NAME;
    benchmark::RegisterBenchmark((demo + "/display").c_str(), displayOnce);
    benchmark::RegisterBenchmark((demo + "/timer").c_str(), tickOnce);
    benchmark::RegisterBenchmark((demo + "/frame").c_str(), frameOnce);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

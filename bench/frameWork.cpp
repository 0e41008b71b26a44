/*
 * The per-frame CPU work of one demo in its own code, timed with Google
 * Benchmark: its display callback and its timer tick, with GL, GLU and
 * GLUT replaced by calls that do nothing (glStub.cpp). What is left is the
 * demo's own arithmetic and the cost of making its calls.
 *
 * Built once per demo, with the demo's objects and DEMO_NAME set; the
 * demo's main is renamed PROGRAM_MAIN. It starts the demo (demoStart.h) and
 * then times
 *   DEMO/display   one call of display()
 *   DEMO/timer     one timer tick: t advances, a redisplay is requested
 *   DEMO/frame     both, the work of one animation frame
 */
#include "demoStart.h"

#include <benchmark/benchmark.h>

#include <string>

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

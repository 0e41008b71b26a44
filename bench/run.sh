#!/usr/bin/env bash
# Measures the demos beside their two references on a private Xvfb server
# with Mesa's software renderer, times each demo's own per-frame work with
# Google Benchmark, and prints the tables made from both:
#
#     bench/run.sh [benchRun options]
#
# With no options: every demo, at its own size and at 1920x1080, 10 s a run
# after 1 s of warm-up, one round. The options go to benchRun, for example
#     bench/run.sh --rounds 3                 three rounds, medians shown
#     bench/run.sh --programs pivmar --duration 1
# --programs chooses the demos of the frame benchmarks too. The figures are
# kept in the build folder's bench/results (benchRun.csv and one
# benchFrame<Demo>.csv per demo) and the tables in bench/results/tables.md;
# benchTables makes them again from those files.
# bench/README.md says what is measured and how.
#
# Installs the Debian packages that it needs when they are missing, and
# builds in build/bench (or in $BENCH_BUILD when that is set).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

installPackages $buildPackages xvfb libx11-dev libxtst-dev libstb-dev libbenchmark-dev

build=${BENCH_BUILD:-$top/build/bench}
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >/dev/null
. "$build/catalogue.sh"

# The demos that --programs names (all of them without it).
programs=$plomatPrograms
previous=""
for argument in "$@"; do
    [ "$previous" = "--programs" ] && programs=${argument//,/ }
    previous=$argument
done

frameTargets=""
for name in $programs; do
    frameTargets+=" benchFrame${name^}"
done
cmake --build "$build" -j "$(nproc)" --target benchRun benchTables $frameTargets

results=$build/bench/results
rm -rf "$results"
mkdir -p "$results"

echo "== Frames, CPU, start-up and memory on Xvfb (program / floor / limit)"
status=0
"$build/bench/benchRun" --results "$results/benchRun.csv" "$@" || status=$?

echo
echo "== Each demo's own work per frame, GL stubbed out"
frameResults=()
for name in $programs; do
    frameResults+=("$results/benchFrame${name^}.csv")
    "$build/bench/benchFrame${name^}" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/benchFrame${name^}.csv" --benchmark_out_format=csv || status=$?
done

echo
"$build/bench/benchTables" "$results/benchRun.csv" "${frameResults[@]}" | tee "$results/tables.md"
exit $status

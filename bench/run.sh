#!/usr/bin/env bash
# Measures the five demos beside their two references on a private Xvfb
# server with Mesa's software renderer, then times each demo's own
# per-frame work with Google Benchmark:
#
#     bench/run.sh [benchRun options]
#
# With no options: every demo, at its own size and at 1920x1080, 10 s a run
# after 1 s of warm-up, one round. The options go to benchRun, for example
#     bench/run.sh --rounds 3                 three rounds, medians shown
#     bench/run.sh --programs pivmar --duration 1
# bench/README.md says what is measured and how.
#
# Installs the Debian packages that it needs when they are missing, and
# builds in build/bench (or in $BENCH_BUILD when that is set).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

installPackages $buildPackages xvfb libx11-dev libstb-dev libbenchmark-dev

build=${BENCH_BUILD:-$top/build/bench}
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >/dev/null
demos="Halvex Corvik Tremlin Fandor Pivmar"
cmake --build "$build" -j "$(nproc)" --target benchRun $(printf 'benchFrame%s ' $demos)

echo "== Frames, CPU, start-up and memory on Xvfb (program / floor / limit)"
status=0
"$build/bench/benchRun" "$@" || status=$?

echo
echo "== Each demo's own work per frame, GL stubbed out"
for demo in $demos; do
    "$build/bench/benchFrame$demo" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true
done
exit $status

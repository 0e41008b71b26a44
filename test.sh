#!/usr/bin/env bash
# Builds everything and runs every test:  ./test.sh
#   1. all tests (behaviour and end-to-end) on a normal build;
#   2. the behaviour tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end tests start private Xvfb servers of their own; no display is needed.
# Installs the Debian packages that the build and the tests need when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$top/scripts/packages.sh"

installPackages $buildPackages googletest libgtest-dev xvfb libx11-dev libxtst-dev libstb-dev xdotool libbenchmark-dev

jobs=$(nproc)
plain="$top/build/test"
cmake -S "$top" -B "$plain" -DBUILD_TESTING=ON
cmake --build "$plain" -j "$jobs"
ctest --test-dir "$plain" -j "$jobs" --output-on-failure

sanitized="$top/build/sanitize"
cmake -S "$top" -B "$sanitized" -DBUILD_TESTING=ON -DPLOMAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build "$sanitized" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$sanitized" -j "$jobs" -L behaviour --output-on-failure

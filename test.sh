#!/usr/bin/env bash
# Builds everything and runs every test:  ./test.sh
#   1. all tests (behaviour, end-to-end, the Debian package's and the browser
#      pages', which the build makes with Emscripten) on a normal build;
#   2. the behaviour tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end tests start private Xvfb servers of their own; no display is needed.
# Installs the Debian packages that the build and the tests need when they are missing.
# Ends with one line for both runs: "N passed, N failed", and ", N skipped" with
# the reasons when tests were skipped (tests/summary). The status is 0 only
# when none failed.
# PLOMAT_JOBS sets how many jobs build and test at once (default: one a core).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$top/scripts/packages.sh"

installPackages $buildPackages $packagingPackages $packageTestPackages \
    googletest libgtest-dev xvfb libx11-dev libxtst-dev libstb-dev libbenchmark-dev libwebp-dev pngquant \
    libtinyxml2-dev chromium nodejs emscripten firefox-esr webkit2gtk-driver
# The browser tests' puppeteer-core and selenium-webdriver (package.json),
# which drive the system's Chromium and Firefox ESR, and WebKitGTK's
# MiniBrowser through WebKitWebDriver.
command -v npm >/dev/null || installPackages npm
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$top" --no-audit --no-fund --silent

jobs=${PLOMAT_JOBS:-$(nproc)}
# The browser pages, which the test build makes, build with as many.
export PLOMAT_JOBS=$jobs
reports="$top/build/reports"
mkdir -p "$reports"
rm -f "$reports"/*.xml
status=0

plain="$top/build/test"
cmake -S "$top" -B "$plain" -DBUILD_TESTING=ON
cmake --build "$plain" -j "$jobs"
ctest --test-dir "$plain" -j "$jobs" --output-on-failure --output-junit "$reports/plain.xml" || status=1

sanitized="$top/build/sanitize"
cmake -S "$top" -B "$sanitized" -DBUILD_TESTING=ON -DPLOMAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build "$sanitized" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$sanitized" -j "$jobs" -L behaviour --output-on-failure \
    --output-junit "$reports/sanitize.xml" || status=1

# tests/summary/testSummary: ctest's JUnit reports summed up in one line.
echo
echo "Both runs together:"
shopt -s nullglob
"$plain/tests/summary/testSummary" "$reports"/*.xml || status=1
exit "$status"

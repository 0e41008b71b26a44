#!/usr/bin/env bash
# Builds everything and runs every test:  ./test.sh
#   1. all tests (behaviour, end-to-end and the Debian package's) on a normal build;
#   2. the behaviour tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end tests start private Xvfb servers of their own; no display is needed.
# Installs the Debian packages that the build and the tests need when they are missing.
# Ends with one line for both runs: "N passed, N failed", and ", N skipped" with
# the reasons when tests were skipped. The status is 0 only when none failed.
# PLOMAT_JOBS sets how many jobs build and test at once (default: one a core).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$top/scripts/packages.sh"

installPackages $buildPackages $packagingPackages $packageTestPackages \
    googletest libgtest-dev xvfb libx11-dev libxtst-dev libstb-dev libbenchmark-dev webp libwebp-dev pngquant \
    chromium nodejs
# The browser tests' puppeteer-core (package.json), which drives the system's Chromium.
command -v npm >/dev/null || installPackages npm
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$top" --no-audit --no-fund --silent

# Sums up ctest's JUnit reports: "N passed, N failed[, N skipped (reasons)]".
# A skipped GoogleTest case prints "...: Skipped" and then its reason.
summarise() {
    awk '
        function attribute(name,   pattern) {
            pattern = name "=\"[0-9]+\""
            if (match($0, pattern)) return substr($0, RSTART + length(name) + 2, RLENGTH - length(name) - 3) + 0
            return -1
        }
        /^<testsuite/ { inSuite = 1 }
        inSuite && attribute("tests") >= 0 { tests += attribute("tests") }
        inSuite && attribute("failures") >= 0 { failures += attribute("failures") }
        inSuite && attribute("skipped") >= 0 { skipped += attribute("skipped") }
        inSuite && attribute("disabled") >= 0 { disabled += attribute("disabled") }
        inSuite && />$/ { inSuite = 0 }
        /<skipped/ { wantReason = 1; next }
        wantReason && /: Skipped$/ { readReason = 1; next }
        readReason {
            reason = $0
            gsub(/&quot;/, "\"", reason); gsub(/&apos;/, "\047", reason)
            gsub(/&lt;/, "<", reason); gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason)
            if (!(reason in count)) order[++reasons] = reason
            count[reason]++
            wantReason = 0; readReason = 0
        }
        END {
            notRun = skipped + disabled
            line = (tests - failures - notRun) " passed, " failures " failed"
            if (notRun > 0) {
                line = line ", " notRun " skipped"
                named = 0
                for (i = 1; i <= reasons; i++) {
                    line = line (i == 1 ? " (" : "; ") count[order[i]] " " order[i]
                    named += count[order[i]]
                }
                if (notRun > named) line = line (reasons ? "; " : " (") (notRun - named) " without a reason"
                line = line ")"
            }
            print line
        }' "$@"
}

jobs=${PLOMAT_JOBS:-$(nproc)}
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

echo
echo "Both runs together:"
shopt -s nullglob
summarise /dev/null "$reports"/*.xml
exit "$status"

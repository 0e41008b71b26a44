#!/usr/bin/env bash
# Fuzzes makeraw's decoding (tools/fuzz) with libFuzzer for MINUTES minutes:
#   scripts/fuzz.sh MINUTES
# Builds build/fuzz with clang (CC=clang CXX=clang++ cmake -DPLOMAT_FUZZ=ON),
# adds the tests' pictures (tests/pictureFiles.cpp) to the corpus in
# build/fuzz/corpus, which is kept, so that each run goes on from the last,
# and runs the fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer.
# An input that crashes it, breaks the decoder's contract, runs longer than
# 10 s or takes more than 2 GB (makeraw's bound is 1 GB; the sanitizers
# about double what a run takes) is saved in build/fuzz/findings/, and the
# status is then 1. Installs the Debian packages it needs when missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

minutes=${1:-}
if ! [[ $minutes =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh MINUTES" >&2
    exit 2
fi

# The fuzz build configures the tests too (the corpus is theirs).
# shellcheck disable=SC2086  # lists of names
installPackages $buildPackages $packagingPackages clang googletest libgtest-dev libx11-dev libxtst-dev

build="$top/build/fuzz"
corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$build" "$corpus" "$findings"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DPLOMAT_FUZZ=ON -DBUILD_TESTING=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target makeRawFuzz makeRawCorpus -j "${PLOMAT_JOBS:-$(nproc)}"
"$build/tests/makeRawCorpus" "$corpus"

before=$(find "$findings" -type f | wc -l)
status=0
"$build/tools/fuzz/makeRawFuzz" -max_total_time=$((minutes * 60)) -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" || status=$?
after=$(find "$findings" -type f | wc -l)
echo "Corpus: $(find "$corpus" -type f | wc -l) inputs in $corpus;" \
    "findings: $((after - before)) new in $findings"
exit $(( status != 0 || after > before ))

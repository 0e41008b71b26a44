#!/usr/bin/env bash
# Pictures and animations of one demo's whole window, sliders included:
#
#   scripts/shot.sh PROGRAM --picture FILE.png [--frame N] [--keys KEYS] ...
#   scripts/shot.sh PROGRAM --record FILE.webp (--seconds S | --frames N) [--keys KEYS] ...
#
# It builds PROGRAM, the frame hook and the shot tool in build/run, as run.sh
# does, then runs "tools/shot --program PROGRAM" with the rest of the command
# line as it is. The options are the tool's: its opening comment
# (tools/shot/shot.cpp) is their manual. ./run.sh PROGRAM --screenshot
# FILE.png ... and ./run.sh PROGRAM --record FILE.webp ... come here.
#
# With PLOMAT_BUILD_DIR set it builds nothing and takes the tool from that
# build directory instead (the tests and scripts/screenshots.sh do this).
#
# Needs (Debian): the build's packages, libstb-dev, libx11-dev, libxtst-dev,
# libwebp-dev and xvfb; it installs them when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

if [ $# -lt 1 ] || [ "${1#--}" != "$1" ]; then
    echo "usage: $0 PROGRAM --picture FILE.png [--frame N] [OPTIONS]" >&2
    echo "       $0 PROGRAM --record FILE.webp (--seconds S | --frames N) [OPTIONS]" >&2
    echo "(the options of tools/shot, described at the top of tools/shot/shot.cpp)" >&2
    exit 2
fi
program=$1
shift

if [ -n "${PLOMAT_BUILD_DIR:-}" ]; then
    build=$PLOMAT_BUILD_DIR
    [ -f "$build/catalogue.sh" ] || { echo "shot: $build has not been configured" >&2; exit 1; }
    . "$build/catalogue.sh"
else
    # shellcheck disable=SC2086  # a list of names
    installPackages $buildPackages libstb-dev libx11-dev libxtst-dev libwebp-dev xvfb
    configureRunBuild
    # A name that is not in the catalogue is left to the tool to refuse.
    targets=(frameHook shot)
    [ -z "$(programPath "$program")" ] || targets+=("$program")
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >"$build/build.log" 2>&1 \
        || { cat "$build/build.log" >&2; exit 1; }
fi
tool=${plomat_tool_shot:-}
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "shot: the shot tool has not been built in $build" \
        "(it needs libstb-dev, libx11-dev, libxtst-dev and libwebp-dev)" >&2
    exit 1
fi
exec "$tool" --program "$program" "$@"

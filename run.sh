#!/usr/bin/env bash
# Builds the demos and starts one of them:  ./run.sh [PROGRAM]
# PROGRAM is a program of the build's catalogue (build/run/catalogue.sh):
# halvex, the first and the default, corvik, tremlin, fandor or pivmar.
# Installs the Debian packages that the build needs when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$top/scripts/packages.sh"

# ./run.sh PROGRAM --screenshot FILE.png [--frame N] [--keys KEYS]
# ./run.sh PROGRAM --record FILE.webp --seconds S [--keys KEYS]
# save a picture or an animation of the whole window instead of opening it:
# they are scripts/shot.sh PROGRAM --picture FILE.png ... and
# scripts/shot.sh PROGRAM --record FILE.webp ..., which take more options.
case "${2:-}" in
    --screenshot) exec "$top/scripts/shot.sh" "$1" --picture "${@:3}" ;;
    --record) exec "$top/scripts/shot.sh" "$@" ;;
esac

installPackages $buildPackages
configureRunBuild
program=${1:-${plomatPrograms%% *}}
path=$(programPath "$program")
[ -n "$path" ] || { echo "usage: $0 [${plomatPrograms// /|}]" >&2; exit 2; }

cmake --build "$build" -j "$(nproc)" --target "$program"

if [ -z "${DISPLAY:-}" ]; then
    echo "Built $path, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "Run this from a desktop session, or with ssh -X from one." >&2
    exit 1
fi

# The textured demos read earth.raw from the current directory.
cd "$plomat_dataDir"
exec "$path"

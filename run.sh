#!/usr/bin/env bash
# Builds the demos and starts one of them:  ./run.sh [halvex|corvik|tremlin|fandor|pivmar]
# Installs the Debian packages that the build needs when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$top/scripts/packages.sh"

program=${1:-halvex}
case "$program" in
    halvex|corvik) folder=lighting ;;
    tremlin|fandor|pivmar) folder=texture ;;
    *) echo "usage: $0 [halvex|corvik|tremlin|fandor|pivmar]" >&2; exit 2 ;;
esac

# ./run.sh PROGRAM --screenshot FILE.png [--frames N] [--keys KEYS]
# saves a picture of the scene instead of opening a window (scripts/shot.sh).
if [ "${2:-}" = "--screenshot" ]; then
    exec "$top/scripts/shot.sh" "$program" "${@:3}"
fi

installPackages $buildPackages
build="$top/build/run"
# Quiet unless it fails: the optional tools' warnings do not concern a demo.
mkdir -p "$build"
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "$program"

if [ -z "${DISPLAY:-}" ]; then
    echo "Built $build/$folder/$program, but there is no display to show it on (DISPLAY is not set)." >&2
    echo "Run this from a desktop session, or with ssh -X from one." >&2
    exit 1
fi

# The textured demos read earth.raw from the current directory.
cd "$top/data"
exec "$build/$folder/$program"

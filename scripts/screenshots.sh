#!/usr/bin/env bash
# Remakes the pictures of the five demos in docs/:  scripts/screenshots.sh
#
# Each is taken by scripts/shot.sh on a private X server, so no display is
# needed. halvex and corvik are taken at the same frame, so that the two
# pictures differ only in the mesh's normals; pivmar's wave is shortened
# with its 'W' key. pngquant then brings each picture down to 256 colours,
# about a third of the size, with no difference to see.
#
# It builds in build/run, or with PLOMAT_BUILD_DIR set takes what is built
# there, as shot.sh does.
#
# Needs (Debian): what shot.sh needs, and pngquant.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

frame=50
docs="$top/docs"

installPackages xvfb xdotool pngquant
if [ -n "${PLOMAT_BUILD_DIR:-}" ]; then
    build=$PLOMAT_BUILD_DIR   # built already, as for shot.sh
else
    # shellcheck disable=SC2086  # a list of names
    installPackages $buildPackages libstb-dev
    build="$top/build/run"
    cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target halvex corvik tremlin fandor pivmar frameHook
fi
mkdir -p "$docs"

# shot PROGRAM [shot.sh options...]
shot() {
    local program=$1
    shift
    PLOMAT_BUILD_DIR="$build" "$top/scripts/shot.sh" "$program" "$docs/$program.png" --frames "$frame" "$@"
    local status=0
    pngquant --force --skip-if-larger --speed 1 --output "$docs/$program.png" -- "$docs/$program.png" || status=$?
    # 98: quantised, it would have been larger, so the original stays.
    if [ "$status" -ne 0 ] && [ "$status" -ne 98 ]; then
        echo "screenshots: pngquant failed on $docs/$program.png (status $status)" >&2
        exit 1
    fi
}

shot halvex
shot corvik
shot tremlin
shot fandor
shot pivmar --keys WWWW

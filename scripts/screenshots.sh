#!/usr/bin/env bash
# Remakes every picture and animation in docs/:  scripts/screenshots.sh
#
#   scripts/screenshots.sh               the gallery's stills and the animations, in docs/
#   scripts/screenshots.sh --stills DIR  only the stills, into DIR (the
#                                        regression test compares them with docs/)
#
# Each is made by scripts/shot.sh on a private X server, so no display is
# needed, and each is the same on every run: the programs are stepped frame
# by frame, and frame N always shows the same moment. halvex and corvik are
# taken at the same frames with the same input, so that they differ only in
# the mesh's normals. pngquant brings each still down to 256 colours, about
# a third of the size, with no difference to see.
#
# Input, in window pixels: halvex's top slider (the light's x) and its
# second row (the turn about y) are 20 pixels high, their knobs start in the
# middle, at x 309.
#
# It builds in build/run, or with PLOMAT_BUILD_DIR set takes what is built
# there, as shot.sh does.
#
# Needs (Debian): what shot.sh needs, and pngquant.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

docs="$top/docs"
out=$docs
stillsOnly=""
case "${1:-}" in
    "") ;;
    --stills)
        [ $# -eq 2 ] || { echo "usage: $0 [--stills DIR]" >&2; exit 2; }
        out=$(cd "$2" && pwd)
        stillsOnly=1 ;;
    *) echo "usage: $0 [--stills DIR]" >&2; exit 2 ;;
esac

installPackages xvfb pngquant
if [ -n "${PLOMAT_BUILD_DIR:-}" ]; then
    build=$PLOMAT_BUILD_DIR   # built already, as for shot.sh
    . "$build/catalogue.sh"
else
    # shellcheck disable=SC2086  # a list of names
    installPackages $buildPackages libstb-dev libx11-dev libxtst-dev libwebp-dev
    configureRunBuild
    # shellcheck disable=SC2086  # a list of names
    cmake --build "$build" -j "$(nproc)" --target $plomatPrograms frameHook shot
fi
mkdir -p "$out"

# still NAME PROGRAM [shot options...]: frame 50, one second in.
still() {
    local name=$1 program=$2
    shift 2
    PLOMAT_BUILD_DIR="$build" "$top/scripts/shot.sh" "$program" --picture "$out/$name.png" --frame 50 "$@"
    local status=0
    pngquant --force --skip-if-larger --speed 1 --output "$out/$name.png" -- "$out/$name.png" || status=$?
    # 98: quantised, it would have been larger, so the original stays.
    if [ "$status" -ne 0 ] && [ "$status" -ne 98 ]; then
        echo "screenshots: pngquant failed on $out/$name.png (status $status)" >&2
        exit 1
    fi
}

# animation NAME PROGRAM FRAMES [shot options...]: a few seconds that
# loop. 200 frames are two of halvex's and corvik's wave periods (t grows by
# 0.02 a frame, the period is 2); 189 are three of tremlin's and fandor's
# cycles (t grows by 0.1 and starts again from 0 after 6.2). The textured
# demos' animations are half size: their window is larger and the moving
# photograph costs three times the bytes of the lit mesh, so that four
# seconds at full size are about 4 MB, at half size 1.3 MB.
animation() {
    local name=$1 program=$2 frames=$3
    shift 3
    PLOMAT_BUILD_DIR="$build" "$top/scripts/shot.sh" "$program" --record "$out/$name.webp" --frames "$frames" "$@"
}

# The light's slider: right, across to the left, back to the middle, so
# that the loop closes (frames of the program; an animation starts at 3).
lightDrag=(--drag 20:80:309,10:560,10 --drag 82:162:560,10:60,10 --drag 164:200:60,10:309,10)
# pivmar's waves grow longer with each W, then shorter again with each w.
waveKeys=()
for frame in 15 25 35 45 55 65 75 85; do waveKeys+=(--keys-at "$frame:W"); done
for frame in 115 125 135 145 155 165 175 185; do waveKeys+=(--keys-at "$frame:w"); done

# Every program's own still, docs/<program>.png, which its icons are made
# from; then the gallery's others.
for program in $plomatPrograms; do
    still "$program" "$program"
done
still halvex-wireframe halvex --keys P
still halvex-light-off halvex --keys l
still halvex-jade-back halvex --drag 5:30:309,30:619,30
still tremlin-wireframe tremlin --keys t
still pivmar-wireframe pivmar --keys t
[ -z "$stillsOnly" ] || exit 0

animation halvex-light halvex 200 "${lightDrag[@]}"
animation corvik-light corvik 200 "${lightDrag[@]}"
animation tremlin tremlin 189 --shrink 2
animation fandor fandor 189 --shrink 2
animation pivmar-wavelength pivmar 200 --shrink 2 "${waveKeys[@]}"

#!/usr/bin/env bash
# Pictures and animations of one demo's whole window, sliders included:
#
#   scripts/shot.sh PROGRAM FILE.png [--frames N] [--keys KEYS]
#   scripts/shot.sh PROGRAM --record FILE.webp --seconds S [--keys KEYS]
#   ./run.sh PROGRAM --screenshot FILE.png ...   ./run.sh PROGRAM --record FILE.webp ...
#
# PROGRAM is a program of the build's catalogue (halvex, corvik, tremlin,
# fandor or pivmar). A picture is the window as the X server shows it at the
# program's Nth frame (default 50, one second of animation at 50 frames a
# second); an animation holds S seconds of frames, 20 ms each, as an
# animated WebP that loops. KEYS are typed into the program at its first
# frame, as if at its keyboard ("sP" stops halvex's animation and shows its
# wireframe); they are in from frame 3 on, and in every frame of an
# animation.
#
# More, for the pictures in docs/ (scripts/screenshots.sh):
#   --keys-at F:KEYS            keys typed at frame F
#   --drag F0:F1:X0,Y0:X1,Y1    button 1 pressed at X0,Y0 (window pixels) at
#                               frame F0, dragged to X1,Y1 and let go at F1
#   --frames N                  (animations) N frames instead of S seconds
#   --shrink N                  (animations) N times smaller each way
# An animation starts at frame 3: its Kth frame is the program's frame K + 2.
#
# Always on a private X server (Xvfb, 1280x1024x24), whether or not there is
# a display: the picture does not depend on the desktop, and nothing moves
# the user's pointer. The tool tools/shot runs the program with the frame
# hook (tools/frameHook) preloaded, which stops it before every tick of its
# timer, so that frame N is the same picture on every run and every machine.
#
# It builds the program, the hook and the tool in build/run first, as run.sh
# does. With PLOMAT_BUILD_DIR set it builds nothing and takes them from that
# build directory instead (the tests do this).
#
# Needs (Debian): the build's packages, libstb-dev, libx11-dev, libxtst-dev,
# xvfb, and webp for animations.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

defaultFrames=50
framesPerSecond=50
firstKeyFrame=3   # keys typed at frame 1 are in from here on

usage() {
    echo "usage: $0 ${plomatPrograms// /|} FILE.png [--frames N] [--keys KEYS]" >&2
    echo "       $0 ${plomatPrograms// /|} --record FILE.webp --seconds S [--keys KEYS]" >&2
    exit 2
}

fail() {
    echo "shot: $*" >&2
    exit 1
}

# --- The programs -------------------------------------------------------------

# The build's catalogue names them; build/run is configured for it first.
if [ -n "${PLOMAT_BUILD_DIR:-}" ]; then
    build=$PLOMAT_BUILD_DIR
else
    # shellcheck disable=SC2086  # a list of names
    installPackages $buildPackages libstb-dev libx11-dev libxtst-dev
    configureRunBuild
fi
[ -f "$build/catalogue.sh" ] || fail "$build/catalogue.sh is missing: that build has not been configured"
. "$build/catalogue.sh"

# --- The command line -------------------------------------------------------

[ $# -ge 2 ] || usage
program=$1
shift
if [ "$1" = "--record" ]; then
    [ $# -ge 2 ] || usage
    mode=record
    picture=$2
    shift 2
else
    mode=picture
    picture=$1
    shift
fi
frames=""
seconds=""
keys=""
input=()
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) [ $# -ge 2 ] || usage; frames=$2; shift 2 ;;
        --shrink) [ $# -ge 2 ] && [ "$mode" = record ] || usage; input+=(--shrink "$2"); shift 2 ;;
        --seconds) [ $# -ge 2 ] && [ "$mode" = record ] || usage; seconds=$2; shift 2 ;;
        --keys) [ $# -ge 2 ] || usage; keys=$2; input+=(--keys "$2"); shift 2 ;;
        --keys-at|--drag) [ $# -ge 2 ] || usage; input+=("$1" "$2"); shift 2 ;;
        *) usage ;;
    esac
done

binary=$(programPath "$program")
[ -n "$binary" ] || usage
if [ "$mode" = picture ]; then
    frames=${frames:-$defaultFrames}
    [[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "--frames takes a whole number from 1, not \"$frames\""
    [[ "$picture" == *.png ]] || fail "the picture's name must end in .png: $picture"
    if [ -n "$keys" ] && [ "$frames" -lt "$firstKeyFrame" ]; then
        fail "keys typed at the first frame are in only from frame $firstKeyFrame: ask for --frames $firstKeyFrame or more"
    fi
else
    # One length: seconds or frames.
    if [ -z "$seconds$frames" ] || { [ -n "$seconds" ] && [ -n "$frames" ]; }; then usage; fi
    if [ -n "$seconds" ]; then
        [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || fail "--seconds takes a whole number from 1, not \"$seconds\""
        frames=$((seconds * framesPerSecond))
    fi
    [[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "--frames takes a whole number from 1, not \"$frames\""
    [[ "$picture" == *.webp ]] || fail "the animation's name must end in .webp: $picture"
fi
pictureDir=$(cd "$(dirname "$picture")" 2>/dev/null && pwd) || fail "no such folder: $(dirname "$picture")"
picture="$pictureDir/$(basename "$picture")"

# --- Building ---------------------------------------------------------------

installPackages xvfb
[ "$mode" = picture ] || installPackages webp
if [ -z "${PLOMAT_BUILD_DIR:-}" ]; then
    cmake --build "$build" -j "$(nproc)" --target "$program" frameHook shot >"$build/build.log" 2>&1 \
        || { cat "$build/build.log" >&2; exit 1; }
fi
hook=${plomat_tool_frameHook:-}
tool=${plomat_tool_shot:-}
[ -x "$binary" ] || fail "$binary has not been built"
[ -n "$hook" ] && [ -f "$hook" ] || fail "the frame hook has not been built (it needs libstb-dev and libx11-dev)"
[ -n "$tool" ] && [ -x "$tool" ] || fail "the shot tool has not been built (it needs libstb-dev and libxtst-dev)"

# --- The picture ------------------------------------------------------------

# A failed run leaves no picture that might pass for a good one.
rm -f "$picture"
trap '[ -n "${done:-}" ] || rm -f "$picture"' EXIT
if [ "$mode" = picture ]; then
    "$tool" --program "$program" --picture "$picture" --frame "$frames" "${input[@]}"
    done=1
    echo "Wrote $picture ($program, frame $frames${keys:+, keys \"$keys\"})"
else
    "$tool" --program "$program" --record "$picture" --frames "$frames" "${input[@]}"
    done=1
    echo "Wrote $picture ($program, $frames frames of 20 ms${keys:+, keys \"$keys\"})"
fi

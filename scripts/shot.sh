#!/usr/bin/env bash
# Takes a screenshot of one demo's scene:
#
#   scripts/shot.sh PROGRAM FILE.png [--frames N] [--keys KEYS]
#   ./run.sh PROGRAM --screenshot FILE.png [--frames N] [--keys KEYS]
#
# PROGRAM is halvex, corvik, tremlin, fandor or pivmar. The picture is the
# main window's scene at its Nth frame (default 50, one second of animation
# at 50 frames a second); the sliders, which are windows of their own, are
# not in it. KEYS are characters typed into the program once its window is
# up, well before that frame, as if at its keyboard ("sP" stops halvex's
# animation and shows its wireframe).
#
# Always on a private X server (Xvfb, 1280x1024x24), whether or not there is
# a display: the picture does not depend on the desktop, and nothing moves
# the user's pointer. The program runs with the frame hook (tools/frameHook)
# preloaded, which logs every frame and writes the picture; every wait below
# follows that log, with a deadline.
#
# It builds the program and the hook in build/run first, as run.sh does.
# With PLOMAT_BUILD_DIR set it builds nothing and takes both from that build
# directory instead (the tests do this).
#
# Needs (Debian): the build's packages, libstb-dev, xvfb and xdotool.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

defaultFrames=50
startSeconds=60   # for the window's first frame
shotSeconds=120   # for the picture, after that
keyMargin=3       # frames between the last key typed and the picture

usage() {
    echo "usage: $0 halvex|corvik|tremlin|fandor|pivmar FILE.png [--frames N] [--keys KEYS]" >&2
    exit 2
}

fail() {
    echo "shot: $*" >&2
    exit 1
}

# Runs the command given until it succeeds; false after $1 seconds.
waitUntil() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# --- The command line -------------------------------------------------------

[ $# -ge 2 ] || usage
program=$1
picture=$2
shift 2
frames=$defaultFrames
keys=""
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) [ $# -ge 2 ] || usage; frames=$2; shift 2 ;;
        --keys) [ $# -ge 2 ] || usage; keys=$2; shift 2 ;;
        *) usage ;;
    esac
done

case "$program" in
    halvex|corvik) folder=lighting; title="^Plomat 6 Demo\$" ;;
    tremlin|fandor|pivmar) folder=texture; title="/$program\$" ;;  # titled by their path
    *) usage ;;
esac
[[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "--frames takes a whole number from 1, not \"$frames\""
[[ "$picture" == *.png ]] || fail "the picture's name must end in .png: $picture"
pictureDir=$(cd "$(dirname "$picture")" 2>/dev/null && pwd) || fail "no such folder: $(dirname "$picture")"
picture="$pictureDir/$(basename "$picture")"

# --- Building ---------------------------------------------------------------

installPackages xvfb xdotool
if [ -n "${PLOMAT_BUILD_DIR:-}" ]; then
    build=$PLOMAT_BUILD_DIR
else
    # shellcheck disable=SC2086  # a list of names
    installPackages $buildPackages libstb-dev
    build="$top/build/run"
    cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target "$program" frameHook
fi
binary="$build/$folder/$program"
hook="$build/tools/frameHook/libframeHook.so"
[ -x "$binary" ] || fail "$binary has not been built"
[ -f "$hook" ] || fail "$hook has not been built (it needs libstb-dev)"

# --- A private X server -----------------------------------------------------

work=$(mktemp -d)
xvfbPid=""
programPid=""
pictureState=""   # "taking" once the old picture is gone, "taken" at the end
cleanUp() {
    # A failed run leaves no picture that might pass for a good one.
    [ "$pictureState" != taking ] || rm -f "$picture"
    if [ -n "$programPid" ] && kill -0 "$programPid" 2>/dev/null; then
        kill "$programPid" 2>/dev/null || true
        wait "$programPid" 2>/dev/null || true
    fi
    if [ -n "$xvfbPid" ]; then
        kill "$xvfbPid" 2>/dev/null || true
        wait "$xvfbPid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanUp EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display and writes its number to the pipe once it
# accepts connections; it closes the pipe unwritten when it fails.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
number=""
read -r -t "$startSeconds" number <"$work/display" || true
if [ -z "$number" ]; then
    cat "$work/xvfb.log" >&2
    fail "Xvfb did not start"
fi
export DISPLAY=":$number"

# --- The program, with the hook ---------------------------------------------

log="$work/frames.txt"
: >"$log"
rm -f "$picture"
pictureState=taking
# The textured demos read earth.raw from the current directory.
(
    cd "$top/data"
    PLOMAT_FRAME_LOG="$log" PLOMAT_SHOT="$picture" PLOMAT_SHOT_FRAME="$frames" \
        PLOMAT_SHOT_EXIT=1 LIBGL_ALWAYS_SOFTWARE=1 LD_PRELOAD="$hook" exec "$binary"
) </dev/null >"$work/output" 2>&1 &
programPid=$!

framesDrawn() { wc -l <"$log"; }
programEnded() { ! kill -0 "$programPid" 2>/dev/null; }
firstFrameOrEnd() { [ "$(framesDrawn)" -ge 1 ] || programEnded; }

showOutput() {
    echo "--- what $program wrote:" >&2
    cat "$work/output" >&2
}

waitUntil "$startSeconds" firstFrameOrEnd || { showOutput; fail "$program drew no frame in $startSeconds s"; }

if [ -n "$keys" ]; then
    programEnded && fail "the picture was taken before the keys could be typed: ask for more --frames"
    window=$(xdotool search --onlyvisible --name "$title" | head -n 1)
    [ -n "$window" ] || { showOutput; fail "cannot find the window of $program"; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # There is no window manager: the keyboard follows the pointer. The
    # middle of the window is the scene, away from the sliders on its edges.
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
    xdotool type -- "$keys"
    # The keys are with the program now; it reads them before its next frame
    # but one. A picture due earlier would miss some of them.
    typedAt=$(framesDrawn)
    if [ $((typedAt + keyMargin)) -gt "$frames" ]; then
        fail "the keys were in only after frame $typedAt: ask for --frames $((typedAt + keyMargin)) or more"
    fi
fi

waitUntil "$shotSeconds" programEnded || { showOutput; fail "no picture by frame $frames after $shotSeconds s"; }
status=0
wait "$programPid" || status=$?
programPid=""
if [ "$status" -ne 0 ] || ! grep -q "^frameHook: wrote " "$work/output" || [ ! -s "$picture" ]; then
    showOutput
    fail "$program ended with status $status and no picture"
fi
pictureState=taken
echo "Wrote $picture ($program, frame $frames${keys:+, keys \"$keys\"})"

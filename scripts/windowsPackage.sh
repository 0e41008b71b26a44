#!/usr/bin/env bash
# Cross-builds the five demos for 64-bit Windows and packs them for students:
#   scripts/windowsPackage.sh
# writes build/windows/plomat-windows-x64.zip: the five programs, earth.raw
# and README.txt. Each program is one self-contained .exe: freeglut, the C++
# runtime and winpthread are linked in, so it needs no DLL beyond Windows'
# own.
#
# Runs on Debian (12 or newer) as root or through sudo. It installs what it
# needs when missing: MinGW-w64's C++ compiler, Wine (for the tests under
# Wine) and dpkg-dev (to unpack Debian's freeglut source). freeglut for
# Windows is built from Debian's own source package of freeglut; for the
# download a deb-src entry of the machine's suite is added in a file of its
# own under /etc/apt/sources.list.d and removed again.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

out="$top/build/windows"
toolchain="$top/windows/mingw-w64-x86_64.cmake"
jobs=$(nproc)
zip="$out/plomat-windows-x64.zip"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "This needs root: run it as root or install sudo." >&2; exit 1; }
    sudo=sudo
fi

# --- Packages -------------------------------------------------------------
# The compiler and the source tools for the zip; Wine and XComposite for its
# tests (tests/windows.cmake).
installPackages cmake make g++-mingw-w64-x86-64 dpkg-dev wine wine64 libxcomposite-dev

# --- freeglut for Windows, from Debian's source package -------------------
freeglut="$out/freeglut"          # the static library and its headers
if [ ! -f "$freeglut/lib/libglut.a" ]; then
    . /etc/os-release
    suite=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
    entry=/etc/apt/sources.list.d/plomat-freeglut-source.sources
    # The mirror that the machine has the suite's packages from.
    mirror=$(apt-cache policy | awk -v suite="$suite/main" '$3 == suite { print $2; exit }')
    mirror=${mirror:-http://deb.debian.org/debian}
    source="$out/freeglut-source"
    rm -rf "$source"
    mkdir -p "$source"
    echo "Fetching Debian's freeglut source ($suite) through a temporary $entry"
    trap '$sudo rm -f "$entry"' EXIT
    printf '%s\n' "Types: deb-src" "URIs: $mirror" "Suites: $suite" \
        "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
        | $sudo tee "$entry" >/dev/null
    # Only this entry's index is read, so the other lists stay as they are.
    onlyEntry=(-o "Dir::Etc::SourceList=$entry" -o "Dir::Etc::SourceParts=-"
               -o "APT::Get::List-Cleanup=0" -o "DPkg::Lock::Timeout=900")
    $sudo apt-get update -q "${onlyEntry[@]}"
    (cd "$source" && apt-get source -q "${onlyEntry[@]}" freeglut)
    $sudo rm -f "$entry"
    trap - EXIT
    tree=$(find "$source" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
    [ -n "$tree" ] || { echo "apt-get source freeglut unpacked nothing" >&2; exit 1; }

    # Static only; installed as GL/glut.h and libglut.a, where CMake's
    # FindGLUT looks.
    cmake -S "$tree" -B "$out/freeglut-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$freeglut" \
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF
    cmake --build "$out/freeglut-build" -j "$jobs"
    cmake --install "$out/freeglut-build"
fi

# --- The demos ------------------------------------------------------------
# Configured afresh each time, quietly unless it fails: the warnings about
# the Linux-only tools and benchmarks do not concern the zip.
rm -rf "$out/build"
mkdir -p "$out/build"
cmake -S "$top" -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DPLOMAT_FREEGLUT_PREFIX="$freeglut" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
# shellcheck source=/dev/null  # written by CMake
. "$out/build/catalogue.sh"
# shellcheck disable=SC2086,SC2154  # a list of names, from the catalogue
cmake --build "$out/build" -j "$jobs" --target $plomatPrograms

# --- The zip --------------------------------------------------------------
stage="$out/plomat-windows-x64"
rm -rf "$stage" "$zip"
mkdir -p "$stage"
for program in $plomatPrograms; do
    cp "$(programPath "$program")" "$stage/"
done
cp "$top/data/earth.raw" "$stage/"
# Windows' own line ends, for Notepad.
sed 's/$/\r/' "$top/windows/README.txt" >"$stage/README.txt"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- *.exe earth.raw README.txt)
echo "Wrote $zip"

#!/usr/bin/env bash
# Cross-builds the five demos for 64-bit Windows and packs them for students:
#   scripts/windowsPackage.sh
# writes build/windows/plomat-windows-x64.zip: the five programs, earth.raw,
# README.txt, LICENSE.txt and THIRD-PARTY.txt. Each program is one self-contained
# .exe: freeglut, the C++ runtime and winpthread are linked in, so it needs no
# DLL beyond Windows' own, and THIRD-PARTY.txt carries the notices of what is
# linked in, as their licences ask.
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
freeglutNotices="$freeglut/share/doc/freeglut"  # its copyright files, for THIRD-PARTY.txt
if [ ! -f "$freeglut/lib/libglut.a" ] || [ ! -f "$freeglutNotices/copyright" ]; then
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
    mkdir -p "$freeglutNotices"
    cp "$tree/debian/copyright" "$tree/COPYING" "$freeglutNotices/"
    (cd "$source" && ls freeglut_*.dsc) | sed 's/\.dsc$//' >"$freeglutNotices/source"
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

# --- The notices of what the programs link ---------------------------------
# freeglut, GCC's runtime (libstdc++, libgcc) and the MinGW-w64 runtime (the
# C runtime's start-up code and import libraries, winpthread) are linked into
# every .exe, and their licences ask that their notices go with it. They are
# taken as they are from where each came from: freeglut's from its source
# package, the runtimes' from the Debian packages that hold the libraries
# this compiler links.
compiler=x86_64-w64-mingw32-g++
runtimeLibraries="libstdc++.a libgcc.a libgcc_eh.a libmingw32.a libmingwex.a libmsvcrt.a libwinpthread.a"

# "PACKAGE LIBRARY" for each runtime library: the Debian package that holds it.
runtimePackages() {
    local library file package
    for library in $runtimeLibraries; do
        file=$(readlink -f "$($compiler -print-file-name="$library")")
        [ -f "$file" ] || { echo "$compiler has no $library" >&2; return 1; }
        package=$(dpkg-query -S "$file" | sed 's/:.*//')
        echo "$package $library"
    done
}

# TITLE FROM FILE: the file under a ruled title and where it comes from.
notice() {
    printf '\n\n%s\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr -c '\n' '=')" "$2"
    cat "$3"
}

thirdPartyNotices() {
    local freeglutSource runtime package library copyright sum order=""
    local -A fileOf=() librariesOf=() packagesOf=()
    freeglutSource=$(cat "$freeglutNotices/source")
    runtime=$(runtimePackages)
    cat <<EOF
Notices of the libraries in the programs
========================================

Each .exe of this zip has these libraries linked in. Their licences ask
that their notices go with the programs; here they are, as the packages
they were built from state them.

  freeglut                the demos' windows, keys and mouse, built from
                          Debian's source package $freeglutSource
  GCC's runtime           the C++ standard library (libstdc++) and libgcc
  the MinGW-w64 runtime   the C runtime's start-up code and winpthread

The programs' own licence is in LICENSE.txt.
EOF
    notice "freeglut" "From debian/copyright of Debian's source package $freeglutSource:" \
        "$freeglutNotices/copyright"
    notice "freeglut's COPYING" "From COPYING of Debian's source package $freeglutSource:" \
        "$freeglutNotices/COPYING"
    # Packages built from one source share one copyright file: it is given
    # once, under the names of all of them.
    while read -r package library; do
        copyright=/usr/share/doc/$package/copyright
        [ -f "$copyright" ] || { echo "$package has no $copyright" >&2; return 1; }
        sum=$(sha256sum <"$copyright" | cut -d' ' -f1)
        if [ -z "${fileOf[$sum]:-}" ]; then
            order="$order $sum"
            fileOf[$sum]=$copyright
        fi
        librariesOf[$sum]="${librariesOf[$sum]:-}${librariesOf[$sum]:+, }$library"
        case ", ${packagesOf[$sum]:-}, " in
            *", $package "*) ;;
            *) packagesOf[$sum]="${packagesOf[$sum]:-}${packagesOf[$sum]:+, }$(dpkg-query -W -f='${Package} ${Version}' "$package")" ;;
        esac
    done <<<"$runtime"
    for sum in $order; do
        notice "${librariesOf[$sum]}" "From ${fileOf[$sum]}, of ${packagesOf[$sum]}:" "${fileOf[$sum]}"
    done
}

# --- The zip --------------------------------------------------------------
stage="$out/plomat-windows-x64"
rm -rf "$stage" "$zip"
mkdir -p "$stage"
for program in $plomatPrograms; do
    cp "$(programPath "$program")" "$stage/"
done
cp "$top/data/earth.raw" "$stage/"
# The texts with Windows' own line ends, for Notepad.
forNotepad() { sed 's/$/\r/'; }
forNotepad <"$top/windows/README.txt" >"$stage/README.txt"
forNotepad <"$top/LICENSE" >"$stage/LICENSE.txt"
thirdPartyNotices | forNotepad >"$stage/THIRD-PARTY.txt"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- *.exe earth.raw README.txt LICENSE.txt THIRD-PARTY.txt)
echo "Wrote $zip"

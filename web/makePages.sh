#!/usr/bin/env bash
# Makes the demos' pages for the browser:  web/makePages.sh BUILD PAGES
# Builds the programs of this source tree with Emscripten's CMake toolchain
# in the folder BUILD (configured there the first time; after that only what
# changed is built again) and writes PAGES/<program>.html for every program of
# the catalogue (those that read a picture carry it), the lessons that show
# two of them side by side (PAGES/halvex-corvik.html, tremlin-fandor.html),
# PAGES/index.html linking them all and PAGES/plomat-web.zip holding them. Needs emcc, node and stb:
# scripts/webPackage.sh installs them first, and the test build runs this
# into its own folder when it has them. PLOMAT_JOBS sets how many jobs build
# at once (default: one a core).
set -euo pipefail
if (($# != 2)); then
    echo "usage: $0 BUILD PAGES" >&2
    exit 2
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$1" "$2"
build=$(cd "$1" && pwd)
pages=$(cd "$2" && pwd)
cd "$top"
. scripts/packages.sh

# Debian's emscripten runs its JavaScript tools with the system's node,
# which does not look in Debian's own node modules (acorn and the others)
# unless told.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# Emscripten's own toolchain file; not emcmake, which also sets an emulator
# flag that node 20 refuses.
configureWeb() {
    local emcc toolchain
    emcc=$(readlink -f "$(command -v emcc)")
    toolchain="$(dirname "$emcc")/cmake/Modules/Platform/Emscripten.cmake"
    cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
}

# A build of its own, also when a make above this one runs it (the test
# build's), which would hand on flags that do not apply here.
buildWeb() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$build" -j "${PLOMAT_JOBS:-$(nproc)}"
}

# Each program's page: one file, its JavaScript and WebAssembly inside.
collectPages() {
    local program
    . "$build/catalogue.sh"
    rm -rf "$pages"
    mkdir -p "$pages"
    for program in $plomatPrograms; do
        cp "$(programPath "$program")" "$pages/$program.html"
    done
}

[[ -f $build/CMakeCache.txt ]] || configureWeb
buildWeb
collectPages
# The index a teacher hands out and the zip of the folder.
. web/page/package.sh
writePairs "$pages"
writeIndex "$pages"
writeZip "$pages"

#!/usr/bin/env bash
# Makes the demos' pages for the browser:  scripts/webPackage.sh
# Writes build/web/<program>.html for each of the five demos (the textured
# ones carry the picture), build/web/halvex-corvik.html and
# build/web/tremlin-fandor.html showing two of them side by side,
# build/web/index.html linking them all and
# build/web/plomat-web.zip holding them. Installs
# Emscripten through apt-get when it is missing (saying so). Builds in
# build/web-build with Emscripten's CMake toolchain file.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
. scripts/packages.sh

build="$top/build/web-build"
pages="$top/build/web"

# Debian's emscripten runs its JavaScript tools with the system's node,
# which does not look in Debian's own node modules (acorn and the others)
# unless told.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# stb: the textured pages turn a picture of the user's own into earth.raw
# with makeraw's code.
installWebTools() {
    installPackages cmake make emscripten nodejs libstb-dev
}

# Emscripten's own toolchain file; not emcmake, which also sets an emulator
# flag that node 20 refuses.
configureWeb() {
    local emcc toolchain
    emcc=$(readlink -f "$(command -v emcc)")
    toolchain="$(dirname "$emcc")/cmake/Modules/Platform/Emscripten.cmake"
    mkdir -p "$build"
    cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
}

buildWeb() {
    cmake --build "$build" -j "${PLOMAT_JOBS:-$(nproc)}"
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

installWebTools
configureWeb
buildWeb
collectPages
# The index a teacher hands out and the zip of the folder.
. web/page/package.sh
writePairs "$pages"
writeIndex "$pages"
writeZip "$pages"
echo "The pages are in $pages: open $pages/index.html in a browser."

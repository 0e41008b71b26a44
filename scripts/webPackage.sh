#!/usr/bin/env bash
# Makes the demos' pages for the browser:  scripts/webPackage.sh
# Writes build/web/<program>.html for each of the five demos (the textured
# ones carry the picture) and build/web/index.html linking them. Installs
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

# Each program's page, and the files beside it when it has any (its
# JavaScript and WebAssembly, unless they are inside the page).
collectPages() {
    local program path base
    . "$build/catalogue.sh"
    rm -rf "$pages"
    mkdir -p "$pages"
    for program in $plomatPrograms; do
        path=$(programPath "$program")
        base=${path%.html}
        cp "$path" "$pages/$program.html"
        for extra in "$base.js" "$base.wasm"; do
            if [ -f "$extra" ]; then cp "$extra" "$pages/"; fi
        done
    done
}

# The plainest index: a link to each page (web/page/package.sh, when it is
# there, writes the one a teacher hands out instead).
writeIndex() {
    local folder=$1 program
    {
        printf '<!doctype html>\n<html lang="en">\n<head><meta charset="utf-8"><title>plomat</title></head>\n<body>\n<h1>plomat</h1>\n<ul>\n'
        for program in $plomatPrograms; do
            printf '<li><a href="%s.html">%s</a></li>\n' "$program" "$program"
        done
        printf '</ul>\n</body>\n</html>\n'
    } >"$folder/index.html"
}

installWebTools
configureWeb
buildWeb
collectPages
if [ -f web/page/package.sh ]; then
    . web/page/package.sh
fi
writeIndex "$pages"
if declare -F writeZip >/dev/null; then
    writeZip "$pages"
fi
echo "The pages are in $pages: open $pages/index.html in a browser."

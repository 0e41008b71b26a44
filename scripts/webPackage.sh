#!/usr/bin/env bash
# Makes the demos' pages for the browser:  scripts/webPackage.sh
# Writes build/web/<program>.html for each demo (the textured ones carry the
# picture), build/web/halvex-corvik.html and build/web/tremlin-fandor.html
# showing two of them side by side, build/web/index.html linking them all and
# build/web/plomat-web.zip holding them. Installs Emscripten through apt-get
# when it is missing (saying so). Builds in build/web-build with Emscripten's
# CMake toolchain file (web/makePages.sh).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

# stb: the textured pages turn a picture of the user's own into earth.raw
# with makeraw's code.
installPackages cmake make emscripten nodejs libstb-dev

pages="$top/build/web"
"$top/web/makePages.sh" "$top/build/web-build" "$pages"
echo "The pages are in $pages: open $pages/index.html in a browser."

#!/usr/bin/env bash
# Installs the Debian package for real, starts every demo from its menu entry,
# removes the package and checks that nothing of it is left behind:
#
#     tests/packageInstall.sh build/package/plomat_<version>_<arch>.deb
#
# The package is the one scripts/debPackage.sh made: its programs are those
# of its build's catalogue (build/deb/catalogue.sh). The menu entries are
# judged and the demos started from them by the package's own tests
# (tests/e2e/packageE2e.cpp) run against the installed system, --root=/; this
# builds that test alone in build/packageInstall first, before the system is
# changed.
#
# It changes the system (apt-get install and remove), so it is no part of
# ./test.sh: CI runs it (.ci/run), as root, on a machine without plomat.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

fail() {
    echo "packageInstall: $*" >&2
    exit 1
}

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 PACKAGE.deb" >&2
    exit 2
fi
package=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || fail "installing needs root"
installed() { dpkg-query -W -f='${Status}\n' plomat 2>/dev/null | grep -q ' installed$'; }
installed && fail "plomat is installed already; this test would remove it"
catalogue="$top/build/deb/catalogue.sh"
[ -f "$catalogue" ] || fail "no $catalogue: make the package with scripts/debPackage.sh"
# shellcheck source=/dev/null  # written by CMake
. "$catalogue"

# The test of the menu entries, and what it needs: GoogleTest, and Xvfb and
# XTest for the demos' private X servers.
# shellcheck disable=SC2086  # lists of names
installPackages $buildPackages $packagingPackages $packageTestPackages \
    googletest libgtest-dev xvfb libx11-dev libxtst-dev
build="$top/build/packageInstall"
mkdir -p "$build"
echo "== building the package's tests in $build"
cmake -S "$top" -B "$build" -DBUILD_TESTING=ON >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${PLOMAT_JOBS:-$(nproc)}" --target packageE2e >"$build/build.log" 2>&1 \
    || { cat "$build/build.log" >&2; fail "the package's tests did not build"; }
packageTest="$build/tests/packageE2e"
[ -x "$packageTest" ] || fail "no $packageTest (see $build/configure.log)"

work=$(mktemp -d)
weInstalled=""
cleanUp() {
    # A failure half-way leaves the machine as it was found.
    if [ -n "$weInstalled" ] && installed; then
        apt-get remove -y -q -o DPkg::Lock::Timeout=900 plomat >/dev/null
    fi
    rm -rf "$work"
}
trap cleanUp EXIT

echo "== apt-get install $package"
weInstalled=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=900 "$package"
installed || fail "plomat is not installed after apt-get install"
dpkg -L plomat >"$work/files"

# shellcheck disable=SC2154  # from the catalogue
for program in $plomatPrograms makeraw; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program on PATH"
    [ "$(man -w "$program")" = "/usr/share/man/man1/$program.1.gz" ] || fail "man does not find $program's page"
done

echo "== the menu entries of the installed package"
"$packageTest" --root=/ || fail "the installed menu entries failed their tests"

echo "== apt-get remove plomat"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=900 plomat
installed && fail "plomat is still installed after apt-get remove"
left=0
while read -r path; do
    # Folders that other packages share (/usr/bin, the icon theme's) stay.
    if [ -e "$path" ] && [ ! -d "$path" ]; then
        echo "left behind: $path" >&2
        left=1
    fi
done <"$work/files"
for folder in /usr/share/plomat /usr/share/doc/plomat; do
    [ -e "$folder" ] && { echo "left behind: $folder" >&2; left=1; }
done
[ "$left" -eq 0 ] || fail "apt-get remove left files of plomat behind"
for program in $plomatPrograms makeraw; do
    command -v "$program" >/dev/null && fail "$program is still on PATH after the removal"
done
echo "Installed, started every demo from its menu entry and removed cleanly: passed"

#!/usr/bin/env bash
# Makes the Debian package of the demos:  scripts/debPackage.sh [CMAKE-OPTION...]
#
# Builds in build/deb with Debian's own build flags (dpkg-buildflags, with
# every hardening feature) for the prefix /usr, and writes
# build/package/plomat_<version>_<arch>.deb: the five demos and makeraw in
# /usr/bin, the picture in /usr/share/plomat, the menu entries, icons, manual
# pages and documentation. The version is the one in CMakeLists.txt's
# project() line. Options go to CMake, for example
# -DPLOMAT_PACKAGE_MAINTAINER="Lab team <lab@school.example>" for the
# package's Maintainer field (for this run only). Install it with
#
#     sudo apt install ./build/package/plomat_*.deb
#
# Installs the Debian packages that the build needs when they are missing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$top/scripts/packages.sh"

# shellcheck disable=SC2086  # lists of names
installPackages $buildPackages $packagingPackages

build="$top/build/deb"
output="$top/build/package"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxFlags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
linkFlags=$(dpkg-buildflags --get LDFLAGS)

# Quiet unless it fails, as in run.sh. A part of the package left out for a
# missing tool stops it (PLOMAT_REQUIRE_PACKAGE_PARTS); the developers'
# tools, which the package does not carry, may be missing. The maintainer is
# the default unless given this time (build/deb's cache would otherwise keep
# an earlier run's).
mkdir -p "$build"
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_PREFIX=/usr -DPLOMAT_REQUIRE_PACKAGE_PARTS=ON \
    -DCMAKE_CXX_FLAGS="$cxxFlags" -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" \
    -UPLOMAT_PACKAGE_MAINTAINER "$@" \
    >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)"

# CPack leaves its staging folders where it writes; only the package goes to build/package.
rm -rf "$build/cpack"
(cd "$build" && cpack -B "$build/cpack")
mkdir -p "$output"
rm -f "$output"/plomat_*.deb
mv "$build"/cpack/plomat_*.deb "$output"/
echo "Made $(ls "$output"/plomat_*.deb)"

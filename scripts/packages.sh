# Installs the Debian packages named in "$@" that are not installed yet,
# saying which, as root or through sudo; configures the build that run.sh and
# the picture commands share. Sourced by the scripts.
#
# A name may list alternatives, "first|second": it counts as installed when
# either is, and otherwise the first that the archive has is installed (a
# package that was renamed between releases keeps both names this way).

isInstalled() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'
}

missingPackages() {
    local entry name
    for entry in "$@"; do
        for name in ${entry//|/ }; do
            isInstalled "$name" && continue 2
        done
        printf '%s\n' "$entry"
    done
}

# The first of "first|second" that the archive offers (apt-cache knows it
# only after apt-get update); the last one when none is offered, so that
# apt-get says what is missing.
availablePackage() {
    local name
    for name in ${1//|/ }; do
        apt-cache policy "$name" 2>/dev/null | grep -q 'Candidate: [^(]' && break
    done
    printf '%s\n' "$name"
}

installPackages() {
    local missing
    missing=$(missingPackages "$@")
    [ -z "$missing" ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "These packages are needed but this is not a Debian system with apt-get:" $missing >&2
        echo "install their equivalents by hand, then run this again." >&2
        return 1
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Installing needs root: run as root, or install by hand:" $missing >&2
            return 1
        fi
        sudo=sudo
    fi
    $sudo apt-get update -q
    local entry chosen=""
    for entry in $missing; do
        chosen="$chosen $(availablePackage "$entry")"
    done
    echo "Installing the Debian packages this needs:" $chosen
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=900 $chosen
}

# What building the five demos needs. freeglut's development files are
# libglut-dev since Debian 12, freeglut3-dev before (and a transitional
# package in 12).
buildPackages="g++ make cmake libglut-dev|freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"

# What scripts/debPackage.sh needs on top: stb for makeraw's resize and the
# icons, libpng and libjpeg-turbo for makeraw's decoding (zlib comes with
# libpng), scdoc for the manual pages, dpkg-dev (dpkg-shlibdeps,
# dpkg-buildflags) and file for CPack's Debian generator.
packagingPackages="libstb-dev libpng-dev libjpeg62-turbo-dev scdoc dpkg-dev file"

# What the tests of the package need on top: its checkers.
packageTestPackages="lintian desktop-file-utils man-db"

# Configures build/run, the build of the demos and tools that run.sh and the
# picture commands share, quietly unless it fails (the optional tools'
# warnings do not concern a demo), and reads the catalogue of the programs it
# writes. Sets build. Needs top, the project's folder.
configureRunBuild() {
    build="$top/build/run"
    mkdir -p "$build"
    cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 \
        || { cat "$build/configure.log" >&2; exit 1; }
    . "$build/catalogue.sh"
}

# programPath NAME: the built program NAME of the catalogue read last, or
# nothing when NAME is not one of its programs.
programPath() {
    local known pathVariable
    for known in $plomatPrograms; do
        if [ "$1" = "$known" ]; then
            pathVariable="plomat_${known}_path"
            printf '%s\n' "${!pathVariable}"
        fi
    done
}

# Installs the Debian packages named in "$@" that are not installed yet,
# saying which, as root or through sudo. Sourced by run.sh and test.sh.

missingPackages() {
    local name
    for name in "$@"; do
        dpkg-query -W -f='${Status}\n' "$name" 2>/dev/null | grep -q '^install ok installed$' \
            || printf '%s\n' "$name"
    done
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
    echo "Installing the Debian packages this needs:" $missing
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
}

# What building the five demos needs.
buildPackages="g++ make cmake freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"

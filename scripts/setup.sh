# Shared set-up of scripts/run and scripts/test: installs the Debian packages
# that are missing, then configures and builds the program in build/.
# Sourced, not run.

ZOVORAD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZOVORAD_BUILD="$ZOVORAD_ROOT/build"

ZOVORAD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    libcurl4-openssl-dev libssl-dev openssl ca-certificates libcpp-httplib-dev
    clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core
    pciutils hwdata iproute2
    locales
    appstream desktop-file-utils mandoc
)

# The cross-build for Windows and its tests under Wine (scripts/test-windows):
# MinGW-w64 with posix threads, Wine (wine64 runs the 64-bit programs; the
# `wine` package adds the launcher of that name where it is available) and
# GoogleTest's sources, compiled for Windows with the tests.
ZOVORAD_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine64
    googletest
)

zovorad_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "error: installing packages needs root; run as root or install sudo" >&2
        return 1
    fi
}

zovorad_install_packages() {
    local missing=() p
    for p in "${ZOVORAD_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    zovorad_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    zovorad_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# zovorad_build DIR [cmake options...]
zovorad_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ZOVORAD_ROOT" -B "$dir" -G Ninja "$@"
    fi
    cmake --build "$dir" -j "$(nproc)"
}

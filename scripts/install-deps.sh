#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need; with
# --package also what scripts/package.sh needs to build and check the Debian package,
# with --fuzz clang and libFuzzer for scripts/fuzz.sh (the tests never need them).
# Safe to run again: only missing packages are fetched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev libgl1-mesa-dev
    qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev
    xvfb xauth socat imagemagick
    # screenshots of the windows under a real window manager
    openbox xdotool
    # the formatting check of .ci/run
    clang-format git
    # the installed tree: manual pages, and the validators of the install test
    help2man desktop-file-utils appstream systemd
    # window-manager tests and screenshots of the windows
    openbox wmctrl xdotool x11-utils
    # the MQTT client library, and a broker and clients for the publishing tests
    libmosquitto-dev mosquitto mosquitto-clients
    # certificates for the TLS broker of the publishing tests
    openssl
    # the hub's database: the client library, and PostgreSQL for the tests' throw-away clusters
    libpqxx-dev postgresql
    # the web view: Qt's HTTP server and WebSockets; chromium for its browser tests,
    # promtool (prometheus) for its metrics check
    qt6-httpserver-dev qt6-websockets-dev chromium prometheus
)
# Node.js and npm drive the browser tests. A machine that has them from elsewhere (a
# NodeSource nodejs carries its own npm) keeps them: Debian's npm cannot be installed
# beside that nodejs.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi
if [ "${1:-}" = "--package" ]; then
    packages+=(dpkg-dev fakeroot lintian file)
fi
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

# The browser tests' driver (puppeteer-core, no browser of its own) from the lock file.
install_browser_test_modules() {
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web/browser"
    if [ -f "$dir/package-lock.json" ] && [ ! -d "$dir/node_modules/puppeteer-core" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --silent)
    fi
}

if [ ${#missing[@]} -eq 0 ]; then
    install_browser_test_modules
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_browser_test_modules

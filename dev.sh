#!/usr/bin/env bash
# Set-up, build, run and test on a Debian machine, installing what is missing.
#   ./dev.sh run [ARGS...]   build the program alone, then start it with ARGS
#   ./dev.sh test            build, then run the whole test suite, plainly and
#                            again under AddressSanitizer and UBSan
#   ./dev.sh bench           build optimised, then print the benchmark figures
# What the set-up and the build say goes to stderr, so that standard output is
# the program's alone (`./dev.sh run --render - | display`).
set -euo pipefail
# The program runs in the caller's folder, so that its relative names are
# the caller's; the build is made in the checkout.
caller=$PWD
cd "$(dirname "$0")"
top=$PWD

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libpng-dev libavcodec-dev libavformat-dev libswscale-dev libfreetype-dev fonts-dejavu-core)
testpackages=(libgtest-dev xvfb xdotool openbox wmctrl weston qt6-wayland valgrind desktop-file-utils appstream dpkg-dev man-db lintian python3-numpy python3-fonttools python3-dev pybind11-dev python3-pytest)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

build() { # build DIR [CMAKE ARGS...]
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" >&2
}

case "${1:-}" in
run)
    shift
    install_missing "${packages[@]}"
    build build-run -DBUILD_TESTING=OFF -DORBITPLOT_BENCH=OFF
    cd "$caller"
    exec "$top/build-run/app/orbitplot" "$@"
    ;;
test)
    install_missing "${packages[@]}" "${testpackages[@]}"
    build build -DORBITPLOT_PYTHON=ON
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    build build-sanitize -DORBITPLOT_SANITIZE=ON -DORBITPLOT_BENCH=OFF -DORBITPLOT_PYTHON=ON
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    ;;
bench)
    install_missing "${packages[@]}" "${testpackages[@]}"
    build build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DORBITPLOT_BENCH=ON -DORBITPLOT_PYTHON=ON
    xvfb-run -a -s "-screen 0 1920x1200x24" build-release/bench/orbitplot_bench
    build-release/bench/orbitdata_bench
    build-release/bench/strips_bench
    xvfb-run -a -s "-screen 0 1920x1200x24" build-release/bench/explorer_bench
    build-release/bench/animation_bench
    build-release/bench/scan_bench
    build-release/bench/finer_bench
    build-release/bench/stereo_bench
    PYTHONPATH=build-release/python /usr/bin/python3 bench/python_bench.py
    ;;
*)
    echo "usage: $0 run [ARGS...] | test | bench" >&2
    exit 2
    ;;
esac

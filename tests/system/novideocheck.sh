#!/bin/sh
# Configures orbitplot from the sources $1 in the folder $2 as on a machine
# without FFmpeg's development files, checks that it says videos are off,
# builds the program and runs the tests of a build without videos.
set -eu
source=$1
build=$2
empty=$build-no-pkg-config
mkdir -p "$empty"
log=$build-configure.log
PKG_CONFIG_LIBDIR=$empty cmake -S "$source" -B "$build" -G Ninja -DORBITPLOT_BENCH=OFF >"$log" 2>&1 ||
    { cat "$log"; echo "the build without FFmpeg did not configure"; exit 1; }
grep -q "Videos: off, since FFmpeg's libraries are not found" "$log" ||
    { cat "$log"; echo "the configuration did not say that videos are off"; exit 1; }
cmake --build "$build" --target orbitplot novideo_test
"$build/tests/novideo_test"

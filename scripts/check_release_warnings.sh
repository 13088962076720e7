#!/usr/bin/env bash
# Builds Veskar in the Release configuration with every warning an error, tests and
# benchmarks included, and fails when any file warns; the build goes on past a failing
# file, so every one of them is listed. GCC warns at -O2 where the sanitized test build
# (-O1, test sources at -O0) does not, so a clean run of scripts/test.sh says nothing about
# this build. It is a whole second build: run it by hand before a change lands, not in CI.
#
# Usage: scripts/check_release_warnings.sh [BUILD_DIR]   (default build/release-check;
# JOBS=<n> sets the parallel jobs, default all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${1:-build/release-check}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKAR_WERROR=ON >/dev/null
if ! cmake --build "$build" -j "$jobs" -- -k 0; then
  echo "check_release_warnings: the Release build warns (or fails); see the errors above." >&2
  exit 1
fi
echo "check_release_warnings: the Release build is free of warnings."

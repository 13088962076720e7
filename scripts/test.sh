#!/usr/bin/env bash
# Installs what is missing, builds Veskar with the sanitizers, checks the source
# format and runs every test (screens offscreen) and a short benchmark pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

echo "== format"
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
  'app/*.cpp' 'app/*.h' 'host/*.cpp' 'host/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#sources[@]} -gt 0 ]; then
  if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Unformatted sources: run clang-format -i on the files above." >&2
    exit 1
  fi
fi

echo "== layers"
python3 scripts/check_layers.py

build=${VESKAR_TEST_BUILD:-build/test}
jobs=$(nproc)
echo "== build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DVESKAR_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ -x "$build/bench/veskar_bench" ]; then
  echo "== benchmarks (short)"
  "$build/bench/veskar_bench" --benchmark_min_time=0.01 >/dev/null
fi

echo "== tests"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600

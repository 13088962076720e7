#!/usr/bin/env bash
# Installs what is missing, builds Veskar with the sanitizers, checks the source
# format, the layers and the Windows layer's syntax, and runs every test (screens
# offscreen). Each stage prints its time; the summary at the end lists them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

stage_names=()
stage_times=()
stage_name=""
stage_start=0
stage() {
  local now
  now=$(date +%s)
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_times+=($((now - stage_start)))
    echo "   ($stage_name: $((now - stage_start)) s)"
  fi
  stage_name=$1
  stage_start=$now
  [ -n "$stage_name" ] && echo "== $stage_name"
  return 0
}
summary() {
  stage ""
  echo "== times (s)"
  local total=0 i
  for i in "${!stage_names[@]}"; do
    printf '   %-10s %5d\n' "${stage_names[$i]}" "${stage_times[$i]}"
    total=$((total + stage_times[i]))
  done
  printf '   %-10s %5d\n' total "$total"
}

stage install
scripts/install-deps.sh

stage format
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
  'app/*.cpp' 'app/*.h' 'host/*.cpp' 'host/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#sources[@]} -gt 0 ]; then
  if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Unformatted sources: run clang-format -i on the files above." >&2
    exit 1
  fi
fi

stage layers
python3 scripts/check_layers.py

stage windows
scripts/check_windows.sh

build=${VESKAR_TEST_BUILD:-build/test}
jobs=$(nproc)
stage configure
# -g1: line tables are enough for the sanitizers' stack traces and cost far less to
# build and link than full debug information. A unity build compiles the sources of a
# target in batches of eight, so the headers and templates they share are compiled once
# per batch instead of once per source (about half the compile time). The test programs'
# own sources are compiled unoptimised: under the sanitizers that halves their compile
# time, which is most of the build, for a fifth more time running them. A warning fails
# the build. The benchmarks are left out: under the sanitizers their figures mean nothing,
# and they cost a tenth of the run; scripts/check_release_warnings.sh builds them with
# the rest of the Release configuration, and they run there (build/.../bench/veskar_bench).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DVESKAR_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
  -DVESKAR_TEST_PROGRAM_FLAGS=-O0 -DVESKAR_CTEST_PER_PROGRAM=ON -DVESKAR_WERROR=ON -DVESKAR_BENCH=OFF >/dev/null

stage build
cmake --build "$build" -j "$jobs"

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stage tests
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
summary

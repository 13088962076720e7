#!/usr/bin/env bash
# Writes the pictures of every screen to docs/screens (or the folder given), outside
# the test run: builds the programs that show the screens and runs them with
# VESKAR_SCREENS_DIR set, which makes them save each screen they check as PNG.
# Usage: scripts/screens.sh [folder]   (build folder: VESKAR_SCREENS_BUILD, default build/screens)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$(realpath -m "${1:-docs/screens}")
build=${VESKAR_SCREENS_BUILD:-build/screens}
programs=(test_screens_check test_review_ui test_committees_ui test_committees_qt test_print_export test_reports_qt)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}"

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen
export VESKAR_SCREENS_DIR=$out
mkdir -p "$out"
status=0
for program in "${programs[@]}"; do
  exe=$(find "$build/tests" -type f -name "$program" -perm -u+x | head -n 1)
  [ -n "$exe" ] || { echo "missing $program" >&2; status=1; continue; }
  echo "== $program"
  "$exe" --gtest_brief=1 || status=1
done
echo "pictures in $out"
exit $status

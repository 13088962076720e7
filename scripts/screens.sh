#!/usr/bin/env bash
# Writes the pictures of every screen to docs/screens (or the folder given), outside
# the test run: builds the programs that show the screens and runs them with
# VESKAR_SCREENS_DIR set, which makes them save each screen they check as PNG.
# It also paints the printed sheets of the print tests' exam into docs/sheets (a student's
# sheet, the key sheet, and the first two pages of the same exam with four essay questions).
# Usage: scripts/screens.sh [folder]   (build folder: VESKAR_SCREENS_BUILD, default build/screens)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$(realpath -m "${1:-docs/screens}")
build=${VESKAR_SCREENS_BUILD:-build/screens}
programs=(test_screens_check test_review_ui test_committees_ui test_committees_qt test_print_export test_reports_qt)
sheets=$(realpath -m docs/sheets)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" omrdev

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
echo "== sheets"
omrdev=$(find "$build/tools" -type f -name omrdev -perm -u+x | head -n 1)
exam=tests/print_export/data/exam.json
work=$(mktemp -d)
trap 'rm -rf "$runtime" "$work"' EXIT
printf '%s' '{"name": "سلمى عبد الله", "barcode": "100044", "classLabel": "الصف الثالث المتوسط · فصل ب", "committee": "لجنة ٣", "seat": 17}' >"$work/student.json"
python3 - "$exam" "$work/essay.json" <<'PY'
import json, sys
exam = json.load(open(sys.argv[1], encoding="utf-8"))
for section in exam["canvasConfig"]["sections"]:
    if section["type"] == "essay":
        section["count"] = 4
        section["essayConfig"]["lineCount"] = 8
json.dump(exam, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
mkdir -p "$sheets"
render() { "$omrdev" render-page "$@" >/dev/null || status=1; }
render "$exam" --student "$work/student.json" --out "$sheets/student-sheet.png"
render "$exam" --key --out "$sheets/key-sheet.png"
render "$work/essay.json" --student "$work/student.json" --page 1 --out "$sheets/essay-sheet-page1.png"
render "$work/essay.json" --student "$work/student.json" --page 2 --out "$sheets/essay-sheet-page2.png"
echo "pictures in $out and $sheets"
exit $status

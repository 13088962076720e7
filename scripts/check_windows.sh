#!/usr/bin/env bash
# Compiles what a Windows build of Veskar would compile that this Linux machine can
# check: the Windows layer of the program's start (against the Windows headers of
# MinGW-w64 and the Qt headers of the Linux install, syntax only), its resources
# (icon, version block, manifest) with windres, and the plain code of the engine
# (core, model, store, sheet, omr, correction; no Qt), syntax only. Debian has no
# MinGW builds of OpenCV, ZXing, OpenSSL, ICU, libzip, libxlsxwriter, zlib or libdeflate: their
# headers are platform-neutral and are taken from the Linux install, one folder per
# library, never the Linux system headers. Any error fails the check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
for tool in "$cxx" "$windres"; do
  command -v "$tool" >/dev/null || { echo "check_windows: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The outside libraries' headers, without /usr/include itself (its C library is Linux's).
inc=$work/include
mkdir -p "$inc/openssl"
for d in nlohmann ZXing xlsxwriter unicode; do ln -s "/usr/include/$d" "$inc/$d"; done
ln -s /usr/include/opencv4/opencv2 "$inc/opencv2"
for f in xlsxwriter.h zip.h zipconf.h zlib.h zconf.h libdeflate.h; do ln -s "/usr/include/$f" "$inc/$f"; done
ln -s /usr/include/openssl/* "$inc/openssl/"
ln -sf /usr/include/"$(gcc -dumpmachine)"/openssl/* "$inc/openssl/"

qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/"$(gcc -dumpmachine)"/qt6)
# Qt's Linux headers declare its exports without dllimport: that warning says nothing here.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes -DZX_USE_UTF8)

failed=0
compile() { # file, extra flags...
  local file=$1
  shift
  if ! "$cxx" "${flags[@]}" "$@" "$file" >"$work/out.txt" 2>&1; then
    echo "check_windows: $file does not compile for Windows:" >&2
    head -n 20 "$work/out.txt" >&2
    failed=1
  fi
}

# The program's start and its Windows layer.
for f in host/*.cpp host/windows/*.cpp; do
  compile "$f" -Ihost -Iapp -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
done
if ! (cd host/windows && "$windres" veskar.rc -O coff -o "$work/veskar_res.o") 2>"$work/out.txt"; then
  echo "check_windows: host/windows/veskar.rc does not compile:" >&2
  cat "$work/out.txt" >&2
  failed=1
fi

# The plain code, eight sources to a unit as the test build batches them (so the
# outside headers are parsed once per batch), the batches in parallel.
mapfile -t plain < <(find app/core app/model app/store app/sheet app/omr app/correction -name '*.cpp' \
  -not -path '*/services/*' -not -path '*/ui/*' | sort)
mkdir -p "$work/batches"
batch=0
for i in "${!plain[@]}"; do
  [ $((i % 8)) -eq 0 ] && batch=$((batch + 1))
  echo "#include \"$root/${plain[$i]}\"" >>"$work/batches/batch_$batch.cpp"
done
if ! find "$work/batches" -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -I{} \
  "$cxx" "${flags[@]}" -Iapp -isystem "$inc" {} -o /dev/null 2>"$work/plain.txt"; then
  echo "check_windows: plain code that does not compile for Windows:" >&2
  grep -E 'error' "$work/plain.txt" | head -n 40 >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "check_windows: ${#plain[@]} plain sources, the start and the Windows layer compile for Windows"
exit "$failed"

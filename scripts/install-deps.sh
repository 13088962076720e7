#!/usr/bin/env bash
# Installs the Debian packages Veskar needs to build, run and test. Idempotent:
# quiet when everything is present, one apt run for whatever is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format lld
  qt6-base-dev qt6-pdf-dev qt6-image-formats-plugins qt6-translations-l10n
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
  libzxing-dev libqrencode-dev libssl-dev nlohmann-json3-dev libicu-dev libxlsxwriter-dev libzip-dev zlib1g-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfribidi-dev
  fonts-noto-core fonts-dejavu-core fonts-material-design-icons-iconfont xvfb xauth poppler-utils
  python3-openpyxl python3-cryptography
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
    echo "  ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! { "${sudo[@]}" apt-get update -qq &&
       "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }; then
  echo "install-deps: could not install: ${missing[*]}" >&2
  echo "install-deps: check the network and the apt sources, then run this script again." >&2
  exit 1
fi

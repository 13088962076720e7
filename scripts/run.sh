#!/usr/bin/env bash
# Installs what is missing, builds Veskar (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKAR_TESTS=OFF -DVESKAR_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/host/veskar "$@"

#!/usr/bin/env bash
# Builds everything and runs every test (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
ctest --preset default -j "$jobs" "$@"

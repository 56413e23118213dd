#!/usr/bin/env bash
# Builds everything and runs every test (offscreen), with the CI preset: optimised without
# debug information, sources compiled in batches, warnings are errors (build-ci/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci
export QT_QPA_PLATFORM=offscreen
# Three times as many tests as cores: many wait on timers, servers or a child process.
jobs=$(( $(nproc) * 3 ))
ctest --preset ci -j "$jobs" "$@"

#!/usr/bin/env bash
# Builds everything and runs every test (offscreen), with the CI preset: optimised without
# debug information, sources compiled in batches, warnings are errors (build-ci/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
# One compile a core: two at once on one core (Ninja's default is cores + 2) only add
# switching between them, and each batch holds hundreds of megabytes.
cmake --build --preset ci --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Six times as many tests as cores: many wait on timers, servers or a child process, and at
# three a core the cores stood idle for a third of the run.
jobs=$(( $(nproc) * 6 ))
ctest --preset ci -j "$jobs" "$@"

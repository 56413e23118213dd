#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ (pass a name, e.g. "store", to run one).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
for bin in build/bench/tarvelo_bench_*; do
  # Programs only: the glob also meets their generated-source folders.
  if [ ! -f "$bin" ] || [ ! -x "$bin" ]; then continue; fi
  name=${bin##*/tarvelo_bench_}
  if [ $# -gt 0 ] && [ "$1" != "$name" ]; then continue; fi
  echo "== $name"
  "$bin"
done

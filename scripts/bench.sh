#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ (pass a name, e.g. "store", to run one; what follows
# the name goes to that program, e.g. "tabs --unbounded").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The start benchmark sets the app against a desktop finance program opening the same household.
# Only this script installs it; without it that line says it was skipped.
if { [ $# -eq 0 ] || [ "$1" = start ]; } && ! dpkg-query -W -f='${Status}' homebank 2>/dev/null | grep -q 'install ok installed'; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends homebank \
    || echo "homebank could not be installed; the start benchmark skips it"
fi
cmake --preset default >/dev/null
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
for bin in build/bench/tarvelo_bench_*; do
  # Programs only: the glob also meets their generated-source folders.
  if [ ! -f "$bin" ] || [ ! -x "$bin" ]; then continue; fi
  name=${bin##*/tarvelo_bench_}
  if [ $# -gt 0 ] && [ "$1" != "$name" ]; then continue; fi
  echo "== $name"
  "$bin" "${@:2}"
done

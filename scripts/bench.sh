#!/usr/bin/env bash
# Builds and runs every benchmark in bench/ (pass a name, e.g. "store", to run one; what follows
# the name goes to that program, e.g. "tabs --unbounded").
set -euo pipefail
cd "$(dirname "$0")/.."
# The benchmarks are bench/<Name>Bench.cpp, built as tarvelo_bench_<name>.
names=()
for source in bench/*Bench.cpp; do
  name=${source##*/}
  name=${name%Bench.cpp}
  names+=("${name,,}")
done
if [ $# -gt 0 ]; then
  if [[ " ${names[*]} " != *" $1 "* ]]; then
    echo "No benchmark \"$1\"; there are: ${names[*]}" >&2
    exit 2
  fi
  names=("$1")
fi
scripts/install-deps.sh
# The start benchmark sets the app against a desktop finance program opening the same household.
# Only this script installs it; without it that line says it was skipped.
if { [ $# -eq 0 ] || [ "$1" = start ]; } && ! dpkg-query -W -f='${Status}' homebank 2>/dev/null | grep -q 'install ok installed'; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends homebank \
    || echo "homebank could not be installed; the start benchmark skips it"
fi
# Only the benchmarks asked for and what they link or run, not the tests the preset also has.
cmake --preset default >/dev/null
cmake --build --preset default --target "${names[@]/#/tarvelo_bench_}"
export QT_QPA_PLATFORM=offscreen
for name in "${names[@]}"; do
  echo "== $name"
  "build/bench/tarvelo_bench_$name" "${@:2}"
done

#!/usr/bin/env bash
# Counts the instructions of the first picture of each screen that shows notes, with short
# notes and with a 1 MB note in each context, under callgrind: figures that do not move with
# the machine's load. Takes the picture benchmark of a build folder (default: build).
#   scripts/picture-counts.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/counts-common.sh
# Each screen's counted picture runs in a function of its own, countedPicture<index, notes>.
run_counted "${1:-build}/bench/tarvelo_bench_picture" '*countedPicture*'
# The program prints the screens' names in their order, every plain one first.
mapfile -t names <"$out/names"
half=$(( ${#names[@]} / 2 ))
grep -E 'countedPicture<[0-9]+ul, (true|false)>' "$out/annotated" \
  | sed -E 's/^ *([0-9,]+).*countedPicture<([0-9]+)ul, (true|false)>.*/\2 \3 \1/' | tr -d , \
  | sort -k1,1n -k2,2 \
  | awk -v names="${names[*]:0:$half}" '
      BEGIN { split(names, n, " "); printf "%-12s %14s %14s %8s\n", "screen", "plain", "notes", "ratio" }
      $2 == "false" { plain[$1] = $3 } $2 == "true" { notes[$1] = $3 }
      END {
        for (i = 0; i in plain; ++i) {
          r = notes[i] / plain[i]
          printf "%-12s %14d %14d %7.3fx %s\n", n[i + 1], plain[i], notes[i], r, (r <= 1.1 ? "ok" : "OVER")
        }
        print "(instructions of the first picture, all threads; goal: with the notes within 1.1x)"
      }'

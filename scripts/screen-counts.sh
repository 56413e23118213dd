#!/usr/bin/env bash
# Counts the instructions of one recompute of each screen over the generated household, of the
# pass over the records it reads and of the spending pass, under callgrind: figures that do not
# move with the machine's load. Takes the screen benchmark of a build folder (default: build,
# the default preset's, the one that builds the benchmarks) and the years of history (default:
# ten). Needs valgrind, installed before the benchmark is built (its headers let the program
# start callgrind's instrumentation once the household is made). A few minutes.
#   scripts/screen-counts.sh [build-folder] [years]
set -euo pipefail
cd "$(dirname "$0")/.."
years="${2:-10}"
. scripts/counts-common.sh
# Each screen's counted recompute and pass run in functions of their own, countedRecompute<index>
# and countedOwnPass<index>; the spending pass in countedSpendingPass.
valgrind_options=(--instr-atstart=no)
run_counted "${1:-build}/bench/tarvelo_bench_screen" '*counted*' "$years"
# The program prints each screen's name and its own pass's name ("-" for none), in their order.
# Debug information splits a function into a line for each file its code comes from (the
# std::function call inlined from its header); the line that holds the call holds the cost, so
# each function's count is its largest line.
spending=$(grep -E 'countedSpendingPass' "$out/annotated" | awk '{print $1}' | tr -d , | sort -n | tail -1)
grep -E 'counted(Recompute|OwnPass)<[0-9]+ul>' "$out/annotated" \
  | sed -E 's/^ *([0-9,]+).*counted(Recompute|OwnPass)<([0-9]+)ul>.*/\3 \2 \1/' | tr -d , \
  | awk -v spending="$spending" -v years="$years" -v namesfile="$out/names" '
      BEGIN {
        n = 0
        while ((getline line < namesfile) > 0) { split(line, f, " "); name[n] = f[1]; own[n] = substr(line, length(f[1]) + 2); n++ }
        printf "%d years of history; the spending pass: %d instructions\n", years, spending
        printf "%-24s %14s %10s %14s %10s  %s\n", "screen", "recompute", "/spending", "own pass", "/own", "own pass reads"
      }
      $2 == "Recompute" && $3 > recompute[$1] { recompute[$1] = $3 }
      $2 == "OwnPass" && $3 > pass[$1] { pass[$1] = $3 }
      END {
        for (i = 0; i < n; ++i) {
          ownRatio = (i in pass) && pass[i] > 0 ? sprintf("%9.2fx", recompute[i] / pass[i]) : sprintf("%10s", "-")
          printf "%-24s %14d %9.2fx %14d %s  %s\n", name[i], recompute[i], recompute[i] / spending, pass[i], ownRatio, own[i]
        }
        print "(instructions of one recompute and of one pass, all threads; the goals are set on time: scripts/bench.sh screen)"
      }'

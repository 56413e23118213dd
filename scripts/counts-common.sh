# Sourced by the *-counts.sh scripts: runs a benchmark's --counts mode under callgrind,
# collecting only inside the functions that match a pattern, and leaves the program's output
# in $out/names and callgrind's annotated figures in $out/annotated.
#   run_counted <benchmark> <function pattern> [program arguments...]
run_counted() {
  local bin=$1 pattern=$2
  shift 2
  [ -x "$bin" ] || { echo "no $bin: build the target ${bin##*/} first" >&2; exit 1; }
  command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$pattern" \
    --callgrind-out-file="$out/callgrind.out" "$bin" --counts "$@" >"$out/names" 2>"$out/log" \
    || { cat "$out/log" >&2; exit 1; }
  callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/annotated"
}

# Sourced by the *-counts.sh scripts: runs a benchmark's --counts mode under callgrind,
# collecting only inside the functions that match a pattern, and leaves the program's output
# in $out/names and callgrind's annotated figures in $out/annotated. Valgrind options of the
# caller's go in the array `valgrind_options`.
#   run_counted <benchmark> <function pattern> [program arguments...]
run_counted() {
  local bin=$1 pattern=$2
  shift 2
  # The benchmarks are built by the default preset alone (the ci and app presets leave them out).
  [ -x "$bin" ] || {
    echo "no $bin: build it with the default preset:" >&2
    echo "  cmake --preset default && cmake --build --preset default -j4 --target ${bin##*/}" >&2
    exit 1
  }
  command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
  # A build whose counted functions were inlined would count nothing.
  local name=${pattern//\*/}
  nm -C "$bin" | grep "$name" >/dev/null || { # not -q: nm would end on a broken pipe
    echo "$bin has no function named like $name of its own: build it with the default preset" >&2
    exit 1
  }
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$pattern" \
    ${valgrind_options[@]+"${valgrind_options[@]}"} --callgrind-out-file="$out/callgrind.out" \
    "$bin" --counts "$@" >"$out/names" 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
  # Its warnings about lines without debug information (the libraries') are no news.
  callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/annotated" 2>"$out/annotate.log"
  grep -q "$name" "$out/annotated" || {
    echo "callgrind counted nothing in the functions named like $name (see $bin --counts)" >&2
    exit 1
  }
}

#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan (the `sanitize` preset, build-san/) and
# runs every test there. Any report fails the run, also one raised in a process a test starts
# (the application, a crash test's child, a test under xvfb-run): each report goes to a file
# of its own in build-san/sanitizer-reports/, and the summary at the end lists them.
# Not part of .ci/run: the instrumented build and suite take several times its budget.
#   scripts/sanitize.sh            # build and run the whole suite
#   scripts/sanitize.sh -R Store   # build, then run only the tests ctest's arguments pick
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-san
reports=$build/sanitizer-reports
suppressions=$root/tests/sanitizers

# An instrumented compile or test takes two to three times the memory of a plain one.
jobs=${TARVELO_SANITIZE_JOBS:-4}

scripts/install-deps.sh

# Set before the build too: test discovery runs every test program once. Every report goes to
# a file of its own (log_path), so one from a child process counts even when its parent test
# expects it to fail; halting makes the first report of a process its last.
# The preset stops at the first UBSan report, which then cannot be suppressed at run time
# (but for vptr): it leaves the system's known ones out when compiling (ignorelist.txt).
# A program may add ASan options of its own in tests/sanitizers/asan-<program>.options (an
# options file holds no comments: tests/sanitizers/README.md gives each one's reason).
# Leaks are looked for in every program but those whose options file turns it off: the
# application and the programs that draw or host the browser engine end with Qt's and the
# engine's pictures and caches unfreed.
common="halt_on_error=1:print_summary=1:log_path=$reports/report"
export ASAN_OPTIONS="$common:detect_leaks=1:check_initialization_order=1:include_if_exists=$suppressions/asan-%b.options"
export UBSAN_OPTIONS="$common:print_stacktrace=1:report_error_type=1:suppressions=$suppressions/ubsan.supp"
export QT_QPA_PLATFORM=offscreen

rm -rf "$reports"
mkdir -p "$reports"

start=$SECONDS
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
built=$((SECONDS - start))

status=0
log=$build/sanitize-ctest.log
ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" 2>&1 | tee "$log" || status=$?
ran=$((SECONDS - start - built))

echo
echo "== Sanitizer run: build ${built} s, tests ${ran} s"
grep -E '^[0-9]+% tests passed' "$log" || echo "ctest gave no count"
sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' || true

shopt -s nullglob
files=("$reports"/report.*)
if [ ${#files[@]} -eq 0 ]; then
  echo "No sanitizer report."
else
  echo "${#files[@]} sanitizer report(s), in $reports:"
  for f in "${files[@]}"; do
    kind=$(grep -m1 -E '^SUMMARY: ' "$f" || grep -m1 -E 'ERROR: |runtime error: ' "$f" || echo "(no summary line)")
    echo "  $(basename "$f"): $kind"
  done
  status=1
fi
exit "$status"

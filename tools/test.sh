#!/bin/sh
# Builds Velkor twice and runs the whole test suite in each build: optimised,
# and with AddressSanitizer and UndefinedBehaviorSanitizer halting on the first
# error. Fails when either run fails.
set -eu
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run_suite() {
  build_dir=$1
  shift
  echo "=== $build_dir"
  cmake -S . -B "$build_dir" "$@" &&
    cmake --build "$build_dir" -j2 &&
    (cd "$build_dir" && ctest --output-on-failure)
}

status=0
run_suite build/release -DCMAKE_BUILD_TYPE=Release || status=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_SANITIZE=ON || status=1
# Hostile input: a short run of every fuzz target over its kept inputs.
sh tools/fuzz.sh || status=1
# The real interface: short matches against Fairy-Max under headless xboard,
# with pondering, at a classical and at an increment control.
for control in "0:20 0 40" "0:10 1 0"; do
  echo "=== xboard match, -tc -inc -mps: $control"
  # shellcheck disable=SC2086
  sh tools/xboard_match.sh build/release/velkor build/release/Velkor.book 2 $control || status=1
done
# UCI: what every exchange must answer, checked on Stockfish as the reference
# and on Velkor; then a UCI client nobody here wrote: xboard drives Velkor
# through polyglot, with pondering.
echo "=== UCI conformance"
python3 tools/uci_conformance.py /usr/games/stockfish build/release/velkor || status=1
echo "=== xboard and polyglot match, UCI: 0:10 1 0"
VELKOR_PROTOCOL=uci sh tools/xboard_match.sh build/release/velkor build/release/Velkor.book 4 0:10 1 0 || status=1
if [ "$status" -ne 0 ]; then
  echo "=== test suite FAILED"
else
  echo "=== test suite passed"
fi
exit "$status"

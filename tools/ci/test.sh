#!/bin/sh
# Checks the layers of the sources, builds Velkor and runs the whole test
# suite twice: optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer halting on the first error; then the tests of several search threads with ThreadSanitizer, the fuzz
# targets, and matches under real interfaces. Fails when any run fails.
set -eu
cd "$(dirname "$0")/../.."

export ASAN_OPTIONS="halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1"

run_suite() {
  build_dir=$1
  shift
  echo "=== $build_dir"
  cmake -S . -B "$build_dir" "$@" &&
    cmake --build "$build_dir" -j2 &&
    (cd "$build_dir" && ctest --output-on-failure)
}

status=0
# The layers of the sources: no include from a lower layer to a higher one, no
# include circle.
echo "=== layers"
python3 tools/ci/check_layers.py || status=1
run_suite build/release -DCMAKE_BUILD_TYPE=Release || status=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_SANITIZE=ON || status=1
# Several search threads: every test that searches on more than one thread,
# built with ThreadSanitizer (the engine binary too, so the games through the
# pipes are checked as well), and the bench of each search on two threads.
echo "=== build/tsan"
{ cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_TSAN=ON &&
    cmake --build build/tsan -j2 &&
    (cd build/tsan && ctest --output-on-failure -R "TwoThreads|SeveralThreads|Resources" &&
      ./velkor bench 6 2 > bench-threads.txt &&
      ./velkor bench 8 2 Modern > bench-threads-modern.txt); } || status=1
# Hostile input: a short run of every fuzz target over its kept inputs.
sh tools/ci/fuzz.sh || status=1
# The real interface: short matches against Fairy-Max under headless xboard,
# with pondering, at a classical and at an increment control.
for control in "0:20 0 40" "0:10 1 0"; do
  echo "=== xboard match, -tc -inc -mps: $control"
  # shellcheck disable=SC2086
  sh tools/ci/xboard_match.sh build/release/velkor build/release/Velkor.book 2 $control || status=1
done
# Chess960 as xboard plays it, castling written O-O and O-O-O both ways:
# Velkor against itself, Fairy-Max playing no Chess960.
echo "=== xboard match, variant fischerandom, Velkor against itself: 0:10 1 0"
VARIANT=fischerandom VELKOR_OPPONENT="$(pwd)/build/release/velkor" \
  sh tools/ci/xboard_match.sh build/release/velkor build/release/Velkor.book 2 0:10 1 0 || status=1
# The cores and the memory xboard gives its engines.
echo "=== xboard match with -smpCores 2 -defaultHashSize 64: 0:10 1 0"
VELKOR_XBOARD_ARGS="-smpCores 2 -defaultHashSize 64" \
  sh tools/ci/xboard_match.sh build/release/velkor build/release/Velkor.book 2 0:10 1 0 || status=1
# UCI: what every exchange must answer, checked on Stockfish as the reference
# and on Velkor; then a UCI client nobody here wrote: xboard drives Velkor
# through polyglot, with pondering.
echo "=== UCI conformance"
python3 tools/ci/uci_conformance.py /usr/games/stockfish build/release/velkor || status=1
echo "=== xboard and polyglot match, UCI: 0:10 1 0"
VELKOR_PROTOCOL=uci sh tools/ci/xboard_match.sh build/release/velkor build/release/Velkor.book 4 0:10 1 0 || status=1
if [ "$status" -ne 0 ]; then
  echo "=== test suite FAILED"
else
  echo "=== test suite passed"
fi
exit "$status"

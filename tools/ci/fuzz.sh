#!/bin/sh
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each:
# first over its kept inputs (the seed corpus and every input that once broke
# it), then for a fixed number of fresh executions.
#   sh tools/ci/fuzz.sh                       a short run, as the test suite does:
#                                             20,000 executions or a minute per target
#   sh tools/ci/fuzz.sh 10000000              ten million executions per target
#   FUZZ_SECONDS=3600 sh tools/ci/fuzz.sh 0   an hour per target
# An input that takes over a minute counts as a hang.
# An input that breaks a target is left in build/fuzz/crash-*; keep it under
# tests/fuzz/corpus/<target>/ once it is fixed.
set -eu
cd "$(dirname "$0")/../.."
if [ $# -eq 0 ]; then default_seconds=60; else default_seconds=0; fi
runs=${1:-20000}
seconds=${FUZZ_SECONDS:-$default_seconds}
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release -DVELKOR_FUZZ=ON -DVELKOR_TESTS=OFF >/dev/null
cmake --build build/fuzz -j2 >/dev/null
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for source in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  kept=tests/fuzz/corpus/${name#fuzz_}
  work=build/fuzz/corpus/${name#fuzz_}
  log=build/fuzz/$name.log
  mkdir -p "$work" "$kept"
  limit="-runs=$runs"
  [ "$seconds" -gt 0 ] && limit="-max_total_time=$seconds"
  [ "$seconds" -gt 0 ] && [ "$runs" -gt 0 ] && limit="$limit -runs=$runs"
  echo "=== $name"
  if "build/fuzz/$name" $limit -max_len=4096 -timeout=60 -print_final_stats=1 -artifact_prefix=build/fuzz/ \
      "$work" "$kept" >"$log" 2>&1; then
    grep -E "^Done|number_of_executed_units|^stat::peak_rss" "$log" || true
  else
    tail -n 40 "$log"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "=== fuzzing passed" || echo "=== fuzzing FAILED"
exit "$status"

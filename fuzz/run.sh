#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one.
#   fuzz/run.sh short   every target for a bounded number of runs (CI)
#   fuzz/run.sh long    every target for VARKELL_FUZZ_SECONDS (default 1800)
#                       seconds, VARKELL_FUZZ_JOBS (default 4) at a time
# New inputs go to build-fuzz/fuzz-work/<target>/, crashes to
# build-fuzz/fuzz-crashes/ (VARKELL_FUZZ_BUILD names another build folder);
# the seed corpus in fuzz/corpus/ is only read.
# A crash fails the run; keep its input in fuzz/corpus/<target>/ once fixed.
set -euo pipefail
VARKELL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$VARKELL_ROOT/tools/common.sh"

mode="${1:-short}"
case "$mode" in
  short|long) ;;
  *) echo "usage: $0 [short|long]" >&2; exit 2 ;;
esac

# libclang_rt.fuzzer and the sanitizer runtimes of clang 14 come with
# libclang-rt-14-dev.
varkell_timed "fuzz packages" varkell_install_packages clang libclang-rt-14-dev

dir="${VARKELL_FUZZ_BUILD:-$VARKELL_ROOT/build-fuzz}"
cmake -S "$VARKELL_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVARKELL_FUZZ=ON
# Only the fuzz targets and what they link: the rest of the tree is not needed.
varkell_timed "fuzz build" cmake --build "$dir" --parallel "$(nproc)" --target varkell_fuzzers

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local name="$1" program="$2" corpus="$3"; shift 3
  local work="$dir/fuzz-work/$name" crashes="$dir/fuzz-crashes"
  mkdir -p "$work" "$crashes"
  local status=0
  "$program" "$work" "$corpus" -artifact_prefix="$crashes/$name-" \
    -print_final_stats=1 "$@" > "$dir/fuzz-work/$name.log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "FAILED: $name (see $dir/fuzz-work/$name.log)"
    tail -n 40 "$dir/fuzz-work/$name.log"
  else
    echo "ok: $name $(grep -E 'stat::number_of_executed_units' "$dir/fuzz-work/$name.log" | awk '{print $2}') runs"
  fi
  return $status
}

failed=0
fuzz_start=$SECONDS
if [ "$mode" = short ]; then
  while read -r name program corpus; do
    run_target "$name" "$program" "$corpus" -runs=200000 -max_total_time=10 || failed=1
  done < "$dir/fuzz/fuzz_targets.list"
else
  seconds="${VARKELL_FUZZ_SECONDS:-1800}"
  jobs="${VARKELL_FUZZ_JOBS:-4}"
  rm -f "$dir"/fuzz-work/*.failed
  while read -r name program corpus; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    { run_target "$name" "$program" "$corpus" -max_total_time="$seconds" \
        || touch "$dir/fuzz-work/$name.failed"; } &
  done < "$dir/fuzz/fuzz_targets.list"
  wait
  if compgen -G "$dir/fuzz-work/*.failed" > /dev/null; then failed=1; fi
fi
if [ -n "${VARKELL_TIMES:-}" ]; then
  printf 'fuzz\t%s\n' "$((SECONDS - fuzz_start))" >> "$VARKELL_TIMES"
fi
exit $failed

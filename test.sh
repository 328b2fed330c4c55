#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   ./test.sh             normal build in build/
#   ./test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
#   ./test.sh --fuzz      a short libFuzzer pass over every fuzz target (clang, build-fuzz/)
#   ./test.sh --fuzz-long every fuzz target for VARKELL_FUZZ_SECONDS (default 1800) seconds
set -euo pipefail
VARKELL_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$VARKELL_ROOT/tools/common.sh"

mode=normal
for arg in "$@"; do
  case "$arg" in
    --sanitize) mode=sanitize ;;
    --fuzz) mode=short ;;
    --fuzz-long) mode=long ;;
    *) echo "usage: $0 [--sanitize | --fuzz | --fuzz-long]" >&2; exit 2 ;;
  esac
done

if [ "$mode" = short ] || [ "$mode" = long ]; then
  exec "$VARKELL_ROOT/fuzz/run.sh" "$mode"
fi

# Each phase's time is printed at the end; under .ci/run the CI script sums
# the phases of all its steps instead.
if [ -z "${VARKELL_TIMES:-}" ]; then
  VARKELL_TIMES="$(mktemp)"
  export VARKELL_TIMES
  trap 'status=$?; varkell_print_times "$VARKELL_TIMES"; rm -f "$VARKELL_TIMES"; exit $status' EXIT
fi

varkell_timed packages varkell_install_packages
export QT_QPA_PLATFORM=offscreen

if [ "$mode" = sanitize ]; then
  dir="$VARKELL_ROOT/build-sanitize"
  # -O1 with line tables only: the sanitizers stay precise, the build stays
  # short enough for a small CI machine.
  varkell_build "$dir" -DVARKELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$VARKELL_ROOT/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir="$VARKELL_ROOT/build"
  varkell_build "$dir"
fi

varkell_timed test ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600

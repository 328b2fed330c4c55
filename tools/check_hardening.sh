#!/usr/bin/env bash
# Checks that the program and every library of a staged program folder carry
# the build hardening: a position-independent program, stack canaries,
# relocations read-only and bound at load time (RELRO, BIND_NOW) and, in
# optimised builds, the checked (_FORTIFY_SOURCE) string and memory calls.
#   tools/check_hardening.sh <stage folder> fortify|no-fortify
set -euo pipefail
stage="$1"
fortify="${2:-no-fortify}"

failed=0
fail() {
  echo "NOT HARDENED: $1: $2"
  failed=1
}

mapfile -t files < <(find "$stage" -type f \( -name '*.so' -o -name 'Varkell_Professional' \) | sort)
[ ${#files[@]} -gt 0 ] || { echo "no staged files in $stage"; exit 1; }

checked_calls=0
for file in "${files[@]}"; do
  header="$(readelf -hW "$file")"
  segments="$(readelf -lW "$file")"
  dynamic="$(readelf -dW "$file")"
  symbols="$(readelf --dyn-syms -W "$file")"
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" || fail "$file" "not position-independent"
  if [ "$(basename "$file")" = Varkell_Professional ]; then
    grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$file" "not a position-independent executable"
  fi
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$file" "no RELRO segment"
  grep -qE '\(BIND_NOW\)|FLAGS.*[[:space:]]NOW' <<<"$dynamic" || fail "$file" "relocations not bound at load (-z now)"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$file" "no stack protector"
  if grep -qE ' __[a-z_0-9]+_chk(@|$)' <<<"$symbols"; then checked_calls=$((checked_calls + 1)); fi
  echo "ok: $file"
done

# Which calls the compiler can check depends on the code, so not every
# library has one; the program folder as a whole must.
if [ "$fortify" = fortify ] && [ "$checked_calls" -eq 0 ]; then
  fail "$stage" "no _FORTIFY_SOURCE checked calls in any staged file"
fi
exit $failed

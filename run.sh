#!/usr/bin/env bash
# Builds the program and starts it from the staged program folder.
set -euo pipefail
VARKELL_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$VARKELL_ROOT/tools/common.sh"

varkell_install_packages
dir="$VARKELL_ROOT/build"
varkell_build "$dir"

program="$dir/stage/Varkell_Professional"
if [ ! -x "$program" ]; then
  echo "The host program is not built yet: $program" >&2
  exit 1
fi
exec "$program" "$@"

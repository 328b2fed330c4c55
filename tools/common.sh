# Shared by test.sh and run.sh: install what the build needs, then configure
# and build a tree. Sourced, not run.

VARKELL_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
  libjpeg-dev libsodium-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  fonts-dejavu-core
  qt6-translations-l10n
)

varkell_install_packages() {
  local missing=()
  for package in "${VARKELL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The folder with every symbolic link resolved; empty when it does not exist.
varkell_real_dir() {
  [ -n "$1" ] && (cd "$1" 2>/dev/null && pwd -P) || true
}

# varkell_timed <phase> <command...>: runs the command; when VARKELL_TIMES
# names a file, appends "<phase>\t<seconds>" to it (.ci/run sums them up).
varkell_timed() {
  local phase="$1"; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  if [ -n "${VARKELL_TIMES:-}" ]; then
    printf '%s\t%s\n' "$phase" "$((SECONDS - start))" >> "$VARKELL_TIMES"
  fi
  return $status
}

# varkell_print_times <times file> [budget minutes]: prints each phase the
# file records and their total, and a warning when the total is over budget.
varkell_print_times() {
  local file="$1" budget="${2:-}" total=0 phase seconds
  echo
  echo "== Times ($(nproc) cores)"
  while IFS=$'\t' read -r phase seconds; do
    printf '  %-12s %3dm%02ds\n' "$phase" $((seconds / 60)) $((seconds % 60))
    total=$((total + seconds))
  done < "$file"
  if [ -n "$budget" ]; then
    printf '  %-12s %3dm%02ds (budget %d minutes)\n' total $((total / 60)) $((total % 60)) "$budget"
    if [ $total -gt $((budget * 60)) ]; then
      echo "  OVER BUDGET: $((total / 60)) minutes"
    fi
  else
    printf '  %-12s %3dm%02ds\n' total $((total / 60)) $((total % 60))
  fi
}

# varkell_build <build dir> [cmake options...]
varkell_build() {
  local dir="$1"; shift
  # A build folder configured for another checkout (a copied or moved tree)
  # is configured afresh for this one instead of stopping with a cache error.
  local cache="$dir/CMakeCache.txt"
  if [ -f "$cache" ]; then
    local home built_in
    home="$(varkell_real_dir "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")")"
    built_in="$(varkell_real_dir "$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")")"
    if [ "$home" != "$(varkell_real_dir "$VARKELL_ROOT")" ] || [ "$built_in" != "$(varkell_real_dir "$dir")" ]; then
      echo "$dir was configured for another checkout; configuring it for $VARKELL_ROOT" >&2
      rm -rf "$cache" "$dir/CMakeFiles"
    fi
  fi
  local launcher=()
  # A compiler cache, where the machine has one, only speeds rebuilds up.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Sources built with a precompiled header are cached only with these.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  fi
  cmake -S "$VARKELL_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
  varkell_timed build cmake --build "$dir" --parallel "$(nproc)"
}

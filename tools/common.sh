# Shared by test.sh and run.sh: install what the build needs, then configure
# and build a tree. Sourced, not run.

VARKELL_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
  libjpeg-dev libsodium-dev libxlsxwriter-dev zlib1g-dev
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

# varkell_build <build dir> [cmake options...]
varkell_build() {
  local dir="$1"; shift
  local launcher=()
  # A compiler cache, where the machine has one, only speeds rebuilds up.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$VARKELL_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

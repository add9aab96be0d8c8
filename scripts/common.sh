# SPDX-FileCopyrightText: 2026 The Tavo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run and scripts/test: install what is missing, build into build/.

# Packages a fresh Debian 12 machine needs to build and run Tavo. The charts' CMake files need
# Qt's OpenGL ones, which their package does not pull in.
TAVO_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev
  qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libasound2-dev
  libasound2-plugins libpulse-dev libdbus-1-dev libx11-dev libxtst-dev libxres-dev libwayland-dev
  plasma-wayland-protocols
  libxkbcommon-dev libgl-dev libglib2.0-bin fonts-liberation fonts-thai-tlwg)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given packages that are not installed yet; with TAVO_INSTALLED_LIST set,
# adds their names to that file.
install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # Where the caller wants to know what was installed for it.
  [ -z "${TAVO_INSTALLED_LIST:-}" ] || printf '%s\n' "${missing[@]}" >>"$TAVO_INSTALLED_LIST"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Builds into build/; the second argument (ON or OFF) says whether the tests are built, so that
# running the program needs none of the test packages.
build_tavo() {
  local root=$1 tests=${2:-ON}
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="${TAVO_BUILD_TYPE:-RelWithDebInfo}" \
    -DTAVO_BUILD_TESTS="$tests" >/dev/null
  cmake --build "$root/build"
}

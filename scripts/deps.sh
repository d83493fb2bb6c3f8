#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests use, when missing.
# Sourced by ./play and ./test.
SLOTFRONT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl1-mesa
  libglm-dev libbullet-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  mono-mcs mono-runtime libmono-system-runtime-serialization4.0-cil
  xvfb xauth xdotool python3
  help2man dpkg-dev desktop-file-utils
)

slotfront_install_deps() {
  local missing=()
  local pkg
  for pkg in "${SLOTFRONT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2 || return 1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || return 1
}

#!/usr/bin/env bash
# Installs the Debian packages a script needs, when missing. Sourced by ./play, ./test and ./web:
#   slotfront_install_deps play   # build, run, install and pack the game
#   slotfront_install_deps test   # that, and the test toolchain
#   slotfront_install_deps web    # the game's, and the web build's tools and browser
SLOTFRONT_PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl1-mesa
  libglm-dev libbullet-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  help2man dpkg-dev
)
# The sanitizers' and fuzzers' compiler, the test and benchmark libraries, the peer that reads
# save files back (mono), the window tests' X server and mouse, the tools' python and the
# package check, the WebAssembly compiler and the browser the page is tested in.
SLOTFRONT_TEST_PACKAGES=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  mono-mcs mono-runtime libmono-system-runtime-serialization4.0-cil
  xvfb xauth xdotool python3
  desktop-file-utils
  emscripten chromium
)
# The WebAssembly compiler (with its node) and the browser the page is tried in.
SLOTFRONT_WEB_PACKAGES=(emscripten chromium)

slotfront_install_deps() {
  local wanted=("${SLOTFRONT_PLAY_PACKAGES[@]}")
  case "${1:-}" in
    play) ;;
    test) wanted+=("${SLOTFRONT_TEST_PACKAGES[@]}") ;;
    web) wanted+=("${SLOTFRONT_WEB_PACKAGES[@]}") ;;
    *)
      echo "slotfront_install_deps: play, test or web, not '${1:-}'" >&2
      return 2
      ;;
  esac
  # The browser test's client installs with npm, which comes with some builds of node (then
  # Debian's npm would clash with it) and is Debian's own package otherwise.
  if [ "${1:-}" = test ] && ! command -v npm >/dev/null; then
    wanted+=(npm)
  fi
  local missing=()
  local pkg
  for pkg in "${wanted[@]}"; do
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

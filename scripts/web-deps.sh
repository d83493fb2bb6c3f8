#!/usr/bin/env bash
# The web build's libraries. Sourced by ./web and ./test (scripts/deps.sh installs the tools).
#
# emscripten and Chromium come from Debian. SDL2, SDL2_mixer and Bullet are Debian's own
# sources of the versions the desktop links, built once with emcmake and kept outside the
# checkout, keyed by those source versions and the compiler's, so every clone on this
# machine (and every rebuild of one) reuses them.

# Bump when the recipe below changes what it builds.
SLOTFRONT_WEB_RECIPE=1

# Flags every web object is built with, the libraries' included: C++ exceptions are caught
# in wasm, as the game relies on them.
SLOTFRONT_WEB_CFLAGS="-fwasm-exceptions"

# emcc's own scripts need the node modules Debian installs there.
export NODE_PATH=/usr/share/nodejs

# "<source package>=<version>" for each library, as the desktop's installed packages name them.
slotfront_web_sources() {
  local pkg
  for pkg in libsdl2-dev libsdl2-mixer-dev libbullet-dev; do
    dpkg-query -W -f='${source:Package}=${source:Version}\n' "$pkg" || return 1
  done
}

# The cache folder of this exact set of sources, compiler and recipe.
slotfront_web_prefix() {
  local key
  key=$( (slotfront_web_sources; dpkg-query -W -f='${Version}' emscripten
          echo "$SLOTFRONT_WEB_RECIPE $SLOTFRONT_WEB_CFLAGS") | sha256sum | cut -c1-16) || return 1
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/slotfront-web/$key"
}

# apt-get source needs deb-src lines: the same archives and suites as the deb ones.
slotfront_web_enable_sources() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs deb-src lines in /etc/apt/sources.list.d (run as root once)." >&2
    return 1
  fi
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # Only Debian's own archives: other vendors' lists rarely carry sources.
    grep -q 'debian' "$file" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$file" >"/etc/apt/sources.list.d/slotfront-src-$(basename "$file")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/slotfront-src.list
  fi
  apt-get update -qq >&2
}

# Builds the three libraries into the cache unless they are there; prints the prefix.
slotfront_web_libraries() {
  local prefix
  prefix=$(slotfront_web_prefix) || return 1
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  mkdir -p "$(dirname "$prefix")"
  # One builder at a time; a second clone waits and then finds the result.
  (
    flock 9
    [ -f "$prefix/.complete" ] && exit 0
    slotfront_web_build_libraries "$prefix"
  ) 9>"$prefix.lock" >&2 || return 1
  echo "$prefix"
}

slotfront_web_build_libraries() {
  local prefix=$1 work jobs started
  started=$SECONDS
  jobs=$(nproc)
  slotfront_web_enable_sources || return 1
  work=$(mktemp -d "${prefix}.work.XXXXXX")
  rm -rf "$prefix"
  (
    set -e
    cd "$work" || exit 1
    echo "Web libraries: fetching $(slotfront_web_sources | tr '\n' ' ')"
    # The installed versions; the archive's current ones if those are gone from it.
    apt-get source -qq $(slotfront_web_sources) >/dev/null 2>&1 ||
      apt-get source -qq libsdl2 libsdl2-mixer bullet >/dev/null || exit 1
    local sdl mixer bullet
    sdl=$(ls -d libsdl2-2* | head -1)
    mixer=$(ls -d libsdl2-mixer-* | head -1)
    bullet=$(ls -d bullet-* | head -1)
    local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                  -DCMAKE_C_FLAGS="$SLOTFRONT_WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$SLOTFRONT_WEB_CFLAGS")

    echo "Web libraries: SDL2 (its configure checks run one by one: a minute or two)"
    emcmake cmake -S "$sdl" -B build-sdl "${common[@]}" -DSDL_THREADS=OFF -DSDL_SHARED=OFF \
      -DSDL_STATIC=ON -DSDL_TEST=OFF >build-sdl.log 2>&1 || { tail -30 build-sdl.log; exit 1; }
    cmake --build build-sdl -j "$jobs" >>build-sdl.log 2>&1 && cmake --install build-sdl >>build-sdl.log 2>&1 ||
      { tail -30 build-sdl.log; exit 1; }

    # The game synthesises its clips as WAV in memory: no music codecs.
    echo "Web libraries: SDL2_mixer"
    emcmake cmake -S "$mixer" -B build-mixer "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
      -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
      -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
      -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
      >build-mixer.log 2>&1 || { tail -30 build-mixer.log; exit 1; }
    cmake --build build-mixer -j "$jobs" >>build-mixer.log 2>&1 && cmake --install build-mixer >>build-mixer.log 2>&1 ||
      { tail -30 build-mixer.log; exit 1; }

    echo "Web libraries: Bullet"
    emcmake cmake -S "$bullet" -B build-bullet "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
      -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
      -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
      -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
      >build-bullet.log 2>&1 || { tail -30 build-bullet.log; exit 1; }
    cmake --build build-bullet -j "$jobs" --target LinearMath BulletCollision BulletDynamics \
      >>build-bullet.log 2>&1 || { tail -30 build-bullet.log; exit 1; }
    mkdir -p "$prefix/lib" "$prefix/include/bullet" &&
      find build-bullet -name 'lib*.a' -exec cp {} "$prefix/lib/" \; &&
      (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;) || exit 1
  ) || { rm -rf "$work" "$prefix"; return 1; }
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "Web libraries built in $((SECONDS - started)) s into $prefix"
}

# Configures a web build in $1 (emcmake, the cached libraries); more cmake arguments follow.
slotfront_web_configure() {
  local build=$1 prefix
  shift
  prefix=$(slotfront_web_libraries) || return 1
  # node 20 refuses emcmake's default emulator flag, and its fetch cannot read file paths.
  # (emcmake's own "configure: ..." echo of the command line is left out.)
  emcmake cmake -S . -B "$build" -G Ninja -DSLOTFRONT_WEB_PREFIX="$prefix" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@" \
    >/dev/null 2> >(grep -v '^configure: ' >&2)
}

#!/usr/bin/env bash
# Builds the C libraries of the web build (SDL2, freetype, SDL2_ttf, libcrypto, zlib, libpng,
# libjpeg) from Debian's source packages with emscripten, into a
# prefix under the cache folder keyed by each package's version; a library already built at that
# version is kept, a missing one is built again. Prints the prefix.
#
#   tools/web/build-libs.sh [CACHE]   (default $SUDS_WEB_CACHE, else ~/.cache/suds-web)
#
# The sources come through a private deb-src list of the machine's own archive, with apt's lists
# in the cache folder: the system's apt set-up is left as it is. Nothing is taken from
# emscripten's downloadable ports.
set -euo pipefail
cache=${1:-${SUDS_WEB_CACHE:-$HOME/.cache/suds-web}}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser runs on Node and needs acorn
jobs=${JOBS:-$(nproc)}
# The game's background work runs on web workers, so every object is built for shared memory.
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread" LDFLAGS="-pthread"

apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
# deb-src entries for the same archives the machine installs from.
sources="$apt_dir/sources.list"
: >"$sources.new"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && grep -E '^deb ' "$f" | sed 's/^deb /deb-src /' >>"$sources.new" || true
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
mv "$sources.new" "$sources"
apt_opts=(-o "Dir::Etc::SourceList=$sources" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)"
  -o "Debug::NoLocking=1")
apt_updated=""

# The source version apt would fetch for a package, refreshing the private lists once.
source_version() {
  if [ -z "$apt_updated" ]; then
    apt-get "${apt_opts[@]}" update -qq >>"$cache/build.log" 2>&1
    apt_updated=1
  fi
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Unpacks the source package into $cache/src and prints its folder.
fetch_source() {
  local pkg=$1 version=$2 dir="$cache/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get "${apt_opts[@]}" source -qq "$pkg=$version" >>"$log" 2>&1)
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

prefix="$cache/prefix"
mkdir -p "$prefix"
# Builds one package with the given command unless its stamp names the same version.
build() {
  local pkg=$1
  shift
  local stamp="$prefix/.built-$pkg" version
  # A log of its own: packages build side by side (below).
  local log="$cache/build-$pkg.log"
  # The stamp keys on the flags too: a library built for another memory model does not link.
  version=$(source_version "$pkg")
  [ -n "$version" ] || { echo "build-libs: no source package $pkg in the archive" >&2; exit 1; }
  # ...and on the recipe, so that a changed build of a package is built again.
  version="$version $CFLAGS $(declare -f "$1" | md5sum | cut -c1-12)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then return; fi
  echo "build-libs: building $pkg $version for the web" >&2
  : >"$log"
  local src
  src=$(fetch_source "$pkg" "${version%% *}")
  rm -rf "$cache/work/$pkg" && mkdir -p "$cache/work/$pkg"
  # Not under `if`: there bash would ignore set -e inside, and go on past a failed step.
  set +e
  (
    set -e
    cd "$cache/work/$pkg"
    "$@" "$src"
  ) >>"$log" 2>&1
  local rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    echo "build-libs: $pkg failed; see $log" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  echo "$version" >"$stamp"
}

# Their Release build type's -O3 follows CFLAGS in every compile, so CFLAGS' -O2 is left out of
# the configuration: there it only put emscripten's optimiser into each compile check's link.
cmake_lib() {
  local src=${*: -1}
  CFLAGS=${CFLAGS//-O2 /} CXXFLAGS=${CXXFLAGS//-O2 /} emcmake cmake -S "$src" -B . -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "${@:1:$#-1}"
  cmake --build . -j "$jobs"
  cmake --install .
}

sdl2() {
  cmake_lib -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF "$1"
}
# With the zlib built here: freetype's own copy would clash with it at link time.
freetype() {
  cmake_lib -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON "$1"
}
sdl2_ttf() {
  cmake_lib -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON "$1"
}
# zlib's own configure: Debian's source leaves out the Windows files its CMake build names.
zlib() {
  cp -r "$1"/. .
  emconfigure ./configure --static --prefix="$prefix"
  emmake make -j "$jobs" libz.a
  emmake make install
}
libpng() {
  cmake_lib -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_ROOT="$prefix" "$1"
}
# Its type-size checks misread emscripten's objects: wasm32's sizes are given.
libjpeg() {
  cmake_lib -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 "$1"
}
# libcrypto only, in C without assembly, threads or the operating-system parts a page has not,
# and without the ciphers, key types and protocols the game never calls (it takes SHA-256 digests
# through EVP): a third fewer files to build.
openssl() {
  "$1/Configure" linux-generic32 no-asm no-threads no-shared no-dso no-engine no-sock no-tests \
    no-ui-console no-afalgeng no-async no-secure-memory no-stdio no-autoload-config \
    no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des no-dh \
    no-dsa no-ec no-gost no-idea no-md4 no-mdc2 no-ocb no-ocsp no-poly1305 no-rc2 no-rc4 no-rmd160 \
    no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-ts no-whirlpool no-cmp \
    no-rfc3779 no-ssl no-tls no-dtls no-legacy no-padlockeng \
    --prefix="$prefix" --libdir=lib CC=emcc AR=emar RANLIB=emranlib CROSS_COMPILE=
  make -j "$jobs" CROSS_COMPILE= build_generated libcrypto.a
  mkdir -p "$prefix/lib" "$prefix/include"
  cp libcrypto.a "$prefix/lib/"
  cp -r "$1/include/openssl" "$prefix/include/"
  cp include/openssl/*.h "$prefix/include/openssl/"
}

# SDL2's configuration is a long row of one-at-a-time compile checks, so it runs beside the others
# and keeps a second core busy; SDL2_ttf needs it and freetype. The lists are refreshed first,
# once, for both.
source_version zlib >/dev/null
build libsdl2 sdl2 &
sdl=$!
build zlib zlib
build openssl openssl
build freetype freetype
build libpng1.6 libpng
build libjpeg-turbo libjpeg
wait "$sdl" || exit 1
build libsdl2-ttf sdl2_ttf
echo "$prefix"

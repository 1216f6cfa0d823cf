#!/usr/bin/env bash
# Builds the libraries the game links for the browser (SDL2, FreeType, HarfBuzz, SDL2_ttf, SQLite,
# nlohmann-json) as static WebAssembly libraries, from Debian's source packages, with
# Debian's emscripten. Installs them into PREFIX (default build/web-deps): PREFIX/include, PREFIX/lib,
# PREFIX/lib/pkgconfig and PREFIX/share (CMake configs).
#
#   bash scripts/build-web-deps.sh [PREFIX]      JOBS=N sets the parallel jobs (default: all cores)
#
# A stamp in PREFIX records the source versions, the compiler and this script; when it matches, nothing is
# rebuilt. Needs `apt-get source` to work (Debian's deb-src lines: `bash scripts/install-deps.sh web`).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/.." && pwd)"
prefix="${1:-$repo/build/web-deps}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
jobs="${JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-web-deps: JOBS must be a positive number, not '$jobs'" >&2; exit 2; }
src="$prefix/src"
logs="$prefix/logs"
stamp="$prefix/.stamp"
check_c="$here/web-deps-check.c"

# The machine's node may not be Debian's and then does not search Debian's module folder, where emcc's own
# JavaScript tools (acorn, terser) live.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Debian source packages, in build order (SDL2_ttf needs FreeType, HarfBuzz and SDL2).
sources=(libsdl2 freetype harfbuzz libsdl2-ttf sqlite3 nlohmann-json3)

fail() { echo "build-web-deps: $*" >&2; exit 1; }
for tool in emcc emcmake emar cmake apt-get apt-cache dpkg-source tclsh pkg-config; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run 'bash scripts/install-deps.sh web'"
done

# The newest version of a source package that apt can fetch, the one `apt-get source` picks.
source_version() {
  local best="" v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  [ -n "$best" ] || fail "no source package '$1': add Debian's deb-src lines with 'bash scripts/install-deps.sh web'"
  echo "$best"
}

declare -A version
key="emcc $(emcc --version 2>/dev/null | head -1)"$'\n'
for p in "${sources[@]}"; do
  version[$p]="$(source_version "$p")"
  key+="$p ${version[$p]}"$'\n'
done
key+="script $(cat "${BASH_SOURCE[0]}" "$check_c" "$repo/web/library_funcs.json" | sha256sum | cut -d' ' -f1)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  echo "web deps: up to date in $prefix"
  exit 0
fi

# Nothing of an earlier build survives: a stale header or library would hide a failure of this one.
rm -rf "$stamp" "$prefix/include" "$prefix/lib" "$prefix/share" "$prefix/bin" "$src" "$logs"
mkdir -p "$src" "$logs"

# Runs a step with its output added to logs/NAME.log; on failure shows the end of that log and stops.
step() {
  local name="$1"; shift
  "$@" >>"$logs/$name.log" 2>&1 && return 0
  echo "build-web-deps: $name failed; the end of $logs/$name.log:" >&2
  tail -n 40 "$logs/$name.log" >&2
  exit 1
}

# Fetches and unpacks one source package (Debian's patches applied) under PREFIX/src; sets $dir to it.
fetch() {
  local p="$1"
  mkdir -p "$src/$p"
  step "$p" sh -c 'cd "$1" && apt-get source -q "$2"' sh "$src/$p" "$p=${version[$p]}"
  dir="$(find "$src/$p" -mindepth 1 -maxdepth 1 -type d | head -1)"
}

# -O2 for what runs while the game plays (SDL, PNG decoding, glyph drawing: at -Oz the art decodes a third
# slower); -Oz for SQLite and HarfBuzz, which run seldom: the module is then about 140 kB smaller gzipped.
opt="-O2"
opt_small="-Oz"
cflags_release="$opt -DNDEBUG"

# Configures, builds and installs a CMake project with emscripten's toolchain. Finds the libraries built
# before it in PREFIX only.
cmake_build() {
  local name="$1" dir="$2"; shift 2
  step "$name" emcmake cmake -S "$dir" -B "$dir/_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags_release" -DCMAKE_CXX_FLAGS_RELEASE="$cflags_release" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  step "$name" cmake --build "$dir/_build" -j"$jobs"
  step "$name" cmake --install "$dir/_build"
}

# Writes PREFIX/lib/pkgconfig/NAME.pc from: name, description, version, Requires, Libs, Cflags. A static
# library's own needs go under Requires, not Requires.private: CMake's pkg_check_modules reads only those.
write_pc() {
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: $6
EOF
}

started=$SECONDS
say() { printf '%-14s %s (%ss)\n' "$1" "$2" "$((SECONDS - t0))"; }

# SDL2: the browser backend for video, events, audio and timers, no threads (wasm threads need a
# cross-origin isolated page, which a plain static server does not give), no dynamic API. Compiled with the
# source tree's own configuration header for this platform (include/SDL_config_emscripten.h) from its
# platform-neutral and browser folders: SDL's CMake runs some 300 link checks through emcc, minutes of work
# that give the same answers for the same compiler every time.
sdl_dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
  filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten loadso/dlopen locale
  locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 render/software
  sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/dummy video/emscripten
  video/yuv2rgb)
# (Runs under step, where a failing command does not stop the script: each one is checked.)
build_sdl2() {
  local out="$dir/_build" files=() d
  for d in "${sdl_dirs[@]}"; do files+=("$dir/src/$d"/*.c); done
  files=("${files[@]/\/.\//\/}" "$dir/src/hidapi/SDL_hidapi.c")
  mkdir -p "$out"
  # One object per source, named after its path below src/ (several folders hold a SDL_sysfoo.c).
  printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c \
    'o="$0/$(echo "${1#$2/src/}" | tr / _).o"; emcc $3 -I"$2/include" -c "$1" -o "$o"' \
    "$out" {} "$dir" "$cflags_release" || return 1
  mkdir -p "$prefix/lib" "$prefix/include/SDL2" && rm -f "$prefix/lib/libSDL2.a" &&
    emar rcs "$prefix/lib/libSDL2.a" "$out"/*.o && cp "$dir"/include/*.h "$prefix/include/SDL2/"
}
t0=$SECONDS
fetch libsdl2
step libsdl2 build_sdl2
sdl_ver="${version[libsdl2]%%+*}"
# SDL's browser audio calls two of emscripten's JavaScript helpers that a link leaves out unless asked for
# (emscripten's own SDL2 port asks for them itself): a program linking SDL adds
# -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@web/library_funcs.json. The names start with '$', which the .pc file
# cannot carry through CMake and make, so the list lives in that file.
write_pc sdl2 "Simple DirectMedia Layer" "$sdl_ver" "" '-lSDL2' "-I\${includedir}/SDL2"
# The CMake package that the SDL2_ttf build looks for.
mkdir -p "$prefix/lib/cmake/SDL2"
cat >"$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<EOF
if(NOT TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2-static STATIC IMPORTED)
  set_target_properties(SDL2::SDL2-static PROPERTIES IMPORTED_LOCATION "$prefix/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "$prefix/include;$prefix/include/SDL2")
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
set(SDL2_FOUND TRUE)
EOF
cat >"$prefix/lib/cmake/SDL2/SDL2ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$sdl_ver")
set(PACKAGE_VERSION_COMPATIBLE TRUE)
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
elseif(PACKAGE_FIND_VERSION VERSION_EQUAL PACKAGE_VERSION)
  set(PACKAGE_VERSION_EXACT TRUE)
endif()
EOF
say SDL2 "${version[libsdl2]}"

# FreeType: TrueType outlines only, without harfbuzz, bzip2, png or brotli; its own inflate for gzip.
t0=$SECONDS
fetch freetype
cmake_build freetype "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
say FreeType "${version[freetype]}"

# HarfBuzz, for SDL2_ttf: the desktop's SDL2_ttf lays text out with it, and without it the fonts' kerning
# (in their GPOS tables) is lost, so every line of text would sit a pixel or two off the desktop's. Its
# one-file source (src/harfbuzz.cc) with the FreeType helpers, single-threaded.
t0=$SECONDS
fetch harfbuzz
build_harfbuzz() {
  mkdir -p "$dir/_build" "$prefix/include/harfbuzz" "$prefix/lib" &&
    em++ $opt_small -DNDEBUG -DHAVE_FREETYPE=1 -DHB_NO_MT -I"$prefix/include/freetype2" -fno-exceptions -fno-rtti \
      -fno-threadsafe-statics -c "$dir/src/harfbuzz.cc" -o "$dir/_build/harfbuzz.o" &&
    rm -f "$prefix/lib/libharfbuzz.a" && emar rcs "$prefix/lib/libharfbuzz.a" "$dir/_build/harfbuzz.o" &&
    cp "$dir"/src/hb*.h "$prefix/include/harfbuzz/"
}
step harfbuzz build_harfbuzz
write_pc harfbuzz "text shaping" "${version[harfbuzz]%%+*}" "freetype2" "-lharfbuzz" "-I\${includedir}/harfbuzz"
say HarfBuzz "${version[harfbuzz]}"

# SDL2_ttf against that FreeType and HarfBuzz.
t0=$SECONDS
fetch libsdl2-ttf
cmake_build libsdl2-ttf "$dir" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
write_pc SDL2_ttf "TrueType fonts for SDL2" "${version[libsdl2-ttf]%%+*}" "sdl2 freetype2 harfbuzz" "-lSDL2_ttf" \
  "-I\${includedir}/SDL2"
say SDL2_ttf "${version[libsdl2-ttf]}"

# SQLite: the amalgamation, generated by the source tree's own tools on the build machine (they need
# tclsh), then compiled for the browser single-threaded and without extension loading.
t0=$SECONDS
fetch sqlite3
mkdir -p "$dir/_host"
step sqlite3 sh -c 'cd "$1" && ../configure --disable-tcl --disable-readline && make -j"$2" sqlite3.c' \
  sh "$dir/_host" "$jobs"
sqlite_defs=(-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0
  -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_USE_ALLOCA -DSQLITE_ENABLE_JSON1)
step sqlite3 emcc $opt_small -DNDEBUG "${sqlite_defs[@]}" -c "$dir/_host/sqlite3.c" -o "$dir/_host/sqlite3.o"
mkdir -p "$prefix/include" "$prefix/lib"
rm -f "$prefix/lib/libsqlite3.a"
step sqlite3 emar rcs "$prefix/lib/libsqlite3.a" "$dir/_host/sqlite3.o"
cp "$dir/_host/sqlite3.h" "$dir/src/sqlite3ext.h" "$prefix/include/"
sqlite_ver="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$prefix/include/sqlite3.h")"
write_pc sqlite3 "SQL database engine" "$sqlite_ver" "" "-lsqlite3" "-I\${includedir}"
say SQLite "${version[sqlite3]}"

# nlohmann-json: headers and its CMake package only.
t0=$SECONDS
fetch nlohmann-json3
cmake_build nlohmann-json3 "$dir" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
say nlohmann-json "${version[nlohmann-json3]}"

# FreeType's .pc file has empty Requires.private and Libs.private lines in this build: dropped, so that
# nothing looks as if a static link needed more.
sed -i -e '/^Requires\.private: *$/d' -e '/^Libs\.private: *$/d' "$prefix/lib/pkgconfig/freetype2.pc"

# The libraries link: a small program calling each one's start-up, linked with emcc, which refuses undefined
# symbols. Under node it also runs SQLite on emscripten's file system (the wasm is embedded in the .js, so
# node does not try to fetch it from a URL).
t0=$SECONDS
check_out="$src/check"
mkdir -p "$check_out"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
# shellcheck disable=SC2046  # pkg-config's flags are words
step check emcc $opt -sSINGLE_FILE=1 "$check_c" -o "$check_out/check.js" \
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@$repo/web/library_funcs.json" $(pkg-config --cflags --libs sdl2 SDL2_ttf sqlite3)
if command -v node >/dev/null; then
  step check node "$check_out/check.js"
  say check "linked; under node: $(tail -n 1 "$logs/check.log")"
else
  say check "linked (no node to run it)"
fi

rm -rf "$src"
echo "$key" >"$stamp"
echo "web deps: built in $prefix in $((SECONDS - started))s"

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the screenshots need. Idempotent: packages
# already present are left alone, and apt is not touched at all when nothing is missing.
#
#   bash scripts/install-deps.sh        the desktop build and its tests
#   bash scripts/install-deps.sh web    also the web build (emscripten, the tools that build its libraries
#                                       from Debian's source packages) and its browser test (chromium, node);
#                                       adds Debian's deb-src lines for `apt-get source` when they are missing
set -euo pipefail

group="${1:-}"
case "$group" in
  "" | web) ;;
  *) echo "usage: $0 [web]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake pkg-config git
  clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev
  libcairo2-dev libexpat1-dev libdeflate-dev libwebp-dev
  # The tests' reference SVG rasteriser, which the game itself does not link.
  librsvg2-dev
  libsqlite3-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
)
if [ "$group" = web ]; then
  # dpkg-dev gives `apt-get source` its unpacker; tcl runs SQLite's generator of its one-file source;
  # fonttools subsets the fonts to the game's texts, librsvg2-bin draws the app's icons from our art.
  packages+=(emscripten dpkg-dev tcl chromium fonttools librsvg2-bin)
  # The machine's node and npm may come from elsewhere than Debian: only what is not there at all is added.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Debian's source lines, for `apt-get source`: the same archives as the machine's binary lines.
src_list=/etc/apt/sources.list.d/bramblegate-src.sources
deb_sources=/etc/apt/sources.list.d/debian.sources

# Prints a deb-src stanza for every stanza of a deb822 file that has binary lines only.
deb_src_stanzas() {
  awk '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && uris != "") {
        if (n++) print ""
        print "Types: deb-src"
        print "URIs: " uris
        print "Suites: " suites
        print "Components: " components
        if (signed != "") print "Signed-By: " signed
      }
      types = uris = suites = components = signed = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (field == "Signed-By") signed = signed "\n" $0; next }  # an inline key goes on
    {
      field = $1; sub(/:.*$/, "", field); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (field == "Types") types = value
      else if (field == "URIs") uris = value
      else if (field == "Suites") suites = value
      else if (field == "Components") components = value
      else if (field == "Signed-By") signed = value
    }
    END { flush() }
  ' "$1"
}

sources_changed=0
if [ "$group" = web ]; then
  if [ -f "$deb_sources" ]; then
    wanted="$(deb_src_stanzas "$deb_sources")"
  else
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    wanted="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $keyring"
  fi
  # Empty when the machine's own lines already carry deb-src.
  if [ -n "$wanted" ] && [ "$(cat "$src_list" 2>/dev/null)" != "$wanted" ]; then
    echo "adding Debian's source lines: $src_list"
    printf '%s\n' "$wanted" | $sudo tee "$src_list" >/dev/null
    sources_changed=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser test's playwright-core needs Node.js 20 or newer (Debian 12's own is 18).
web_node_check() {
  [ "$group" = web ] || return 0
  node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' && return 0
  echo "install-deps: the browser test needs Node.js 20 or newer; this machine has $(node --version)" >&2
  exit 1
}

if [ ${#missing[@]} -eq 0 ] && [ "$sources_changed" -eq 0 ]; then
  web_node_check
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -eq 0 ]; then
  web_node_check
  exit 0
fi
echo "installing: ${missing[*]}"
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_node_check

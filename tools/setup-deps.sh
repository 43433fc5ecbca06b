#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when any is missing.
# With the argument "fuzz", also clang and libFuzzer for `make sanitize` and `make fuzz`; with
# "style", clang-format and clang-tidy for tools/check-style.sh; with "package", lintian and
# debootstrap for `make package-test`; with "web", emscripten (and the tools `apt-get source` needs), Node's acorn
# for its optimiser and chromium for `make web-test`. The window check under Xvfb needs openbox,
# xdotool and xprop (x11-utils); the metainfo check needs appstreamcli.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libegl-dev mesa-utils-bin
  libglm-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libcli11-dev libcpp-httplib-dev
  libstb-dev libpng-dev libjpeg62-turbo-dev libtweeny-dev libavformat-dev libavcodec-dev libswscale-dev fonts-dejavu-core fonts-comfortaa libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev xvfb xauth desktop-file-utils
  openbox xdotool x11-utils appstream
)
[ "${1:-}" = fuzz ] && packages+=(clang libfuzzer-14-dev)
[ "${1:-}" = style ] && packages+=(clang-format clang-tidy)
[ "${1:-}" = package ] && packages+=(lintian debootstrap)
if [ "${1:-}" = web ]; then
  packages+=(emscripten node-acorn dpkg-dev chromium)
  # npm comes with Node.js where that is installed from elsewhere than Debian.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing Debian packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

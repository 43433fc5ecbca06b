#!/usr/bin/env bash
# `make web`: the C libraries from Debian's source packages (tools/web/build-libs.sh, cached),
# then the game for the web into the build folder (default build-web): suds.html, .js, .wasm,
# .worker.js and .data.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build-web}
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's acorn on Node's path
prefix=$(bash tools/web/build-libs.sh | tail -1)
emcmake cmake -S platform/web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUDS_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}"
ls -l "$out"/suds.html "$out"/suds.js "$out"/suds.wasm "$out"/suds.data

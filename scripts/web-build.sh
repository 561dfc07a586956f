#!/usr/bin/env bash
# Builds the browser version (the web preset) into build/web: the page in build/web/site, the
# headless simulator and the web test program beside it. Arguments name the targets (default all).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export NODE_PATH=/usr/share/nodejs  # Debian's Emscripten runs its tools with Debian's node modules
cmake --preset web >/dev/null
if [ $# -eq 0 ]; then set -- flipride_page flipride_sim_node flipride_web_tests; fi
cmake --build --preset web --target "$@"

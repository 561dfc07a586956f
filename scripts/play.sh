#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. Arguments go to the game.
#   scripts/play.sh --web [--host] [--port N]   builds the browser version and serves it on
#                                               127.0.0.1 (--host: on the local network, so a
#                                               phone on the same network can open it)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  shift
  host=127.0.0.1
  port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) host=0.0.0.0 ;;
      --port) port=${2:?--port needs a number}; shift ;;
      *) echo "play.sh --web: unknown flag $1 (expected --host or --port N)" >&2; exit 2 ;;
    esac
    shift
  done
  scripts/web-build.sh flipride_page
  if [ "$host" = 0.0.0.0 ]; then
    for address in $(hostname -I 2>/dev/null); do
      echo "flipride: on this network open http://$address:$port/"
    done
  fi
  exec node web/tools/serve.mjs build/web/site --host "$host" --port "$port"
fi
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target flipride
exec build/release/flipride "$@"

#!/usr/bin/env bash
# The browser version's tests: the web build's engine and game tests under node, its headless races
# against the desktop build's for the same seed, and the page in headless Chromium (Debian's
# browser, driven by playwright-core from npm). Set FLIPRIDE_NATIVE to the desktop binary to
# compare with (default: the asan build's, which scripts/test.sh has just built).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-build.sh
# Debian's Emscripten loader picks node's global fetch when there is one, and then fails.
NODE=(node --no-experimental-fetch)

echo "== web: engine and game tests under node"
"${NODE[@]}" build/web/web/flipride_web_tests.js

echo "== web: headless races against the desktop build"
native=${FLIPRIDE_NATIVE:-build/asan/flipride}
if [ ! -x "$native" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target flipride
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
races=3
seed=7
LANG=C LC_ALL=C ASAN_OPTIONS=detect_leaks=0 "$native" --data-dir "$work/data" sim --races "$races" \
  --seed "$seed" >"$work/native.txt"
"${NODE[@]}" build/web/web/flipride-sim.js --races "$races" --seed "$seed" >"$work/web.txt"
if ! diff -u "$work/native.txt" "$work/web.txt"; then
  echo "web: the web build's races differ from the desktop build's (seed $seed)" >&2
  exit 1
fi
echo "web: $races races with seed $seed are the same in both builds"

echo "== web: the page in headless Chromium"
"$native" bundle build assets/tables -o "$work/tablebundle" >/dev/null
(cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund; })
FLIPRIDE_SITE="$PWD/build/web/site" FLIPRIDE_BUNDLE="$work/tablebundle" FLIPRIDE_SHOTS="$PWD/build/web" "${NODE[@]}" --test tests/web/

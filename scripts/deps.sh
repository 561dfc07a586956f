#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config git
          nlohmann-json3-dev libcli11-dev libsqlite3-dev sqlite3
          libcurl4-openssl-dev libcpp-httplib-dev libstb-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libglfw3-dev libepoxy-dev libopenal-dev fonts-wqy-microhei
          xvfb xauth xdotool libgl1-mesa-dri
          clang libclang-rt-14-dev
          emscripten nodejs chromium fonttools python3-fonttools googletest)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# The page's tests drive the browser with a package from npm; some node builds bring npm along.
if ! command -v npm >/dev/null; then
  [ "$(id -u)" -eq 0 ] && SUDO="" || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one, seeded with the shipped files.
#   scripts/fuzz.sh [SECONDS]     default 60 a target (CI); a run by hand may pass 600
# A finding leaves its input as build/fuzz/findings/<target>/crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BUILD=${FLIPRIDE_FUZZ_BUILD:-build/fuzz}
cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFLIPRIDE_FUZZ=ON >/dev/null
# Only the targets: the desktop app's own sources are not fuzzed and need not be compiled.
TARGETS=$(cd fuzz && ls -- *Fuzz.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$(nproc)" --target $TARGETS

# Seeds: the shipped files each target reads; a bundle of the shipped tables for the bundle reader.
SEEDS="$BUILD/seeds"
rm -rf "$SEEDS"
mkdir -p "$SEEDS"/{TableLoaderFuzz,BundleReaderFuzz,PrefabLoaderFuzz,PageLoaderFuzz,PrefsValuesFuzz,PngImageFuzz}
cp assets/tables/*.json "$SEEDS/TableLoaderFuzz/"
python3 - "$SEEDS/BundleReaderFuzz/shipped.bundle" <<'PY' 2>/dev/null || cp assets/tables/basics.json "$SEEDS/BundleReaderFuzz/"
import json, os, sys
tables = {f[:-5]: json.load(open(os.path.join("assets/tables", f))) for f in os.listdir("assets/tables") if f.endswith(".json")}
json.dump(tables, open(sys.argv[1], "w"), ensure_ascii=False)
PY
find assets -name '*.json' -path '*prefabs*' -size -64k | head -200 | while read -r f; do cp "$f" "$SEEDS/PrefabLoaderFuzz/$(echo "$f" | tr / _)"; done
find assets/ui -name '*.json' -size -64k | while read -r f; do cp "$f" "$SEEDS/PageLoaderFuzz/$(echo "$f" | tr / _)"; done
printf 'i\x01\x00\x00\x00\nizzzz\nszero\ns500\n' >"$SEEDS/PrefsValuesFuzz/seed"
find assets -name '*.png' -size -256k | head -50 | while read -r f; do cp "$f" "$SEEDS/PngImageFuzz/$(echo "$f" | tr / _)"; done
# Without shipped pictures, one small valid PNG gives the decoder something to start from.
python3 - "$SEEDS/PngImageFuzz/tiny.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\x00" + bytes([x * 60, 255 - x * 60, 128, 255]) * 4 for x in range(4))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY

fail=0
export FLIPRIDE_ASSETS="$PWD/assets"
# Inputs that once found a problem (fuzz/regressions/<target>/) are replayed first, every run.
for dir in fuzz/regressions/*/; do
  [ -d "$dir" ] || continue
  name=$(basename "$dir")
  [ -x "$BUILD/$name" ] || continue
  if ! "$BUILD/$name" -rss_limit_mb=2048 -timeout=10 "$dir"* >"$BUILD/$name.regressions.log" 2>&1; then
    echo "fuzz: $name fails on a kept finding in $dir; see $BUILD/$name.regressions.log" >&2
    grep -E "SUMMARY|Running:" "$BUILD/$name.regressions.log" | tail -4 >&2
    fail=1
  fi
done
for exe in "$BUILD"/*Fuzz; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  corpus="$BUILD/corpus/$name"
  findings="$BUILD/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $name for $SECONDS_EACH s"
  if ! "$exe" -max_total_time="$SECONDS_EACH" -max_len=1048576 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$SEEDS/$name" >"$BUILD/$name.log" 2>&1; then
    echo "fuzz: $name found a problem; see $BUILD/$name.log and $findings/" >&2
    tail -30 "$BUILD/$name.log" >&2
    fail=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$BUILD/$name.log" | tail -2
  fi
done
exit "$fail"

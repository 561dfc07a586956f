#!/usr/bin/env bash
# The soak: long simulator runs at a weak and a strong skill, with the invariants checked on every
# race (each race ends, a place of 1..16, balances never negative, no NaN) and resident memory
# compared between race 300 and the last race (it must stay flat).
#   scripts/soak.sh [RACES] [BINARY]     default: 3000 races, build/release/flipride
# CI runs the short form: scripts/soak.sh 60 <binary>.
set -euo pipefail
cd "$(dirname "$0")/.."
RACES=${1:-3000}
BIN=${2:-build/release/flipride}
MAX_GROWTH_KB=${SOAK_MAX_GROWTH_KB:-2048}
[ -x "$BIN" ] || { echo "soak: no binary at $BIN (build it first)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

for skill in 0.2 0.8; do
  out="$WORK/out-$skill.jsonl"
  mkfifo "$WORK/pipe-$skill"
  "$BIN" sim --races "$RACES" --seed 11 --skill "$skill" --json --data-dir "$WORK/data-$skill" \
    >"$WORK/pipe-$skill" 2>"$WORK/err-$skill.txt" &
  pid=$!
  n=0 early=0 late=0
  # The last lines wait in the pipe after the simulator has exited, so the late sample is taken
  # a few hundred races before the end.
  late_at=$((RACES > 700 ? RACES - 400 : (RACES * 4 + 4) / 5))
  # A short run samples early on a fifth of the way instead of race 300.
  early_at=$((RACES >= 1000 ? 300 : (RACES + 4) / 5))
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$out"
    n=$((n + 1))
    if [ "$n" -eq "$early_at" ]; then early=$(rss_kb "$pid"); fi
    if [ "$n" -eq "$late_at" ]; then late=$(rss_kb "$pid"); fi
  done <"$WORK/pipe-$skill"
  rc=0
  wait "$pid" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "soak: skill $skill: the simulator exited with $rc" >&2
    tail -5 "$WORK/err-$skill.txt" >&2
    fail=1
  fi
  # Every race line: a finished or left race with a place of 1..16, no negative or NaN numbers.
  if ! awk -v races="$RACES" -v skill="$skill" '
      /"summary":true/ {
        summary = 1
        if ($0 ~ /"profile_coins":-/ || $0 ~ /"profile_diamonds":-/) { print "soak: skill " skill ": negative balance in the summary"; bad = 1 }
        next
      }
      {
        count++
        if ($0 ~ /NaN|nan|null/) { print "soak: skill " skill ": NaN or null in race " count ": " $0; bad = 1 }
        if ($0 ~ /":-[0-9]/) { print "soak: skill " skill ": a negative number in race " count ": " $0; bad = 1 }
        if (match($0, /"place":[0-9]+/)) {
          p = substr($0, RSTART + 8, RLENGTH - 8) + 0
          if (p < 1 || p > 16) { print "soak: skill " skill ": place " p " in race " count; bad = 1 }
        } else { print "soak: skill " skill ": no place in race " count; bad = 1 }
      }
      END {
        if (count != races) { print "soak: skill " skill ": " count " race lines, expected " races; bad = 1 }
        if (!summary) { print "soak: skill " skill ": no summary line"; bad = 1 }
        exit bad
      }' "$out"; then
    fail=1
  fi
  echo "soak: skill $skill: $n lines, resident memory ${early} kB at race $early_at, ${late} kB at race $late_at"
  if [ "$RACES" -ge 1000 ] && [ "$early" -gt 0 ] && [ $((late - early)) -gt "$MAX_GROWTH_KB" ]; then
    echo "soak: skill $skill: resident memory grew by $((late - early)) kB between race $early_at and race $late_at" >&2
    fail=1
  fi
done
exit "$fail"

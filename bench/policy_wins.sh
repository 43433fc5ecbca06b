#!/usr/bin/env bash
# How hard the game is, measured by the autoplay bot's policies: each plays its first 50 levels
# headless from a fresh progress file, and the report gives the levels won (a failed level is
# played again, so a weak policy stays on low levels), the falls, the highest level reached, and
# the mean cleanliness of levels 1 to 9 and of levels 30 and up, the waste warnings per level
# (the washer lowered onto an empty slot), and the interstitials (network and house) shown in those
# levels, per level and per minute of play (a level running), with the levels ended before the first.
#   bash bench/policy_wins.sh [build-folder] [levels] [seed]
set -euo pipefail
build=${1:-build}
levels=${2:-50}
seed=${3:-1}
exe="$build/suds"
[ -x "$exe" ] || { echo "no program at $exe: build first (make build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-8s %6s %6s %6s %9s %13s %11s %11s %9s %8s %8s %9s\n' policy played won falls top-level first-fail-at clean-L1-9 clean-L30+ waste/lvl ads/lvl ads/min first-ad
for policy in skilled hold tap late; do
  # Long enough for the levels asked for: a level, its dialogue and the fades take well under
  # 30 s of game time.
  "$exe" --headless --autoplay "$policy" --seed "$seed" --seconds $((levels * 30)) \
    --data-dir "$work/$policy" --trace "$work/$policy.jsonl" >/dev/null 2>&1 || true
  python3 - "$work/$policy.jsonl" "$levels" "$policy" <<'PY'
import json, sys
path, levels, policy = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ends, falls, waste, ads, play, started, first_ad = [], 0, 0, 0, 0.0, None, "-"
for line in open(path):
    j = json.loads(line)
    kind = j.get("kind")
    if kind == "fall" and len(ends) < levels: falls += 1
    if kind == "popup" and j.get("name") == "waste" and len(ends) < levels: waste += 1
    shown = (kind == "sdk" and j.get("call") == "ShowInterstitial") or \
        (kind == "house_ad" and j.get("view") == "INTERSTITIAL" and j.get("event") == "displayed")
    if shown and len(ends) < levels:
        ads += 1
        if first_ad == "-": first_ad = len(ends)
    if kind == "sdk" and j.get("call") == "onInterstitialShowFailed" and len(ends) < levels: ads -= 1
    if kind == "level_start": started = j["t"]
    if kind == "level_end":
        if started is not None and len(ends) < levels: play += j["t"] - started
        started = None
        ends.append(j)
ends = ends[:levels]
won = sum(1 for e in ends if e["won"])
top = max((e["level"] for e in ends), default=0)
first = next((i + 1 for i, e in enumerate(ends) if not e["won"]), "-")
def mean(xs):
    return f"{sum(xs) / len(xs):.2f}" if xs else "-"
# Cleanliness of the levels that ended without a fall, early and late in the game.
early = mean([e["cleanliness"] for e in ends if e["level"] < 10 and e["cleanliness"] > 0])
late = mean([e["cleanliness"] for e in ends if e["level"] >= 30 and e["cleanliness"] > 0])
per = f"{waste / len(ends):.2f}" if ends else "-"
ads_level = f"{ads / len(ends):.2f}" if ends else "-"
ads_minute = f"{ads / (play / 60):.2f}" if play > 0 else "-"
print(f"{policy:<8} {len(ends):>6} {won:>6} {falls:>6} {top:>9} {first!s:>13} {early:>11} {late:>11} {per:>9} "
      f"{ads_level:>8} {ads_minute:>8} {first_ad!s:>9}")
PY
done

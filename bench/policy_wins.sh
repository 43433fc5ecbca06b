#!/usr/bin/env bash
# How hard the game is, measured by the autoplay bot's policies. Each policy plays from a fresh
# progress file as a player would (a failed level is played again) until it has won level LEVELS
# or used its time, once per seed; the report gives, per band of ten levels, the levels won out
# of those played, against the curve the game is tuned for:
#   skilled     >= 95 % in every band
#   late:0.15   >= 80 % in every band
#   late:0.25   >= 90 % of 1-10, 60-85 % of 21-30, 40-75 % of 41-50
#   hold, tap   nothing won after level 1
# Then the economy, from the skilled runs: the coins after each won level, the level at which each
# shop item and washer becomes affordable (coins saved, nothing spent), and when a player who buys
# the cheapest new thing as soon as it is affordable gets each one.
#   [SCREEN=WxH] bash bench/policy_wins.sh [build-folder] [levels] [seeds...]
# SCREEN is the window shape played on (720x1280 by default): a wider one shows a longer belt.
# Last, the pacing of full-screen ads for the skilled bot: the interstitials (network and house)
# shown per level and per minute of play (a level running), the levels ended before the first, and
# the least play between two.
set -euo pipefail
screen=${SCREEN:-720x1280}
build=${1:-build}
levels=${2:-50}
shift $(($# < 2 ? $# : 2))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
exe="$build/suds"
[ -x "$exe" ] || { echo "no program at $exe: build first (make build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

policies=(skilled late:0.15 late:0.25 hold tap)
# A level with its dialogue and fades takes about 15 s of game time; a weak policy plays some
# levels several times, so each run has room for three times as many levels as asked for. The runs
# go side by side, at most four at once.
seconds=$((levels * 45))
for policy in "${policies[@]}"; do
  for seed in "${seeds[@]}"; do
    run="$work/${policy/:/-}-$seed"
    echo "$exe --headless --autoplay $policy --seed $seed --seconds $seconds --data-dir $run --trace $run.jsonl --screen $screen"
  done
done | xargs -P 4 -I{} sh -c '{} >/dev/null 2>&1 || true'

python3 - "$work" "$levels" "${policies[*]}" "${seeds[*]}" "$screen" <<'PY'
import json, os, sys
work, levels = sys.argv[1], int(sys.argv[2])
policies, seeds, screen = sys.argv[3].split(), sys.argv[4].split(), sys.argv[5]
bands = [(lo, min(lo + 9, levels)) for lo in range(1, levels + 1, 10)]

def runs(policy):
    for seed in seeds:
        path = os.path.join(work, f"{policy.replace(':', '-')}-{seed}.jsonl")
        yield seed, [json.loads(l) for l in open(path)] if os.path.exists(path) else []

def ends(lines):
    # Levels played up to and including the first win of the last level asked for.
    out = []
    for j in lines:
        if j.get("kind") != "level_end": continue
        out.append(j)
        if j["won"] and j["level"] >= levels: break
    return out

targets = {
    "skilled": {b: (0.95, 1.0) for b in range(len(bands))},
    "late:0.15": {b: (0.80, 1.0) for b in range(len(bands))},
    "late:0.25": {0: (0.90, 1.0), 2: (0.60, 0.85), 4: (0.40, 0.75)},
}
print(f"Levels won of levels played, per band, {len(seeds)} seeds ({', '.join(seeds)}), up to level {levels}, on {screen}")
header = f"{'policy':<10}" + "".join(f"{f'{lo}-{hi}':>16}" for lo, hi in bands) + f"{'top':>6}{'falls':>7}  targets"
print(header)
for policy in policies:
    won = [0] * len(bands); played = [0] * len(bands); top = 0; falls = 0; after1 = 0
    for _, lines in runs(policy):
        e = ends(lines)
        falls += sum(1 for j in lines if j.get("kind") == "fall")
        for j in e:
            b = (j["level"] - 1) // 10
            if b >= len(bands): continue
            played[b] += 1; won[b] += j["won"]
            top = max(top, j["level"])
            after1 += j["won"] and j["level"] > 1
    cells, ok = [], True
    for b in range(len(bands)):
        share = won[b] / played[b] if played[b] else None
        cells.append(f"{won[b]:>4}/{played[b]:<4} {share * 100:>4.0f}%" if share is not None else f"{'-':>15}")
        lo, hi = targets.get(policy, {}).get(b, (0, 1))
        if policy in targets and b in targets[policy]:
            ok &= share is not None and lo <= share <= hi
    if policy in ("hold", "tap"):
        ok = after1 == 0
    verdict = "met" if ok else "MISSED"
    print(f"{policy:<10}" + "".join(f"{c:>16}" for c in cells) + f"{top:>6}{falls:>7}  {verdict}")

print()
print("Interstitials for the skilled bot (network and house): per level, per minute of play, levels before the first, least play between two")
for seed, lines in runs("skilled"):
    ended, ads, play, started, first, last, least = 0, 0, 0.0, None, "-", None, None
    for j in lines:
        kind = j.get("kind")
        shown = (kind == "sdk" and j.get("call") == "ShowInterstitial") or \
            (kind == "house_ad" and j.get("view") == "INTERSTITIAL" and j.get("event") == "displayed")
        if kind == "sdk" and j.get("call") == "onInterstitialShowFailed":
            ads -= 1
        if shown:
            ads += 1
            if first == "-": first = ended
            if last is not None: least = play - last if least is None else min(least, play - last)
            last = play
        if kind == "level_start": started = j["t"]
        if kind == "level_end":
            if started is not None: play += j["t"] - started
            started = None
            ended += 1
            if j["won"] and j["level"] >= levels: break
    per_level = f"{ads / ended:.2f}" if ended else "-"
    per_minute = f"{ads / (play / 60):.2f}" if play > 0 else "-"
    gap = f"{least:.0f} s" if least is not None else "-"
    print(f"  seed {seed}: {ads} in {ended} levels, {per_level}/level, {per_minute}/min, first after {first} levels, least gap {gap}")

print()
print("Economy (skilled): coins saved after each tenth won level, per seed")
offers = {}
for seed, lines in runs("skilled"):
    for j in lines:
        if j.get("kind") == "offer": offers[j["item"]] = (j.get("price", 0), j.get("level", 0))
    balance = {}
    level = 0
    for j in lines:
        if j.get("kind") == "level_end": level = j["level"]
        if j.get("kind") == "reward" and j["won"]: balance[level] = j["coins"]
    marks = "  ".join(f"L{l}:{balance[l]}" for l in sorted(balance) if l % 10 == 0 and l <= 60)
    print(f"  seed {seed}: {marks}")
    if seed == seeds[0]: first = balance
balance = first
seed = seeds[0]
if True:

    def affordable(price, need_level):
        for l in sorted(balance):
            if balance[l] >= price and l + 1 >= need_level: return l
        return None
    if True:
        saved = {}
        print()
        print(f"Affordable with the coins saved (seed {seed}): item, price, level won when first affordable")
        for item, (price, need) in sorted(offers.items(), key=lambda kv: (kv[1][0], kv[1][1])):
            at = affordable(price, need) if price else (need - 1 if need else None)
            saved[item] = at
            print(f"  {item:<16} {price:>6}  {'unlocked at level ' + str(need) if not price else at if at else 'not by level ' + str(max(balance, default=0))}")
        # A player who buys the cheapest new thing as soon as it is affordable.
        spent, owned, bought = 0, set(), []
        for l in sorted(balance):
            while True:
                left = [(p, n, i) for i, (p, n) in offers.items() if i not in owned and l + 1 >= n]
                cheap = [x for x in sorted(left) if x[0] <= balance[l] - spent]
                if not cheap: break
                p, _, i = cheap[0]
                spent += p; owned.add(i); bought.append((l, i, p))
        print()
        print("Buying the cheapest new thing as soon as it is affordable: level won, item, price (gap)")
        last = 0
        for l, i, p in bought:
            print(f"  after level {l:>3}: {i:<16} {p:>6}  (+{l - last})")
            last = l
        missing = [i for i in offers if i not in owned]
        if missing: print(f"  not yet: {', '.join(missing)}")
PY

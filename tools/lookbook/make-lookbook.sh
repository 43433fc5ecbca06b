#!/usr/bin/env bash
# The look book: screenshots of the real game at fixed moments (splash, menu, level 1's first
# press, a wall hit, level 30 in play, a perfect plate, the win card (as its stars pop, as its
# coins land, done), the fail card, Washers, Shop, pause) at three screen shapes, with an
# index.html to look at them side by side.
#   bash tools/lookbook/make-lookbook.sh [build-folder]     -> <build>/lookbook/
# Each moment is found in a headless run's trace first (the same seed and screen step the same
# way in a window with screenshots), so the shots follow the game when its timing changes.
set -euo pipefail
build=${1:-build}
exe="$build/suds"
[ -x "$exe" ] || { echo "no program at $exe: build first (make build)" >&2; exit 1; }
out="$build/lookbook"
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
seed=3
fps=30  # half the frames of the default step: the shots cost half as much to make
shapes=(720x1280 1280x720 768x1024)

# The game time of the first trace line of kind $2 whose text also holds $3, plus $4 seconds.
moment() {
  local line
  line=$(grep "\"kind\":\"$2\"" "$1" | grep -F -- "$3" | head -1 || true)
  [ -n "$line" ] || { echo ""; return; }
  awk -v t="$(sed -E 's/.*"t":([0-9.]+).*/\1/' <<<"$line")" -v d="$4" 'BEGIN { printf "%.3f", t + d }'
}

# A player who has answered the privacy dialogue before, so the panels show without it.
consent_given() {
  mkdir -p "$1"
  printf '{\n  "ConsentGiven": 1\n}\n' >"$1/prefs.json"
}

# A progress file at level $2 with its digest (the canonical copy: volumes 1.0, empty digest).
save_at_level() {
  mkdir -p "$1"
  local body
  body=$(printf '{\n    "MusicVolume": 1.0,\n    "SFXVolume": 1.0,\n    "Level": %d,\n    "SubLevel": 0,\n    "Coins": 240,\n    "RateCounter": 0,\n    "Vibrate": true,\n    "PlayersData": [],\n    "PelkoAdsCounter": 0,\n    "PelkoAdsConditionalCounter": 0,\n    "hashOfSaveData": "%s"\n}' "$2" "%s")
  local digest
  digest=$(printf "$body" "" | sha256sum | cut -d' ' -f1)
  printf "$body\n" "$digest" >"$1/SavedGame.json"
}

# run NAME SHAPE SECONDS [args...] -- SHOT:TIME...
shoot() {
  local name=$1 shape=$2 seconds=$3
  shift 3
  local args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  local shots=()
  for pair in "$@"; do
    local file=${pair%%:*} at=${pair#*:}
    [ -n "$at" ] || { echo "  (no moment for $file at $shape)"; continue; }
    shots+=(--screenshot "$out/$shape/$file.png" --at "$at")
  done
  [ ${#shots[@]} -gt 0 ] || return 0
  "$exe" --seed $seed --fps $fps --screen "$shape" --seconds "$seconds" "${args[@]}" "${shots[@]}" >"$work/$name-$shape.log" 2>&1 ||
    { echo "the $name run at $shape failed:" >&2; tail -5 "$work/$name-$shape.log" >&2; exit 1; }
}

# One shape's shots, in its own scratch folder (the shapes run side by side).
book_shape() {
  local shape=$1
  local work="$work/$shape"
  mkdir -p "$out/$shape" "$work"
  # Level 1 played well, then level 2 (the first with walls) by a bot that never lifts, then
  # level 30.
  rm -rf "$work/skilled-data" "$work/hold-data"
  save_at_level "$work/hold-data" 2
  "$exe" --headless --seed $seed --fps $fps --screen "$shape" --seconds 25 --autoplay skilled \
    --data-dir "$work/skilled-data" --trace "$work/skilled.jsonl" >/dev/null 2>&1
  "$exe" --headless --seed $seed --fps $fps --screen "$shape" --seconds 45 --autoplay hold \
    --data-dir "$work/hold-data" --trace "$work/hold.jsonl" >/dev/null 2>&1
  rm -rf "$work/l30"
  save_at_level "$work/l30" 30
  "$exe" --headless --seed $seed --fps $fps --screen "$shape" --seconds 12 --autoplay skilled --data-dir "$work/l30" \
    --trace "$work/l30.jsonl" >/dev/null 2>&1
  local start menu consented pause won lost
  start=$(moment "$work/skilled.jsonl" level_start '"level":1' 0.15)
  menu=$(moment "$work/skilled.jsonl" dialog '"MainMenu","shown":true' 0)
  # A first start asks for consent over the menu; the bot answers it and the menu shows bare.
  consented=$(moment "$work/skilled.jsonl" dialog '"ConsentDialogue","shown":false' 0.4)
  won=$(moment "$work/skilled.jsonl" level_end '"won":true' 1.0)  # the card comes a second after
  lost=$(moment "$work/hold.jsonl" level_end '"won":false' 1.0)
  at() { awk -v t="$1" -v d="$2" 'BEGIN { if (t != "") printf "%.3f", t + d }'; }
  rm -rf "$work/a" "$work/b" "$work/c" "$work/p"
  save_at_level "$work/l30" 30
  save_at_level "$work/b" 2
  consent_given "$work/c"
  # The level-end card opens with a test interstitial over it: closed, so the card shows.
  printf '%s closead\n' "$(at "$won" 0.3)" >"$work/won.txt"
  printf '%s closead\n' "$(at "$lost" 0.3)" >"$work/lost.txt"
  # The win card three times: as its stars pop, as its coins land on the total, and done.
  shoot skilled "$shape" "$(at "$won" 1.8)" --autoplay skilled --script "$work/won.txt" --data-dir "$work/a" -- \
    01-splash:0.3 02a-consent:"$(at "$menu" 0.9)" 02b-menu:"$consented" 03-first-press:"$start" \
    05-perfect-plate:"$(moment "$work/skilled.jsonl" plate '"rating":"clean"' 0.12)" \
    07a-win-card-stars:"$(at "$won" 0.85)" 07b-win-card-coins:"$(at "$won" 1.25)" 07c-win-card:"$(at "$won" 1.7)"
  # A fall first offers a revive with its count-down; the bot turns it down and the failed card
  # follows.
  shoot hold "$shape" "$(at "$lost" 3.5)" --autoplay hold --script "$work/lost.txt" --data-dir "$work/b" -- \
    04-wall-hit:"$(moment "$work/hold.jsonl" obstacle_hit '' 0.05)" 08-revive-offer:"$(at "$lost" 1.7)" \
    12-fail-card:"$(at "$lost" 3.0)"
  shoot level30 "$shape" "$(moment "$work/l30.jsonl" level_start '' 3.6)" --autoplay skilled --data-dir "$work/l30" -- \
    06-level-30:"$(moment "$work/l30.jsonl" level_start '' 3.5)"
  # An interstitial may open with a panel: closed, so the panel shows.
  printf '%s click PlayerSelectionButton\n%s closead\n%s back\n%s click StoreButton\n%s closead\n' \
    "$(at "$menu" 1.0)" "$(at "$menu" 1.4)" "$(at "$menu" 2.6)" "$(at "$menu" 3.4)" "$(at "$menu" 3.8)" >"$work/panels.txt"
  shoot panels "$shape" "$(at "$menu" 5)" --script "$work/panels.txt" --data-dir "$work/c" -- \
    09-washers:"$(at "$menu" 2.2)" 10-shop:"$(at "$menu" 4.8)"
  pause=$(moment "$work/skilled.jsonl" level_start '"level":1' 1.5)
  printf '%s click PauseButton\n' "$pause" >"$work/pause.txt"
  shoot pause "$shape" "$(awk -v t="$pause" 'BEGIN { print t + 1.2 }')" --autoplay skilled --script "$work/pause.txt" \
    --data-dir "$work/p" -- 11-pause:"$(awk -v t="$pause" 'BEGIN { print t + 1.0 }')"
}

pids=()
for shape in "${shapes[@]}"; do
  book_shape "$shape" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

# The index: one row per moment, one column per shape.
{
  echo '<!doctype html><meta charset="utf-8"><title>Suds look book</title>'
  echo '<style>body{font-family:sans-serif;background:#f4f1ea;margin:20px}td{vertical-align:top;padding:6px}'
  echo 'img{max-height:420px;border:1px solid #bbb;border-radius:6px}h2{margin:18px 0 4px}</style>'
  echo "<h1>Suds look book</h1><p>seed $seed; shapes ${shapes[*]}</p><table>"
  for f in "$out/${shapes[0]}"/*.png; do
    moment=$(basename "$f" .png)
    echo "<tr><td colspan=3><h2>${moment#*-}</h2></td></tr><tr>"
    for shape in "${shapes[@]}"; do
      if [ -e "$out/$shape/$moment.png" ]; then
        echo "<td><a href=\"$shape/$moment.png\"><img src=\"$shape/$moment.png\" alt=\"$moment at $shape\"></a><br>$shape</td>"
      else
        echo "<td>(no shot at $shape)</td>"
      fi
    done
    echo "</tr>"
  done
  echo "</table>"
} >"$out/index.html"
echo "look book: $out/index.html ($(find "$out" -name '*.png' | wc -l) screenshots)"

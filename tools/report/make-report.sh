#!/usr/bin/env bash
# make report: each of the autoplay bot's policies plays headless from a fresh progress file, in
# its own data folder under BUILD/report/, against the local product server (so that house ads
# show as well); then suds-report writes BUILD/report/report.html and its path is printed (and
# opened when there is a display).
#   bash tools/report/make-report.sh [build-folder] [game-seconds-per-policy] [seed]
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
seed=${3:-1}
out="$build/report"
for exe in suds suds-product-server suds-report; do
  [ -x "$build/$exe" ] || { echo "no program at $build/$exe: build first (make build)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

"$build/suds-product-server" --host 127.0.0.1 --port 0 --log "$out/server-requests.jsonl" >"$out/server.txt" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 100); do
  url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$out/server.txt" | head -n 1 || true)
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -n "$url" ] || { echo "the local product server did not start:" >&2; cat "$out/server.txt" >&2; exit 1; }

inputs=()
for policy in skilled hold tap late; do
  echo "report: $policy plays for $seconds game seconds"
  if ! "$build/suds" --headless --autoplay "$policy" --seed "$seed" --seconds "$seconds" --server "$url" \
      --data-dir "$out/$policy" --trace "$out/$policy.trace.jsonl" >"$out/$policy.log" 2>&1; then
    echo "report: the $policy run failed; its output is in $out/$policy.log" >&2
    exit 1
  fi
  inputs+=("$policy=$out/$policy" "$policy=$out/$policy.trace.jsonl")
done

page=$("$build/suds-report" -o "$out/report.html" \
  --title "Suds: the bot policies, $seconds game seconds each (seed $seed)" "${inputs[@]}")
echo "$page"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  xdg-open "$page" >/dev/null 2>&1 &
fi

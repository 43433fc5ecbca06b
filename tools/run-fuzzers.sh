#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each, starting from the committed
# seeds in fuzz/corpus/<name>/. What the fuzzer learns goes to <build>/fuzz-corpus (the seeds in
# the repository are never rewritten); an input that fails lands in <build>/fuzz-artifacts and
# ends the run with a failure. Targets run JOBS at a time (each fuzzer is one process on one
# core), every one for the whole SECONDS_PER_TARGET.
#   tools/run-fuzzers.sh BUILD SECONDS_PER_TARGET [JOBS]
set -uo pipefail
build=${1:-build-sanitize}
seconds=${2:-60}
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/fuzz-artifacts"
status=0
shopt -s nullglob
targets=("$build"/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }
fuzz() {
  local exe=$1 name=$2 dict=()
  case $name in save_file* | settings | vt_settings | server_answers) dict=(-dict="$root/fuzz/json.dict") ;; esac
  mkdir -p "$build/fuzz-corpus/$name"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "${dict[@]}" "$build/fuzz-corpus/$name" "$root/fuzz/corpus/$name" \
    >"$build/fuzz-$name.log" 2>&1
  echo $? >"$build/fuzz-$name.status"
}
names=()
for exe in "${targets[@]}"; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name=$(basename "$exe"); name=${name#fuzz_}
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  echo "fuzz $name: ${seconds}s"
  fuzz "$exe" "$name" &
done
wait
for name in "${names[@]}"; do
  if [ "$(cat "$build/fuzz-$name.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz $name FAILED: see $build/fuzz-$name.log and $build/fuzz-artifacts/" >&2
    tail -40 "$build/fuzz-$name.log" >&2
    status=1
  else
    echo "fuzz $name:"
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" | sed "s/^/  /"
  fi
done
exit $status

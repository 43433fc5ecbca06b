#!/usr/bin/env bash
# Checks the C++ style of what changed: clang-format on the changed files (whole), clang-tidy on the
# changed sources of the game and its tools (a changed header brings in its own .cpp; tests are
# only formatted). First, on the whole tree, that every include points down the library order
# (tools/check-layers.py). "Changed" means changed in the commits after the last one that touched
# .style-base, plus anything not yet committed; in a clone without that commit (a shallow one)
# every file is checked.
#
#   tools/check-style.sh              check; exit 1 and show the fixes when something is off
#   tools/check-style.sh --fix        rewrite the changed files in the style instead (no clang-tidy:
#                                     its findings are fixed by hand)
#   tools/check-style.sh --all        check every file
#   tools/check-style.sh --fix --all  reformat the whole tree and stamp .style-base, so that the
#                                     commit holding the reformat becomes the new base
#
# BUILD names the build folder whose compile_commands.json clang-tidy reads (configured when
# missing); JOBS the clang-tidy processes (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
all=0
for arg in "$@"; do
  case "$arg" in
    --fix) fix=1 ;;
    --all) all=1 ;;
    *) echo "usage: $0 [--fix] [--all]" >&2; exit 2 ;;
  esac
done
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}
bash tools/setup-deps.sh style
layers=0
python3 tools/check-layers.py || layers=1

base=$(git log -1 --format=%H -- .style-base 2>/dev/null || true)
[ -n "$base" ] || all=1
# Our C++ files; third-party code is not kept in the tree.
sources() { git ls-files -- '*.cpp' '*.h'; }
if [ "$all" = 1 ]; then
  mapfile -t files < <(sources)
else
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "Style: no C++ file changed since ${base:0:12}."
  exit "$layers"
fi
status=$layers

# --- Format ---
if [ "$all" = 1 ]; then
  if [ "$fix" = 1 ]; then
    clang-format -i "${files[@]}"
    echo "Whole tree formatted with clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1) on top of $(git rev-parse --short HEAD); style checks cover the commits after the one that holds this line." >.style-base
  elif ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    printf '%s\n' "$report" | grep -E '^[^ ].*: (warning|error):' | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
    echo "Style: the files above are not formatted (tools/check-style.sh --fix --all rewrites them)."
    status=1
  fi
else
  # A changed file is formatted whole, not only its changed lines, so files never drift.
  if [ "$fix" = 1 ]; then
    clang-format -i "${files[@]}"
  elif ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    printf '%s\n' "$report" | grep -E '^[^ ].*: (warning|error):' | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
    echo "Style: the changed files above are not formatted (tools/check-style.sh --fix rewrites them)."
    status=1
  fi
fi

# --- Tidy ---
if [ "$fix" = 1 ]; then
  echo "Style: ${#files[@]} file(s) formatted."
  exit "$layers"
fi
[ -f "$BUILD/compile_commands.json" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
mapfile -t units < <(
  for f in "${files[@]}"; do
    case "$f" in
      tests/* | bench/* | fuzz/*) ;;  # clang-tidy checks the shipped code; tests are only formatted
      *.cpp) echo "$f" ;;
      *.h) [ -f "${f%.h}.cpp" ] && echo "${f%.h}.cpp" ;;
    esac
  done | sort -u | while read -r f; do grep -q "\"file\": \".*/$f\"" "$BUILD/compile_commands.json" && echo "$f"; done
)
if [ ${#units[@]} -gt 0 ]; then
  # The compile commands are GCC's: clang skips the warning options only GCC knows (-Wno-restrict).
  if ! report=$(run-clang-tidy -quiet -p "$BUILD" -j "$JOBS" -extra-arg=-Wno-unknown-warning-option \
                  "${units[@]/#/$PWD/}" 2>&1); then
    printf '%s\n' "$report" | sed -e 's/\x1b\[[0-9;]*m//g' -e "s#^$PWD/##" | grep -E ': (warning|error):' | sort -u
    echo "Style: clang-tidy found the above in the ${#units[@]} changed source(s)."
    status=1
  fi
fi
[ "$status" = 0 ] && echo "Style: ${#files[@]} changed file(s) formatted, ${#units[@]} source(s) clean under clang-tidy."
exit "$status"

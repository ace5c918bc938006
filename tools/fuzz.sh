#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, ASan+UBSan) and runs each over its seed
# corpus in fuzz/corpus/<target>/. New inputs a run finds go to build/fuzz/work/<target>/, never into
# the repository's corpus; a crash leaves its input as build/fuzz/work/<target>-crash-* and fails.
#
#   tools/fuzz.sh [--seconds S | --runs N] [--jobs J] [TARGET...]
#
# Short form (CI): --seconds 30 for every target. Long form: --runs 1000000.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time=30)
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "usage: tools/fuzz.sh [--seconds S | --runs N] [--jobs J] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(tr ';' ' ' < build/fuzz/fuzz/targets.txt)
fi
work=build/fuzz/work
mkdir -p "$work"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
run_one() {
  local t="$1"; shift
  mkdir -p "$work/$t"
  if build/fuzz/fuzz/fuzz_"$t" "$@" -timeout=20 -print_final_stats=1 -artifact_prefix="$work/$t-" \
       "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -m1 'stat::number_of_executed_units' "$work/$t.log" | awk '{print $2}') inputs, 0 crashes"
  else
    echo "fuzz $t: FAILED (input and trace: $work/$t-*, $work/$t.log)"
    tail -40 "$work/$t.log"
    return 1
  fi
}
export -f run_one
export work
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "${limit[@]}"

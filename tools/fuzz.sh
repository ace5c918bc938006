#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, ASan+UBSan) and runs each over its seed
# corpus in fuzz/corpus/<target>/. New inputs a run finds go to build/fuzz/work/<target>.<n>/, never
# into the repository's corpus; a crash leaves its input as build/fuzz/work/<target>.<n>-crash-* (the
# trace in the run's log beside it) and fails the run.
#
# A time-bounded run (--seconds) is judged by what it found, not by how much it got through: a slow
# or busy machine runs fewer inputs in the same time, and that is no failure. It fails on a crash, a
# hang past -timeout, running out of memory, or a target that ran no input at all (it could not
# start). It keeps the inputs it finds in a folder of its own, removed afterwards, so it does not
# first replay everything earlier runs (a long one: hundreds of thousands) have kept, which on a slow
# machine would spend the whole time on replay.
#
#   tools/fuzz.sh [--seconds S | --runs N] [--workers W] [--jobs J] [TARGET...]
#
# Short form (CI): --seconds 30 for every target. Long form: --runs 1000000 (--workers W splits a
# target's inputs over W processes). --jobs bounds the processes running at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30
runs=""
workers=1
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; runs=""; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "usage: tools/fuzz.sh [--seconds S | --runs N] [--workers W] [--jobs J] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(tr ';' ' ' < build/fuzz/fuzz/targets.txt; echo) || true
fi
work=build/fuzz/work
mkdir -p "$work"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
# The targets that read a path write each input to a scratch file: keep those in memory.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
if [ -n "$runs" ]; then limit="-runs=$(( (runs + workers - 1) / workers ))"; else limit="-max_total_time=$seconds"; fi

# Each run logs under its own id, so two runs at once (a long one and CI's) never share a log; they
# may share the corpus folders, which libFuzzer keeps safe.
run_id=$$
# The decoder is seeded with the clips the build renders (no video is committed).
extra_seeds() {
  if [ "$1" = theora ] && [ -d build/fuzz/clips ]; then echo build/fuzz/clips; fi
}
run_one() {  # TARGET WORKER LIMIT
  local t="$1" n="$2" limit="$3" dir="$work/$1.$2"
  local log="$dir.$run_id.log" found="$dir"
  mkdir -p "$dir"
  case "$limit" in -max_total_time=*) found="$dir.$run_id.new"; mkdir -p "$found" ;; esac
  local rc=0
  build/fuzz/fuzz/fuzz_"$t" "$limit" -seed="$((n + 1))" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$dir-" "$found" "fuzz/corpus/$t" $(extra_seeds "$t") >"$log" 2>&1 || rc=$?
  [ "$found" = "$dir" ] || rm -rf "$found"
  local inputs
  inputs=$(grep -a -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  inputs=${inputs:-0}
  if [ "$rc" -ne 0 ]; then
    echo "$t $inputs CRASH $log"
  elif [ "$inputs" -eq 0 ]; then
    echo "$t $inputs NOINPUT $log"
  else
    echo "$t $inputs ok"
  fi
}
export -f run_one extra_seeds
export work run_id
results=$(for t in "${targets[@]}"; do for n in $(seq 1 "$workers"); do echo "$t $n $limit"; done; done |
          xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _)
status=0
for t in "${targets[@]}"; do
  inputs=$(awk -v t="$t" '$1 == t { s += $2 } END { print s + 0 }' <<<"$results")
  crashes=$(awk -v t="$t" '$1 == t && $3 == "CRASH" { c++ } END { print c + 0 }' <<<"$results")
  idle=$(awk -v t="$t" '$1 == t && $3 == "NOINPUT" { c++ } END { print c + 0 }' <<<"$results")
  echo "fuzz $t: $inputs inputs, $crashes crashes"
  if [ "$crashes" -ne 0 ] || [ "$idle" -ne 0 ]; then
    status=1
    [ "$idle" -eq 0 ] || echo "fuzz $t: a run executed no input (the target did not start)"
    awk -v t="$t" '$1 == t && $3 != "ok" { print $4 }' <<<"$results" | while read -r log; do tail -40 "$log"; done
  fi
done
exit $status

#!/usr/bin/env bash
# The same seed and script give byte-identical state dumps in two builds (CI: the release and the
# sanitizer builds). Both runs start from one device store made beforehand, at the same path, so
# the device's identity (made from the wall clock at first start) is the same; the access report is
# pointed at an address the web module refuses at once, so no answer's arrival depends on timing.
#
#   tools/determinism.sh [SALTLINE_A SALTLINE_B] [SCRIPT]
set -euo pipefail
cd "$(dirname "$0")/.."
a="$(realpath "${1:-build/release/saltline}")"
b="$(realpath "${2:-build/sanitize/saltline}")"
script="$(realpath "${3:-tests/determinism/every_screen.txt}")"
work="$(realpath -m build/determinism)"
rm -rf "$work"
mkdir -p "$work"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
args=(--headless --seed 1 --dev --set rollcall.developmentUrl=offline://determinism)
# Past the splash (156 frames), so the game has written the identity it keeps.
"$a" "${args[@]}" --data-dir "$work/template" --frames 200 >/dev/null 2>&1
for build in a b; do
  bin="$a"; [ "$build" = b ] && bin="$b"
  rm -rf "$work/data" && cp -r "$work/template" "$work/data"
  mkdir -p "$work/$build"
  if ! (cd "$work/$build" && "$bin" "${args[@]}" --data-dir "$work/data" --script "$script" \
          --dump final.json >run.out 2>&1); then
    echo "determinism: $bin failed the session:"; tail -5 "$work/$build/run.out"; exit 1
  fi
done
status=0
count=0
for f in "$work"/a/*.json; do
  name=$(basename "$f")
  count=$((count + 1))
  if ! cmp -s "$f" "$work/b/$name"; then
    echo "determinism: $name differs between $a and $b:"
    diff "$f" "$work/b/$name" | head -20
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "determinism: $count dumps byte-identical between $a and $b"
exit $status

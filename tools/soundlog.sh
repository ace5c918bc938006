#!/usr/bin/env bash
# Prints the sound log of a scripted headless session: every clip started, oldest first, as
# "seconds  frame  channel  clip", marked "(muted)" where its channel played it at volume 0. Seconds
# are real time since start-up, which headless runs keep on the frame clock. The session's
# "#!args" lines are passed on, as the scenario runner does; it is one run (a "#!restart" line
# reads as a comment).
#
#   tools/soundlog.sh [SCRIPT] [SALTLINE]
#
# SCRIPT defaults to the feedback-sound session, SALTLINE to the release build's game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
script="${1:-$root/tests/scenarios/sound_feedback.txt}"
game="${2:-$root/build/release/saltline}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=()
while IFS= read -r line; do
  read -r -a words <<<"${line#\#!args }"
  args+=("${words[@]}")
done < <(grep '^#!args ' "$script" || true)
"$game" --headless --seed 1 --data-dir "$work/data" --script "$script" --dump "$work/state.json" \
  "${args[@]}" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
jq -r '.audio.events[] | select(.event == "play") | [.time, .frame, .channel, .clip, .volume] | @tsv' \
  "$work/state.json" |
  awk -F'\t' '{ line = sprintf("%8.2f  %6d  %-18s %s", $1, $2, $3, $4); if ($5 == 0) line = line "  (muted)"; print line }'

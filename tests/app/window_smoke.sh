#!/usr/bin/env bash
# The window build starts under a virtual display, opens the settings panel and takes a screenshot.
set -euo pipefail
game=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
cat > "$work/open-settings.txt" <<'SCRIPT'
wait 6.6
tap SettingButton
wait 4
expect objects.SettingPanel.active == true
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --data-dir "$work/data" --script "$work/open-settings.txt" --shot "$work/window.png" --dump "$work/state.json"
test -s "$work/window.png"
# A real frame, not an empty one: the PNG of a 540x960 frame with the sea and the panel is far above 10 kB.
size=$(stat -c %s "$work/window.png")
[ "$size" -gt 10000 ] || { echo "screenshot looks empty ($size bytes)"; exit 1; }
grep -q '"SOUND": 1' "$work/state.json"

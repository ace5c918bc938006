#!/usr/bin/env bash
# Sets up a fresh machine and runs every test: the release build, then the sanitizer build (each
# with the short soak, kill, reward and access-report harnesses), then the determinism check
# between the two builds and 30 s of every fuzz target under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset build =="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 600
done
echo "== determinism: release and sanitize dumps =="
tools/determinism.sh build/release/saltline build/sanitize/saltline
echo "== fuzz: 30 s a target =="
tools/fuzz.sh --seconds 30

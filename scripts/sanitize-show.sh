#!/usr/bin/env bash
# The whole show captured at one frame per second by a player built with the sanitizers: the
# player must exit 0, write every frame and the music, and print no sanitizer report (the leak
# check at exit included).
#   scripts/sanitize-show.sh PLAYER [FRAMES]   (FRAMES: the frames expected, default 124)
set -euo pipefail
player=$1 frames=${2:-124}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
source "$(dirname "$0")/show-run-env.sh"
status=0
"$player" --capture "$out" --fps 1 >"$out/player.log" 2>&1 || status=$?
fail() {
  echo "sanitize-show: $1" >&2
  tail -n 40 "$out/player.log" >&2
  exit 1
}
[ $status -eq 0 ] || fail "the player exited with $status"
if sanitizer_report "$out/player.log"; then fail "a sanitizer report"; fi
written=$(find "$out" -name 'frame_*.png' | wc -l)
[ "$written" -eq "$frames" ] || fail "$written frames written, $frames expected"
[ -s "$out/music.wav" ] || fail "no music.wav"
echo "sanitize-show: $written frames and the music, no sanitizer report"

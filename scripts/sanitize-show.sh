#!/usr/bin/env bash
# The whole show captured at one frame per second by a player built with the sanitizers: the
# player must exit 0, write every frame and the music, and print no sanitizer report (the leak
# check at exit included).
#   scripts/sanitize-show.sh PLAYER [FRAMES]   (FRAMES: the frames expected, default 124)
set -euo pipefail
player=$1 frames=${2:-124}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LP_NUM_THREADS=${LP_NUM_THREADS:-0} # see scripts/sanitize-tests.sh
status=0
"$player" --capture "$out" --fps 1 >"$out/player.log" 2>&1 || status=$?
fail() {
  echo "sanitize-show: $1" >&2
  tail -n 40 "$out/player.log" >&2
  exit 1
}
[ $status -eq 0 ] || fail "the player exited with $status"
if grep -qE 'Sanitizer|runtime error:' "$out/player.log"; then fail "a sanitizer report"; fi
written=$(find "$out" -name 'frame_*.png' | wc -l)
[ "$written" -eq "$frames" ] || fail "$written frames written, $frames expected"
[ -s "$out/music.wav" ] || fail "no music.wav"
echo "sanitize-show: $written frames and the music, no sanitizer report"

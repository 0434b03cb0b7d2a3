#!/usr/bin/env bash
# Sets up the machine, builds glider (which generates the show into build/show) and plays it.
# On a desktop the show plays full screen; extra words go to the player (./run.sh --window).
# Without a display the show is rendered through capture mode instead: a video when ffmpeg is
# installed, else PNG frames and the music as a WAV file (GLIDER_FPS sets the frame rate).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
cd build/show
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./glider "$@"
fi

out=$(cd .. && pwd)/capture
fps=${GLIDER_FPS:-25}
mkdir -p "$out"
echo "run: no display here; rendering the show off-line at $fps frames per second into $out" >&2
if command -v ffmpeg >/dev/null; then
  ./glider --capture "$out" --fps "$fps" --video "$out/glider.mp4" "$@"
  echo "run: the show is in $out/glider.mp4 (frames and music.wav beside it)" >&2
else
  ./glider --capture "$out" --fps "$fps" "$@"
  echo "run: the show's frames and music.wav are in $out" >&2
fi

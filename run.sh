#!/usr/bin/env bash
# Sets up the machine, builds glider (which generates the show into build/show) and plays it.
# On a desktop the show plays full screen; extra words go to the player (./run.sh --window).
# Without a display the show is rendered through capture mode instead, straight into a video
# (GLIDER_FPS sets the frame rate).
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
echo "run: no display here; rendering the show off-line at $fps frames per second into $out/glider.mp4" >&2
./glider --video "$out/glider.mp4" --fps "$fps" "$@"
echo "run: the show is in $out/glider.mp4" >&2

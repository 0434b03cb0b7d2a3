#!/usr/bin/env bash
# Sets up the machine, builds glider (which generates the show into build/show) and plays it.
# On a desktop the show plays full screen; extra words go to the player (./run.sh --window).
# Without a display the show is rendered through capture mode instead, straight into a video
# (GLIDER_FPS sets the frame rate). ./run.sh --web [PORT] builds the page and serves it on
# 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")"

# ./run.sh --web [PORT]: builds the show as a web page and serves it on this machine only, with a
# plain static server (Python's), until Ctrl+C.
if [[ "${1:-}" == "--web" ]]; then
  port=${2:-8080}
  [[ "$port" =~ ^[0-9]{2,5}$ ]] || { echo "run: --web [PORT]: '$port' is not a port number" >&2; exit 64; }
  scripts/build-web.sh
  echo "run: open http://127.0.0.1:$port/ in a browser (Ctrl+C ends the server)" >&2
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi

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

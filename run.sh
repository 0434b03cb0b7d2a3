#!/usr/bin/env bash
# Sets up the machine, builds glider and plays the show from the runtime folder build/show.
# Extra words are handed to the player (for example ./run.sh --window).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
cd build/show
exec ./glider "$@"

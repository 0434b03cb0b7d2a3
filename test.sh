#!/usr/bin/env bash
# Sets up the machine, builds glider with its tests and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test
scripts/check-format.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
exec ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 "$@"

#!/usr/bin/env bash
# Sets up the machine, builds glider with its tests and runs every test through ctest, then builds
# the web page and tests it in a headless chromium (GLIDER_WEB_TEST=0 leaves the page out).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test
scripts/check-format.sh
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 "$@" || status=$?
if [[ "${GLIDER_WEB_TEST:-1}" != 0 ]]; then
  scripts/build-web.sh && tests/web/run.sh || status=$((status ? status : 1))
fi
exit "$status"

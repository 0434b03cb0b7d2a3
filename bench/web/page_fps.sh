#!/usr/bin/env bash
# The web page's frames per second against the native player's over a span of the show (see
# page_fps.mjs for the options). Run on a quiet machine: both are drawn on the processor.
#   bench/web/page_fps.sh [--from MS] [--to MS] [--gl WAY] [--page DIR] [--native DIR] ...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
"$root/tests/web/install.sh"
exec node "$root/bench/web/page_fps.mjs" "$@"

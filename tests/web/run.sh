#!/usr/bin/env bash
# Runs the web page's browser test: the page server's and the play check's own tests, then the page
# in the installed chromium against the native player.
#   tests/web/run.sh [page_test options...]     (default --page build-web --native build/show)
# Installs puppeteer-core first when missing (tests/web/install.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

fail() {
  echo "tests/web: $*" >&2
  exit 2
}

[[ -x /usr/bin/chromium ]] || fail "/usr/bin/chromium is missing (Debian package chromium)"
command -v Xvfb >/dev/null || fail "Xvfb is missing (Debian package xvfb)"
"$here/install.sh"

# --page and --native default to the builds in the tree; every option goes on to page_test.mjs.
page=build-web
native=build/show
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
  --page) page=${args[i + 1]:-} ;;
  --native) native=${args[i + 1]:-} ;;
  esac
done
for f in index.html glider.js glider.wasm glider.data; do
  [[ -f "$page/$f" ]] || fail "$page/$f is missing: build the page first (scripts/build-web.sh)"
done
[[ -x "$native/glider" ]] || fail "$native/glider is missing: build the native player first"

node --test "$here/static_server.test.mjs" "$here/play_check.test.mjs"
exec nice node "$here/page_test.mjs" --page "$page" --native "$native" "${args[@]}"

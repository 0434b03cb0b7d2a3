#!/usr/bin/env bash
# Installs the web test's npm packages (puppeteer-core) into tests/web/node_modules from the lock
# file, when they are missing or were installed from another lock; offline otherwise. No browser is
# downloaded: the test drives /usr/bin/chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

command -v node >/dev/null || { echo "tests/web: node is missing (Debian package nodejs)" >&2; exit 2; }
command -v npm >/dev/null || { echo "tests/web: npm is missing (Debian package npm)" >&2; exit 2; }

# node_modules/.lock-sha256 records the lock file it was installed from.
lock_sum=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
stamp="$here/node_modules/.lock-sha256"
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$lock_sum" ]]; then
  echo "tests/web: installing the test's npm packages from package-lock.json" >&2
  # No package's install script runs: none is needed, and none may fetch a browser.
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  echo "$lock_sum" >"$stamp"
fi

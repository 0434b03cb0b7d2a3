#!/usr/bin/env bash
# Builds the show as a web page into build-web/: index.html with its script and style, the
# program (glider.js, glider.wasm), the show's data/ and textures/ packed into glider.data, and
# glider.manifest.json (the packed file's size and SHA-256, which the page checks it against).
#   scripts/build-web.sh
# Offline once the packages and the libraries' sources are there: the libraries come from
# Debian's source packages (scripts/web-deps.sh), the show from the native build's generator
# (build/show), and nothing is downloaded by the compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The packages (emscripten among them) and the native build, whose generator writes the show.
scripts/setup.sh web
# Debian's emscripten finds its JavaScript parser among Debian's node modules; the system's
# Python starts faster than a shim on the PATH would, once per compiler call.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
scripts/web-deps.sh

out=$root/build-web
obj=$out/obj
if [[ ! -f "$obj/build.ninja" ]]; then
  emcmake cmake -S . -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGLIDER_WEB_DEPS="$out/deps/prefix" -DGLIDER_WEB_SHOW="$root/build/show" -DGLIDER_WEB_OUT="$out" >&2
fi
cmake --build "$obj" >&2

size=$(stat -c %s "$out/glider.data")
sha=$(sha256sum "$out/glider.data" | cut -d' ' -f1)
printf '{"data": "glider.data", "size": %s, "sha256": "%s"}\n' "$size" "$sha" >"$out/glider.manifest.json"

# What a viewer downloads, as it stands and compressed (gzip -9, as a server would send it).
files=(index.html page.js page.css glider.js glider.wasm glider.data glider.manifest.json)
total=0 packed=0
for f in "${files[@]}"; do
  total=$((total + $(stat -c %s "$out/$f")))
  packed=$((packed + $(gzip -9 -c "$out/$f" | wc -c)))
done
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }
echo "build-web: the page is in $out: $(mb "$total") ($(mb "$packed") compressed);" \
  "glider.wasm $(mb "$(stat -c %s "$out/glider.wasm")"), glider.data $(mb "$size")" >&2

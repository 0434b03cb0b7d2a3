#!/usr/bin/env bash
# Sets up a fresh Debian machine for glider and builds it into build/.
#   scripts/setup.sh [run|test|web]
# Installs the packages of scripts/packages.txt that are missing (through sudo when not root),
# configures CMake with Ninja once and builds. Quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."
purpose=${1:-test}

wanted=()
while read -r name tags; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  [[ -n "${tags:-}" && " $tags " != *" $purpose "* ]] && continue
  wanted+=("$name")
done < scripts/packages.txt

# A package counts as there when it is installed or when an installed package provides it (a
# node.js built with npm inside provides npm, and conflicts with Debian's own).
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 == "install ok installed" && $2 != "" { print $2 }' | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] && continue
  grep -qxF "$p" <<<"$provided" && continue
  missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

build=${GLIDER_BUILD_DIR:-build}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${GLIDER_CMAKE_ARGS:-}
fi
cmake --build "$build"

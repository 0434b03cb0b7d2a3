#!/usr/bin/env bash
# Checks that the player's rooms include only rooms below them. The layers, from the top:
#   app, web > edit, capture > loop > timeline, music > scene, interface > texture > startup > log, random
# A file of one room may include its own room and any room of a lower layer; an include that
# runs up (or sideways into another room of the same layer) is reported with its file and line.
#   scripts/check-layers.sh [PLAYER_DIR]
set -euo pipefail
player=${1:-"$(dirname "$0")/../player"}

declare -A layer=(
  [app]=1 [web]=1 [edit]=2 [capture]=2 [loop]=3 [timeline]=4 [music]=4 [scene]=5 [interface]=5
  [texture]=6 [startup]=7 [log]=8 [random]=8
)

bad=0
for dir in "$player"/*/; do
  room=$(basename "$dir")
  if [[ -z "${layer[$room]:-}" ]]; then
    echo "check-layers: room player/$room has no layer; add it to scripts/check-layers.sh" >&2
    bad=1
    continue
  fi
  while IFS=: read -r file line target; do
    [[ -z "$file" ]] && continue
    [[ "$target" == "$room" || -z "${layer[$target]:-}" ]] && continue
    if ((layer[$target] <= layer[$room])); then
      echo "check-layers: ${file#"$player"/}:$line: $room includes $target, which is not below it" >&2
      bad=1
    fi
  done < <(grep -nHoE '^#include "[a-z_]+/' "$dir"*.cpp "$dir"*.h 2>/dev/null |
    sed -E 's/#include "([a-z_]+)\/$/\1/')
done
((bad == 0)) && echo "check-layers: every include of player/ runs down the layers"
exit "$bad"

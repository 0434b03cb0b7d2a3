#!/usr/bin/env bash
# The show with damaged files, as shows passed around arrive: each case damages one kind of file in
# a copy of the player's folder and captures the whole show at one frame per second (160 x 120).
# The player must end with a code the case allows, never by a signal and never with a sanitizer
# report; a run that ends with 0 wrote every frame, one that refuses the show wrote none and said
# why.
#   scripts/damaged-show.sh PLAYER [CASE...]   (PLAYER in its runtime folder; CASE: a case name)
set -euo pipefail
player=$1
shift
show=$(cd "$(dirname "$player")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/show-run-env.sh"

# name  files (in the show folder)  damage  exit codes allowed
#   cut: the first half kept; empty: no bytes; flip: every 61st byte changed;
#   fewN: eight bytes inverted, N bytes after each ninth of the file;
#   digits: in the lines of a text that hold several numbers, every seventh digit made a 9.
# The "few" and "digits" cases are damage the readers let through: the show plays with wrong
# values, which the renderer must survive.
cases=(
  "projects-cut      data/*.kap      cut    100"
  "projects-few      data/*.kap      few0   0 100"
  "interfaces-cut    data/*.ife      cut    100"
  "interfaces-empty  data/*.ife      empty  100"
  "interfaces-few    data/*.ife      few0   0 100 106"
  "interfaces-digits data/*.ife      digits 0 100 106"
  "scenes-cut        data/*.scx      cut    100"
  "scenes-empty      data/*.scx      empty  0"
  "scenes-few        data/*.scx      few13  0 100"
  "scenes-flip       data/*.scx      flip   0 100"
  "textures-cut      textures/*      cut    0"
  "textures-flip     textures/*      flip   0"
  "music-cut         data/music.ogg  cut    0"
  "music-flip        data/music.ogg  flip   66"
)

damage() { # how file
  local size
  size=$(stat -c %s "$2")
  case $1 in
  cut) truncate -s $((size / 2)) "$2" ;;
  empty) : >"$2" ;;
  flip) perl -0777 -pi -e 'for (my $i = 7; $i < length; $i += 61) { substr($_, $i, 1) ^= "\x5a" }' "$2" ;;
  digits) perl -pi -e 'our $c; s/\d/++$c % 7 ? $& : "9"/ge if /\d\s+\S/' "$2" ;;
  few*) FEW_SHIFT=${1#few} perl -0777 -pi -e 'my $n = length; for my $k (1 .. 8) { my $i = int($n * $k / 9) + $ENV{FEW_SHIFT}; substr($_, $i, 1) ^= "\xff" if $i < $n }' "$2" ;;
  esac
}

failed=0
for c in "${cases[@]}"; do
  read -r name pattern how allowed <<<"$c"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  copy=$work/$name
  mkdir -p "$copy"
  cp -r "$show/Modules" "$show/data" "$show/textures" "$copy"/
  cp "$player" "$copy"/
  for f in "$copy"/$pattern; do damage "$how" "$f"; done
  status=0
  "$copy/$(basename "$player")" --capture "$copy/out" --fps 1 --size 160x120 >"$copy/player.log" 2>&1 ||
    status=$?
  frames=0
  [ ! -d "$copy/out" ] || frames=$(find "$copy/out" -name 'frame_*.png' | wc -l)
  why=""
  if [[ " $allowed " != *" $status "* ]]; then
    why="exit $status, expected one of: $allowed"
  elif sanitizer_report "$copy/player.log"; then
    why="a sanitizer report"
  elif [ "$status" -eq 0 ] && [ "$frames" -ne 124 ]; then
    why="$frames frames written, 124 expected"
  elif [ "$status" -ne 0 ] && [ "$frames" -ne 0 ]; then
    why="$frames frames written before the show was refused"
  elif [ "$status" -ne 0 ] && ! grep -qE '^(Runtime error [0-9]+: |glider: )' "$copy/player.log"; then
    why="refused without saying why"
  fi
  if [ -n "$why" ]; then
    echo "damaged-show: $name: $why" >&2
    tail -n 30 "$copy/player.log" >&2
    failed=1
  else
    echo "damaged-show: $name: exit $status, $frames frames"
  fi
  rm -rf "$copy"
done
exit $failed

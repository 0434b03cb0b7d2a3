# Sourced by the scripts that run the player on the whole show: headless SDL drivers and, for a
# sanitizer build, reports that stop the program (each value kept when the caller set it).
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LP_NUM_THREADS=${LP_NUM_THREADS:-0} # see scripts/sanitize-tests.sh

# True when the player's output FILE holds a sanitizer report.
sanitizer_report() {
  grep -qE 'Sanitizer|runtime error:' "$1"
}

#!/usr/bin/env bash
# The whole test suite from a build with AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer (the first report stops the program), in build-asan.
#   scripts/sanitize-tests.sh [ctest arguments...]
# The build uses the system compiler (gcc), which links its sanitizer runtime into the programs
# and into the modules they load with dlopen alike.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GLIDER_ASAN_BUILD_DIR:-build-asan}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDER_SANITIZE=ON \
    -DGLIDER_BENCH=OFF ${GLIDER_CMAKE_ARGS:-}
fi
cmake --build "$build"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-}
# llvmpipe draws on the calling thread: with its worker threads running, LeakSanitizer's tracer
# can fault at exit scanning a dynamic thread-local block it recorded at an impossible range (the
# checker's fault, not a leak; the README's Sanitizers section has the evidence).
export LP_NUM_THREADS=0
exec ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900 "$@"

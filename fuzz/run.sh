#!/usr/bin/env bash
# Fuzzing with the corpus kept in the repository.
#
#   fuzz/run.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 60), one after the
#                                       other, then merge what it found into fuzz/*/corpus/<name>
#                                       (-merge=1: only inputs that add coverage are kept)
#   fuzz/run.sh --replay [TARGET...]    run every kept input of each target once (CI)
#   fuzz/run.sh --list                  the target names
#
# The targets are built with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz (FUZZ_BUILD overrides it). FUZZ_RUNS=N stops a target after N inputs when that comes
# before SECONDS. A summary line per target (runs, coverage, corpus size) goes to standard output and to
# build-fuzz/fuzz-summary.txt; the fuzzer's own output to build-fuzz/fuzz-logs/<target>.log and
# any crashing input to build-fuzz/fuzz-artifacts/. Exit status 1 when a target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}

# target  program (in the build folder)  corpus (in the repository)
targets=(
  "png      fuzz/IM/fuzz_im_png          fuzz/IM/corpus/png"
  "tga      fuzz/IM/fuzz_im_tga          fuzz/IM/corpus/tga"
  "jpeg     fuzz/IM/fuzz_im_jpeg         fuzz/IM/corpus/jpeg"
  "dds      fuzz/IM/fuzz_im_dds          fuzz/IM/corpus/dds"
  "ddz      fuzz/IM/fuzz_im_ddz          fuzz/IM/corpus/ddz"
  "deflate  fuzz/IM/fuzz_im_deflate      fuzz/IM/corpus/deflate"
  "z        fuzz/Base/fuzz_base_z        fuzz/Base/corpus/z"
  "cfg      fuzz/Base/fuzz_base_cfg      fuzz/Base/corpus/cfg"
  "lang     fuzz/Base/fuzz_base_lang     fuzz/Base/corpus/lang"
  "cmdline  fuzz/player/fuzz_cmdline     fuzz/player/corpus/cmdline"
  "kap      fuzz/formats/fuzz_kap        fuzz/formats/corpus/kap"
  "kap_text fuzz/formats/fuzz_kap_text   fuzz/formats/corpus/kap_text"
  "tempo    fuzz/formats/fuzz_tempo      fuzz/formats/corpus/tempo"
  "ife      fuzz/formats/fuzz_ife        fuzz/formats/corpus/ife"
  "music    fuzz/Audio/fuzz_music        fuzz/Audio/corpus/music"
  "scx      fuzz/formats/fuzz_scx        fuzz/formats/corpus/scx"
)

mode=fuzz
seconds=60
case "${1:-}" in
--replay) mode=replay; shift ;;
--list)
  for t in "${targets[@]}"; do set -- $t; echo "$1"; done
  exit 0 ;;
[0-9]*) seconds=$1; shift ;;
esac

lookup() { # name -> "program corpus", or nothing
  for t in "${targets[@]}"; do
    set -- $t
    [ "$1" = "$want" ] && { echo "$2 $3"; return; }
  done
  true
}
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for t in "${targets[@]}"; do set -- $t; names+=("$1"); done
fi
programs=()
for want in "${names[@]}"; do
  found=$(lookup)
  [ -n "$found" ] || { echo "unknown target '$want' (fuzz/run.sh --list)" >&2; exit 2; }
  programs+=("$(basename "${found%% *}")")
done

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLIDER_FUZZ=ON -DGLIDER_SANITIZE=ON -DGLIDER_TESTS=OFF -DGLIDER_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target "${programs[@]}" -j"${FUZZ_JOBS:-2}"

# The sanitizers stop at the first report and name it; libFuzzer checks leaks after each input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
logs=$build/fuzz-logs artifacts=$build/fuzz-artifacts
mkdir -p "$logs" "$artifacts"
summary=$build/fuzz-summary.txt
failed=()

for want in "${names[@]}"; do
  read -r program corpus <<<"$(lookup)"
  bin=$build/$program corpus=$root/$corpus log=$logs/$want.log
  common=(-timeout=20 -rss_limit_mb=3072 -artifact_prefix="$artifacts/$want-")
  if [ $mode = replay ]; then
    start=$(date +%s)
    if "$bin" "${common[@]}" -runs=0 "$corpus" >"$log" 2>&1; then
      echo "$want: $(ls "$corpus" | wc -l) inputs replayed in $(($(date +%s) - start)) s"
    else
      echo "$want: FAILED (see $log)"
      tail -n 30 "$log"
      failed+=("$want")
    fi
    continue
  fi

  found=$(mktemp -d) merged=$(mktemp -d)
  limit=(-max_total_time="$seconds")
  [ -z "${FUZZ_RUNS:-}" ] || limit+=(-runs="$FUZZ_RUNS")
  start=$(date +%s)
  status=ok
  "$bin" "${common[@]}" "${limit[@]}" -print_final_stats=1 "$found" "$corpus" >"$log" 2>&1 || status=FAILED
  took=$(($(date +%s) - start))
  # Merge what was kept before and what was found into the smallest set with the same coverage.
  "$bin" "${common[@]}" -merge=1 "$merged" "$corpus" "$found" >"$log.merge" 2>&1 || status=FAILED
  if [ $status = ok ] && [ -n "$(ls "$merged")" ]; then
    # Named seeds (tests compare some with what the writers write today) stay; the inputs named
    # by their hash are replaced by the merged set.
    find "$corpus" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    cp "$merged"/* "$corpus"/
  fi
  rm -rf "$found" "$merged"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  final=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p' <<<"$final")
  line="$want: $status, ${runs:-?} runs in $took s, coverage ${cov:-?}, corpus $(ls "$corpus" | wc -l) files $(du -sk "$corpus" | cut -f1) KB"
  echo "$line" | tee -a "$summary"
  if [ $status != ok ]; then
    grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -n 5 || true
    failed+=("$want")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds the C libraries of the web build from Debian's source packages with emscripten:
# zlib, libpng, libjpeg-turbo and libdeflate as static WebAssembly libraries (-O2, no SIMD, no
# shared libraries, no programs) into build-web/deps/prefix/{include,lib}.
#   scripts/web-deps.sh
# Sources are fetched once with `apt-get source` into build-web/deps/src and kept there, so only
# the first run needs the network (and root or sudo, when tools or deb-src lines are missing).
# Each library's stamp in the prefix names its source version, the emscripten version and a hash
# of this script; a run whose stamps all match returns at once. The prefix is put together beside
# its place and moved in whole, so a run that fails never leaves one that looks complete.
set -Eeuo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
script="$root/scripts/$(basename "$0")"
deps="$root/build-web/deps"
src="$deps/src"
obj="$deps/obj"
prefix="$deps/prefix"
libraries=(zlib libpng1.6 libjpeg-turbo libdeflate)

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export DEBIAN_FRONTEND=noninteractive
# emcc's wrapper runs "python3" from PATH; a version manager's shim there adds half a second to
# every emcc call, which halves the build's speed. Debian's emscripten is made for Debian's python.
if [[ -z "${EMSDK_PYTHON:-}" && -x /usr/bin/python3 ]]; then
  export EMSDK_PYTHON=/usr/bin/python3
fi
exec </dev/null

# What the run is doing, and where that step's output went: the one line printed on failure.
step="start"
log=""
main_pid=$BASHPID

fail() {
  echo "web-deps: failed at $step: $*" >&2
  [[ -n "$log" && -s "$log" ]] && echo "web-deps: log: $log" >&2
  exit 1
}

on_error() {
  local rc=$?
  ((BASHPID == main_pid)) || return "$rc"
  echo "web-deps: failed at $step: ${running:-$BASH_COMMAND} exited with $rc${log:+ (log: $log)}" >&2
  if [[ -n "$log" && -s "$log" ]]; then
    tail -n 25 "$log" | sed 's/^/  | /' >&2
  fi
}
trap on_error ERR

# Runs a command with its output in the step's log, naming it for the failure line.
running=""
quiet() {
  running=${*:1:3}
  "$@" >>"$log" 2>&1
  running=""
}

as_root=()
root_access_checked=0
need_root() {
  ((root_access_checked)) && return 0
  root_access_checked=1
  ((EUID == 0)) && return 0
  command -v sudo >/dev/null || fail "needs root or sudo for: $1"
  sudo -n true 2>/dev/null || fail "sudo asks for a password (no terminal here) for: $1"
  as_root=(sudo -n)
}

apt_updated=0
apt_update() {
  need_root "apt-get update"
  quiet "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  apt_updated=1
}

# Installs the Debian packages that provide the missing commands ("command:package" pairs).
install_tools() {
  local pair wanted=()
  for pair in "$@"; do
    command -v "${pair%%:*}" >/dev/null || wanted+=("${pair#*:}")
  done
  ((${#wanted[@]})) || return 0
  step="installing ${wanted[*]}"
  log="$deps/apt.log"
  echo "web-deps: installing ${wanted[*]}" >&2
  need_root "apt-get install ${wanted[*]}"
  ((apt_updated)) || apt_update
  quiet "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${wanted[@]}"
}

emscripten_version() {
  local dir
  dir=$(dirname "$(readlink -f "$(command -v emcc)")")
  if [[ -f "$dir/emscripten-version.txt" ]]; then
    tr -d '"\n' <"$dir/emscripten-version.txt"
  else
    emcc -dumpversion
  fi
}

# ---- sources ----------------------------------------------------------------------------------

source_version() {
  sed -n 's/^Version: //p' "$src/$1"/*.dsc 2>/dev/null || true
}

source_tree() {
  find "$src/$1" -mindepth 1 -maxdepth 1 -type d
}

# True when apt is configured with any deb-src line (whether or not its lists are fetched yet).
has_source_lines() {
  # shellcheck disable=SC2016 # apt's own placeholders, not the shell's
  apt-get indextargets --no-release-info --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources
}

sources_known() {
  local p
  for p in "$@"; do
    [[ -n "$(apt-cache showsrc --only-source "$p" 2>/dev/null)" ]] || return 1
  done
}

# The base URIs of the configured repositories whose Release file says Origin: Debian.
debian_uris() {
  # shellcheck disable=SC2016 # apt's own placeholders, not the shell's
  apt-get indextargets --format '$(ORIGIN) $(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk '$1 == "Debian" { sub(/\/+$/, "", $2); print $2 }' | sort -u
}

# deb822 stanzas of Debian repositories, turned into deb-src stanzas (options such as Signed-By
# kept as they are, since apt refuses one repository with two different keyrings).
deb822_to_src() {
  awk -v uris="$1" '
    function flush(  i) {
      if (n && enabled && binary && debian) {
        for (i = 1; i <= n; i++) print lines[i]
        print ""
      }
      n = 0; enabled = 1; binary = 0; debian = 0
    }
    BEGIN { split(uris, u, " "); for (i in u) want[u[i]] = 1; n = 0; enabled = 1 }
    FNR == 1 { flush() }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^[ \t]/ { lines[++n] = $0; next }
    {
      colon = index($0, ":")
      name = tolower(substr($0, 1, colon - 1))
      value = substr($0, colon + 1)
      count = split(value, words, /[ \t]+/)
      if (name == "types") {
        for (i = 1; i <= count; i++) if (words[i] == "deb") binary = 1
        lines[++n] = "Types: deb-src"
        next
      }
      if (name == "uris")
        for (i = 1; i <= count; i++) { w = words[i]; sub(/\/+$/, "", w); if (w in want) debian = 1 }
      if (name == "enabled" && tolower(value) ~ /no/) enabled = 0
      lines[++n] = $0
    }
    END { flush() }
  ' "${@:2}"
}

# One-line "deb" entries of Debian repositories, turned into "deb-src" entries.
list_to_src() {
  awk -v uris="$1" '
    BEGIN { split(uris, u, " "); for (i in u) want[u[i]] = 1 }
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      uri = $i; sub(/\/+$/, "", uri)
      if (uri in want) { sub(/^deb[ \t]+/, "deb-src "); print }
    }
  ' "${@:2}"
}

# Writes a root-owned, world-readable file under apt's sources folder, moved into place whole.
install_source_file() {
  local text=$1 dest=$2 tmp
  tmp=$(mktemp)
  printf '%s\n' "$text" >"$tmp"
  quiet "${as_root[@]}" install -m 0644 "$tmp" "$dest.new"
  rm -f "$tmp"
  quiet "${as_root[@]}" mv -f "$dest.new" "$dest"
  echo "web-deps: added $dest" >&2
}

# Makes `apt-get source` find the packages: adds deb-src lines mirroring the system's Debian
# entries when apt has no source lines at all, and refreshes apt's lists.
ensure_source_lines() {
  sources_known "$@" && return 0
  local list_file part_dir uris one_line=() deb822=() f text
  step="Debian source lines"
  log="$deps/apt.log"
  if ! has_source_lines; then
    need_root "adding deb-src lines"
    uris=$(debian_uris)
    if [[ -z "$uris" ]]; then
      apt_update
      uris=$(debian_uris)
    fi
    [[ -n "$uris" ]] || fail "apt has no repository whose origin is Debian to mirror as deb-src"
    eval "$(apt-config shell list_file Dir::Etc::sourcelist/f part_dir Dir::Etc::sourceparts/d)"
    [[ -f "$list_file" ]] && one_line+=("$list_file")
    for f in "$part_dir"/*.list; do [[ -f "$f" ]] && one_line+=("$f"); done
    for f in "$part_dir"/*.sources; do [[ -f "$f" ]] && deb822+=("$f"); done
    if ((${#deb822[@]})); then
      text=$(deb822_to_src "${uris//$'\n'/ }" "${deb822[@]}")
      [[ -n "$text" ]] && install_source_file "$text" "${part_dir%/}/glider-deb-src.sources"
    fi
    if ((${#one_line[@]})); then
      text=$(list_to_src "${uris//$'\n'/ }" "${one_line[@]}")
      [[ -n "$text" ]] && install_source_file "$text" "${part_dir%/}/glider-deb-src.list"
    fi
    has_source_lines || fail "found no Debian deb entry in apt's sources to mirror as deb-src"
  fi
  step="apt-get update (for source indexes)"
  apt_update
  step="finding the source packages"
  sources_known "$@" || fail "apt-get source cannot find $* even with deb-src lines and fresh lists"
}

# The versions of a source package that apt knows, newest first.
source_versions() {
  local v sorted=() i
  while read -r v; do
    i=${#sorted[@]}
    while ((i > 0)) && dpkg --compare-versions "$v" gt "${sorted[i - 1]}"; do
      sorted[i]=${sorted[i - 1]}
      i=$((i - 1))
    done
    sorted[i]=$v
  done < <(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
  printf '%s\n' "${sorted[@]}"
}

# Fetches and unpacks one source package into $src/NAME, newest version first. An older version
# is taken (and said so) only when the mirror answers that the newer one's files are not there,
# as for a security archive it does not serve; any other failure stops the run, so that a passing
# network fault never leaves an old version kept for good.
fetch_source() {
  local p=$1 v versions fetch="$src/.fetch-$1" attempt="$src/.fetch-$1.log" files newest=""
  step="apt-get source $p"
  log="$src/$p.log"
  : >"$log"
  mapfile -t versions < <(source_versions "$p")
  ((${#versions[@]})) || fail "apt knows no source version of $p"
  for v in "${versions[@]}"; do
    [[ -n "$newest" ]] || newest=$v
    step="apt-get source $p=$v"
    echo "web-deps: fetching the source of $p $v" >&2
    rm -rf "$fetch"
    mkdir "$fetch"
    if ! (cd "$fetch" && apt-get source -q --only-source "$p=$v") >"$attempt" 2>&1; then
      cat "$attempt" >>"$log"
      grep -Eq ' 404 +Not Found' "$attempt" || fail "apt-get source failed (see the log)"
      continue
    fi
    cat "$attempt" >>"$log"
    [[ "$v" == "$newest" ]] ||
      echo "web-deps: warning: the mirror has no files for $p $newest; using $v" >&2
    files=("$fetch"/*.dsc)
    [[ ${#files[@]} == 1 && -f "${files[0]}" ]] || fail "expected one .dsc in $fetch, found: ${files[*]}"
    [[ $(find "$fetch" -mindepth 1 -maxdepth 1 -type d | wc -l) == 1 ]] ||
      fail "expected one unpacked source tree in $fetch"
    mv -T "$fetch" "$src/$p"
    rm -f "$attempt"
    return 0
  done
  rm -rf "$fetch" "$attempt"
  step="apt-get source $p"
  fail "the mirror has files for none of its versions (${versions[*]})"
}

fetch_sources() {
  local p missing=()
  for p in "${libraries[@]}"; do
    [[ -d "$src/$p" ]] || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  mkdir -p "$src"
  install_tools dpkg-source:dpkg-dev
  ensure_source_lines "${missing[@]}"
  for p in "${missing[@]}"; do
    fetch_source "$p"
  done
}

# ---- builds ------------------------------------------------------------------------------------
# Each library is built in obj/NAME from its source tree and installed into obj/NAME/stage; only
# the stage's headers and static libraries go into the prefix.

jobs=$(nproc 2>/dev/null || echo 2)

# CMake runs its try_run checks (type sizes) under node. emcmake's default adds a flag that node
# 20 refuses, and node 18+'s fetch cannot load the .wasm from a path: each check then "returns"
# node's exit code instead of the size.
cmake_emulator() {
  if node --no-experimental-fetch -e 0 2>/dev/null; then
    echo "$(command -v node);--no-experimental-fetch"
  else
    command -v node
  fi
}

cmake_configure() {
  local source=$1 build=$2
  shift 2
  # Build type None: libjpeg-turbo turns the Release flags' -O2 into -O3.
  quiet emcmake cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(cmake_emulator)" \
    -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O2 -DNDEBUG" -DBUILD_SHARED_LIBS=OFF "$@"
}

# In-tree build systems get a copy of the tree, so the kept sources stay as Debian unpacked them.
copy_tree() {
  cp -a "$(source_tree "$1")" "$2/tree"
}

build_zlib() {
  local dir=$1
  copy_tree zlib "$dir"
  # zlib's own configure: its CMake file always adds a shared library and two programs.
  (cd "$dir/tree" && CFLAGS=-O2 quiet emconfigure ./configure --static --prefix="$dir/stage")
  quiet emmake make -C "$dir/tree" -j"$jobs" libz.a
  quiet make -C "$dir/tree" install
}

build_libpng() {
  local dir=$1 zlib_stage=$obj/zlib/stage
  cmake_configure "$(source_tree libpng1.6)" "$dir/build" \
    -DCMAKE_INSTALL_PREFIX="$dir/stage" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_INCLUDE_DIR="$zlib_stage/include" -DZLIB_LIBRARY="$zlib_stage/lib/libz.a"
  quiet cmake --build "$dir/build" -j"$jobs"
  quiet cmake --install "$dir/build"
}

build_libjpeg_turbo() {
  local dir=$1 tree
  tree=$(source_tree libjpeg-turbo)
  cmake_configure "$tree" "$dir/build" -DCMAKE_INSTALL_PREFIX="$dir/stage" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
  # Its Huffman coder picks its bit buffer by this size; a failed check leaves a wrong one.
  grep -Eq '^#define SIZEOF_SIZE_T +4$' "$dir/build/jconfigint.h" ||
    fail "CMake measured size_t wrongly for wasm32: $(grep SIZEOF_SIZE_T "$dir/build/jconfigint.h")"
  # Only the library target: its install rules also want the command-line programs.
  quiet cmake --build "$dir/build" -j"$jobs" --target jpeg-static
  mkdir -p "$dir/stage/include" "$dir/stage/lib"
  cp "$dir/build/libjpeg.a" "$dir/stage/lib/"
  cp "$dir/build/jconfig.h" "$tree/jpeglib.h" "$tree/jmorecfg.h" "$tree/jerror.h" \
    "$dir/stage/include/"
}

build_libdeflate() {
  local dir=$1
  copy_tree libdeflate "$dir"
  # Its Makefile adds -O2 itself; the x86 and ARM code is compiled out for wasm32.
  quiet emmake make -C "$dir/tree" -j"$jobs" CC=emcc AR=emar DISABLE_SHARED=1 libdeflate.a
  mkdir -p "$dir/stage/include" "$dir/stage/lib"
  cp "$dir/tree/libdeflate.a" "$dir/stage/lib/"
  cp "$dir/tree/libdeflate.h" "$dir/stage/include/"
}

# What each library must leave in its stage.
products() {
  case $1 in
    zlib) echo lib/libz.a include/zlib.h include/zconf.h ;;
    libpng1.6) echo lib/libpng16.a lib/libpng.a include/png.h include/pngconf.h include/pnglibconf.h ;;
    libjpeg-turbo) echo lib/libjpeg.a include/jpeglib.h include/jconfig.h include/jmorecfg.h include/jerror.h ;;
    libdeflate) echo lib/libdeflate.a include/libdeflate.h ;;
  esac
}

# The stamp a library's build must carry: its source version and what built it. libpng's also
# names zlib's, whose headers it was compiled against.
stamp_text() {
  echo "source $1 $(source_version "$1")"
  echo "emscripten $emscripten"
  echo "script $script_hash"
  [[ "$1" != libpng1.6 ]] || echo "with zlib $(source_version zlib)"
}

# True when an archive's first member is a WebAssembly object, not one for the build machine.
is_wasm_archive() {
  local member
  member=$(emar t "$1" | head -n 1)
  [[ -n "$member" && "$(emar p "$1" "$member" | head -c 4 | od -An -c | tr -d ' ')" == '\0asm' ]]
}

build_library() {
  local p=$1 dir="$obj/$1" started product version
  version=$(source_version "$p")
  if [[ -f "$dir/stamp" && "$(cat "$dir/stamp")" == "$(stamp_text "$p")" ]]; then
    return 0
  fi
  step="building $p $version"
  rm -rf "$dir"
  mkdir -p "$dir"
  log="$dir/build.log"
  : >"$log"
  echo "web-deps: building $p $version" >&2
  started=$SECONDS
  case $p in
    zlib) build_zlib "$dir" ;;
    libpng1.6) build_libpng "$dir" ;;
    libjpeg-turbo) build_libjpeg_turbo "$dir" ;;
    libdeflate) build_libdeflate "$dir" ;;
  esac
  step="checking the build of $p $version"
  for product in $(products "$p"); do
    [[ -e "$dir/stage/$product" ]] || fail "the build left no $product"
    if [[ "$product" == *.a ]]; then
      is_wasm_archive "$dir/stage/$product" || fail "$product holds no WebAssembly objects"
    fi
  done
  stamp_text "$p" >"$dir/stamp.new"
  mv -f "$dir/stamp.new" "$dir/stamp"
  echo "web-deps: built $p in $((SECONDS - started)) s" >&2
}

# Puts the prefix together from the stages beside its place, then moves it in whole.
assemble_prefix() {
  local p next="$prefix.new" old="$prefix.old"
  step="installing into $prefix"
  log=""
  rm -rf "$next" "$old"
  mkdir -p "$next/include" "$next/lib" "$next/stamps"
  for p in "${libraries[@]}"; do
    cp -a "$obj/$p/stage/include/." "$next/include/"
    cp -a "$obj/$p/stage/lib/"*.a "$next/lib/"
    cp "$obj/$p/stamp" "$next/stamps/$p"
  done
  if [[ -e "$prefix" ]]; then
    mv -T "$prefix" "$old"
  fi
  mv -T "$next" "$prefix"
  rm -rf "$old"
}

prefix_up_to_date() {
  local p
  [[ -n "$emscripten" ]] || return 1
  for p in "${libraries[@]}"; do
    [[ -f "$prefix/stamps/$p" && -d "$src/$p" ]] || return 1
    [[ "$(cat "$prefix/stamps/$p")" == "$(stamp_text "$p")" ]] || return 1
  done
}

check_source() {
  local p=$1 files
  step="checking the kept source of $p"
  files=("$src/$p"/*.dsc)
  [[ -f "${files[0]}" && ${#files[@]} == 1 && $(source_tree "$p" | wc -l) == 1 ]] ||
    fail "$src/$p is not one unpacked source package; remove it to fetch it again"
}

# ---- main ---------------------------------------------------------------------------------------

mkdir -p "$deps"
exec 9>"$deps/.lock"
if ! flock -n 9; then
  echo "web-deps: waiting for another run to finish" >&2
  flock 9
fi

script_hash=$(sha256sum "$script" | cut -c1-16)
emscripten=""
command -v emcc >/dev/null && emscripten=$(emscripten_version)

if prefix_up_to_date; then
  summary=""
  for p in "${libraries[@]}"; do summary+="${summary:+, }$p $(source_version "$p")"; done
  echo "web-deps: up to date ($summary)" >&2
  exit 0
fi

install_tools emcc:emscripten emcmake:emscripten emar:emscripten cmake:cmake make:make
emscripten=$(emscripten_version)
fetch_sources
for p in "${libraries[@]}"; do
  check_source "$p"
done
for p in "${libraries[@]}"; do
  build_library "$p"
done
assemble_prefix
echo "web-deps: done: $prefix" >&2

#!/usr/bin/env bash
# The Debian package as a user gets it: builds it with cpack from a release build, installs it
# with dpkg -i, runs the installed programs on the installed example, reads the installed
# manual pages with man, and removes the package again with dpkg -r. lintian must find no
# error and no warning (each tag overridden in package/lintian-overrides says why).
#
# It installs a package on this machine, so it needs root and is run by CI (.ci/run), not by
# ctest; a radeziz package installed before is replaced and then removed. Needs dpkg-dev and
# file (for the computed Depends), man-db and lintian.
#
#   tests/package/run_deb_test.sh [BUILD_DIR]      (default: build/package)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/package}
work=$(mktemp -d)
installed=no
checks=0

fail() {
  echo "package test: $*" >&2
  exit 1
}
pass() {
  checks=$((checks + 1))
  echo "ok: $*"
}
clean_up() {
  if [ "$installed" = yes ]; then dpkg -r radeziz >/dev/null || true; fi
  rm -rf "$work"
}
trap clean_up EXIT

[ "$(id -u)" = 0 ] || fail "needs root: it installs the package with dpkg -i"
command -v lintian >/dev/null || fail "needs lintian (apt-get install lintian)"

# A release build with only what the package holds; a warning of the compiler fails it.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DRADEZIZ_TESTS=OFF \
  -DRADEZIZ_WERROR=ON >/dev/null
cmake --build "$build_dir" -j4 >/dev/null
rm -f "$build_dir"/radeziz_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/radeziz_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single radeziz_*.deb"
deb=${debs[0]}
pass "built $(basename "$deb")"

programs=(radeziz)
for program in radeziz-preview radeziz-check radeziz-gen; do
  if [ -x "$build_dir/src/${program#radeziz-}/$program" ]; then programs+=("$program"); fi
done

# The package holds exactly the programs built, their pages, the README and the example.
expected=(
  ./usr/share/doc/radeziz/README.md
  ./usr/share/doc/radeziz/changelog.gz
  ./usr/share/doc/radeziz/copyright
  ./usr/share/doc/radeziz/docs/check-codes.md
  ./usr/share/doc/radeziz/docs/example-compare.png
  ./usr/share/doc/radeziz/docs/example-flat.png
  ./usr/share/doc/radeziz/docs/example-preview.png
  ./usr/share/doc/radeziz/docs/gen-perceptual-flat.png
  ./usr/share/doc/radeziz/docs/guide-fog-flat.png
  ./usr/share/doc/radeziz/docs/guide-fog-map.png
  ./usr/share/doc/radeziz/docs/performance.md
  ./usr/share/doc/radeziz/docs/reliability.md
  ./usr/share/doc/radeziz/docs/testing.md
  ./usr/share/doc/radeziz/examples/base.wad
  ./usr/share/doc/radeziz/examples/mix.hb
  ./usr/share/doc/radeziz/examples/night.wad
  ./usr/share/lintian/overrides/radeziz
)
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
want=$(printf '%s\n' "${expected[@]}" | sort)
have=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
[ "$want" = "$have" ] || fail "package contents differ:
$(diff <(echo "$want") <(echo "$have") || true)"
pass "contents: ${#expected[@]} files"

# Depends as dpkg-shlibdeps computed it: radeziz is static, radeziz-preview needs libpng.
depends=$(dpkg-deb --field "$deb" Depends)
if [[ " ${programs[*]} " == *" radeziz-preview "* ]]; then
  [[ "$depends" == *libpng16-16* ]] || fail "Depends lacks libpng16-16: '$depends'"
fi
pass "Depends: ${depends:-(none)}"

# What Debian's archive checks: no error, no warning; the overridden tags are listed.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian:
$(cat "$work/lintian")"
if grep -q '^[EW]:' "$work/lintian"; then fail "lintian: $(cat "$work/lintian")"; fi
overridden=$(lintian --show-overrides "$deb" 2>/dev/null | grep '^O:' || true)
pass "lintian: no error or warning${overridden:+; overridden with a reason:
$overridden}"

# The changelog's latest entry is this version; the licence is the project's own.
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/radeziz/changelog.gz | gzip -dc |
  head -1 | grep -q "^radeziz ($version) " || fail "changelog.gz does not begin with $version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/radeziz/copyright |
  grep -q '^License: Expat$' || fail "copyright names no Expat (MIT) licence"
[ "$(dpkg-deb --field "$deb" Section)" = graphics ] || fail "the section is not graphics"
pass "changelog $version, copyright MIT (Expat), section graphics"

dpkg -i "$deb" >/dev/null
installed=yes
for program in "${programs[@]}"; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
done
pass "installed with dpkg -i: ${programs[*]}"

# The installed radeziz on a copy of the installed example; the same bytes as the build's.
cp /usr/share/doc/radeziz/examples/* "$work"
mkdir "$work/built"
cp /usr/share/doc/radeziz/examples/* "$work/built"
status=0
(cd "$work" && radeziz mix.hb >transcript.txt) || status=$?
[ "$status" = 0 ] || fail "radeziz mix.hb ended with status $status"
size=$(stat -c %s "$work/RadEZIz.WAD")
[ "$size" = 8796 ] || fail "RadEZIz.WAD has $size bytes, not 8796"
(cd "$work/built" && "$build_dir/src/driver/radeziz" mix.hb >/dev/null)
cmp -s "$work/RadEZIz.WAD" "$work/built/RadEZIz.WAD" ||
  fail "the installed radeziz wrote other bytes than the build's"
grep -q 'Saving WAD file RADEZIZ.WAD' "$work/transcript.txt" || fail "no saving line"
pass "radeziz mix.hb: status 0, RadEZIz.WAD of 8796 bytes"

if [ -x /usr/bin/radeziz-preview ]; then
  status=0
  (cd "$work" && radeziz-preview RadEZIz.WAD --palette base.wad -o mix.png >/dev/null) ||
    status=$?
  [ "$status" = 0 ] || fail "radeziz-preview ended with status $status"
  [ "$(head -c 8 "$work/mix.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "mix.png is no PNG file"
  pass "radeziz-preview RadEZIz.WAD --palette base.wad: a PNG picture"
fi

if [ -x /usr/bin/radeziz-check ]; then
  status=0
  (cd "$work" && radeziz-check mix.hb >/dev/null) || status=$?
  [ "$status" = 0 ] || fail "radeziz-check mix.hb ended with status $status"
  pass "radeziz-check mix.hb: status 0"
fi

if [ -x /usr/bin/radeziz-gen ]; then
  status=0
  (cd "$work" && radeziz-gen base.wad --fade 203040 -o fog.wad >/dev/null) || status=$?
  [ "$status" = 0 ] || fail "radeziz-gen base.wad ended with status $status"
  size=$(stat -c %s "$work/fog.wad")
  [ "$size" = 8950 ] || fail "fog.wad has $size bytes, not 8950"
  pass "radeziz-gen base.wad --fade 203040: a PWAD of 8950 bytes (the map and its MAPMADE record)"
fi

# man finds each installed page by name and renders it, and man -l reads the file itself.
for program in "${programs[@]}"; do
  page=$(man -w "$program")
  [ "$page" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program found '$page'"
  for command in "man $program" "man -l $page"; do
    text=$(LC_ALL=C MANWIDTH=80 $command 2>"$work/man-errors") || fail "$command failed"
    [ ! -s "$work/man-errors" ] || fail "$command: $(cat "$work/man-errors")"
    [[ "$text" == *"NAME"*"$program "* ]] || fail "$command: no NAME section for $program"
  done
done
pass "man finds and renders ${programs[*]}"

dpkg -r radeziz >/dev/null
installed=no
for program in "${programs[@]}"; do
  [ ! -e "/usr/bin/$program" ] || fail "/usr/bin/$program is left after dpkg -r"
done
[ ! -e /usr/share/man/man1/radeziz.1.gz ] || fail "the manual page is left after dpkg -r"
pass "removed with dpkg -r"

echo "package test: all $checks checks passed"

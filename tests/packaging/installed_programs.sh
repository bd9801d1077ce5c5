#!/usr/bin/env bash
# Installs the build into a fresh prefix (install: cmake --install; deb: the two Debian packages
# from cpack, unpacked) and starts both programs from there: the client must find its assets
# under the prefix, not in the source tree. With "hardened", the installed programs must still
# carry the build's hardening.
set -uo pipefail
how="$1" build_dir="$2" man_pages="${3:-}" hardened="${4:-}"
dir="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }

case "$how" in
  install)
    prefix="$dir/prefix"
    cmake --install "$build_dir" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log"; fail "cmake --install failed"; }
    ;;
  deb)
    prefix="$dir/root/usr"
    cpack -G DEB -B "$dir/packages" --config "$build_dir/CPackConfig.cmake" >"$dir/cpack.log" 2>&1 ||
      { cat "$dir/cpack.log"; fail "cpack -G DEB failed"; }
    for package in roulette roulette-server; do
      deb="$(ls "$dir/packages/${package}"_*.deb 2>/dev/null)"
      [ -n "$deb" ] || { ls "$dir/packages"; fail "no package $package"; }
      [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb is not $package"
      dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "$package names no libraries it needs"
      dpkg-deb -x "$deb" "$dir/root"
    done
    # Each program in its own package only.
    dpkg-deb -c "$dir/packages"/roulette_*.deb | grep -q "bin/roulette-server" &&
      fail "the client package holds the server"
    dpkg-deb -c "$dir/packages"/roulette-server_*.deb | grep -q "share/roulette/" &&
      fail "the server package holds the client's assets"
    ;;
  *) fail "usage: $0 install|deb BUILD_DIR" ;;
esac
for file in bin/roulette bin/roulette-server share/roulette/layout/login.json \
  share/applications/roulette.desktop share/icons/hicolor/scalable/apps/roulette.svg; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
# Each package carries the licence, in Debian's machine-readable copyright format.
for package in roulette roulette-server; do
  copyright="$prefix/share/doc/$package/copyright"
  grep -q "^License: Expat" "$copyright" 2>/dev/null || fail "no licence in $copyright"
  grep -q "^Copyright: .*The Roulette authors" "$copyright" || fail "no holders in $copyright"
done
grep -q "^Exec=roulette$" "$prefix/share/applications/roulette.desktop" || fail "desktop file"
if [ "$hardened" = "hardened" ]; then
  "$(dirname "$0")/hardened_programs.sh" "$prefix/bin/roulette" "$prefix/bin/roulette-server" ||
    fail "the $how programs lost their hardening"
fi
if [ "$man_pages" = "man" ]; then
  for page in "roulette.1.gz --asset-dir" "roulette-server.1.gz --listen"; do
    set -- $page
    zcat "$prefix/share/man/man1/$1" 2>/dev/null | grep -qF -- "${2//-/\\-}" ||
      fail "no manual page $1 telling of $2"
  done
fi

"$prefix/bin/roulette" --help >"$dir/help" 2>&1 || { cat "$dir/help"; fail "roulette --help failed"; }
grep -q -- "--asset-dir" "$dir/help" || { cat "$dir/help"; fail "roulette --help lists no settings"; }

"$prefix/bin/roulette-server" --listen 127.0.0.1:0 --db "$dir/server.db" --argon2-cost minimum \
  >"$dir/ready" 2>"$dir/server.log" &
server=$!
for _ in $(seq 200); do grep -q ready "$dir/ready" && break; sleep 0.05; done
port="$(sed -n 's/.*ready on .*:\([0-9]*\)$/\1/p' "$dir/ready")"
[ -n "$port" ] || { cat "$dir/server.log"; fail "the installed server did not start"; }

client() {
  printf 'await screens.login 20000\ntree %s\nquit\n' "$dir/tree.json" |
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "$prefix/bin/roulette" --automation \
      --server "http://127.0.0.1:$port/" --data-dir "$dir/data" >"$dir/replies" 2>"$dir/client.log"
}
client
status=$?
[ "$status" -eq 0 ] || { cat "$dir/client.log" "$dir/replies"; fail "the installed client ended with $status"; }
[ "$(grep -c '^ok' "$dir/replies")" -eq 3 ] || { cat "$dir/replies"; fail "the client did not answer ok"; }
grep -q '"login_mc"' "$dir/tree.json" || fail "the installed client shows no login screen"

# The layouts it showed were the installed ones: broken there, the client stops for them.
printf '{"name": "login"}' >"$prefix/share/roulette/layout/login.json"
client
status=$?
[ "$status" -eq 1 ] && grep -q "cannot go on" "$dir/client.log" ||
  { cat "$dir/client.log"; fail "the installed client read its layouts elsewhere (status $status)"; }

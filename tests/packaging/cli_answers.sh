#!/usr/bin/env bash
# Both programs answer --version, refuse a usage error with status 2 and one line, and the server
# says why when its port is taken.
set -uo pipefail
client="$1" server="$2" version="$3"
dir="$(mktemp -d)"
first=""
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$dir"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

for program in "$client" "$server"; do
  name="$(basename "$program")"
  out="$("$program" --version 2>&1)"; status=$?
  [ "$status" -eq 0 ] && [ "$out" = "$name $version" ] ||
    fail "$name --version: status $status, '$out'"
  # The server also refuses to start without a store, with an unreadable password file, and with
  # a password file for an SQLite store.
  for args in "--no-such-flag" "--renderer nowhere" "--listen nowhere --db $dir/x.db" \
    "--listen 127.0.0.1:0" "--db postgresql://r@127.0.0.1:1/r --db-password-file $dir/none" \
    "--db $dir/x.db --db-password-file $dir/out"; do
    env -u ROULETTE_DB -u CREDENTIALS_DIRECTORY "$program" $args >"$dir/out" 2>"$dir/err"; status=$?
    # Each program refuses what it does not know; only the status and the one line matter.
    [ "$status" -eq 2 ] || fail "$name $args: status $status"
    [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q "^$name: " "$dir/err" ||
      fail "$name $args: expected one line on stderr, got: $(cat "$dir/err")"
  done
done

"$server" --listen 127.0.0.1:0 --db "$dir/a.db" --argon2-cost minimum >"$dir/ready" 2>/dev/null &
first=$!
for _ in $(seq 200); do grep -q ready "$dir/ready" && break; sleep 0.05; done
port="$(sed -n 's/.*ready on .*:\([0-9]*\)$/\1/p' "$dir/ready")"
[ -n "$port" ] || { echo "first server did not start"; exit 1; }
timeout 20 "$server" --listen "127.0.0.1:$port" --db "$dir/b.db" >/dev/null 2>"$dir/err"
status=$?
[ "$status" -eq 1 ] || fail "second server on a taken port: status $status"
grep -q "address in use" "$dir/err" && grep -q -- "--listen" "$dir/err" ||
  fail "second server on a taken port said: $(cat "$dir/err")"
exit "$failed"

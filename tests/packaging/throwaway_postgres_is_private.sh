#!/usr/bin/env bash
# scripts/throwaway-postgres: its socket (trust, superuser) is for the user who started it and
# root only, and its TCP port asks for the password that the URI's password file holds.
set -uo pipefail
source_dir="$1"
script="$source_dir/scripts/throwaway-postgres"
reason="$("$script" check)" || { echo "skipped: $reason"; exit 77; }
dir="$(mktemp -d)"
on_socket="" on_port=""
trap '[ -n "$on_socket" ] && "$script" stop "$on_socket"; [ -n "$on_port" ] && "$script" stop "$on_port"; rm -rf "$dir"' EXIT
failed=0
fail() { echo "$*"; failed=1; }
query() { psql "$@" -X -w -Atc "SELECT current_user" 2>&1; }

on_socket="$("$script" start)" || { echo "no throwaway PostgreSQL: $on_socket"; exit 1; }
socket_dir="$(sed -n 's/.*host=\([^&]*\).*/\1/p' <<<"$on_socket")"
socket_port="$(sed -n 's/.*port=\([0-9]*\).*/\1/p' <<<"$on_socket")"
[ "$(query "$on_socket")" = roulette ] || fail "its own user cannot connect: $(query "$on_socket")"
for path in "$socket_dir" "$socket_dir/.s.PGSQL.$socket_port"; do
  mode="$(stat -c %a "$path")"
  [ "$mode" = 700 ] || fail "$path has mode $mode"
done
if [ "$(id -u)" -eq 0 ]; then
  other="$(setpriv --reuid=daemon --regid=daemon --clear-groups -- psql "$on_socket" -X -w \
    -Atc "SELECT current_user" 2>&1)" && fail "another user connected to the socket: $other"
  grep -q "Permission denied" <<<"$other" || fail "another user was refused otherwise: $other"
else
  echo "not root: another user's refusal is not tried"
fi

# Below the ephemeral range, and tried again should another test take the port first.
port="" on_port=""
for candidate in $(shuf -i 20000-32000 -n 20); do
  [ -n "$(ss -Htln "sport = :$candidate")" ] && continue
  port=$candidate
  on_port="$("$script" start --port "$port" --uri-file "$dir/uri" 2>"$dir/start.log")" && break
  on_port=""
done
[ -n "$on_port" ] || { echo "no throwaway PostgreSQL on a port: $(cat "$dir/start.log")"; exit 1; }
[ "$(stat -c %a "$dir/uri")" = 600 ] || fail "the URI file has mode $(stat -c %a "$dir/uri")"
[ "$(query "$on_port")" = roulette ] || fail "the URI does not connect: $(query "$on_port")"
bare="postgresql://roulette@127.0.0.1:$port/postgres"
refusal="$(PGPASSFILE="$dir/no-pgpass" query "$bare")" && fail "the port took no password: $refusal"
grep -q "password" <<<"$refusal" || fail "the port refused otherwise: $refusal"
"$script" stop "$on_port" || fail "stop by the URI of a port failed"
[ -d "$(dirname "${on_port#*passfile=}")" ] && fail "stop left the folder"
on_port=""
exit "$failed"

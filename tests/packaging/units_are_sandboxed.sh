#!/usr/bin/env bash
# The shipped systemd units pass systemd-analyze verify and score at most 2.0 in its offline
# security review, and the server starts and serves under what they impose. Without systemd as
# PID 1 the sandbox is built by hand: a mount namespace with every mount read-only but the state
# folder, a private /tmp, the unit's user change, no capabilities, no new privileges, umask 0077
# and the unit's open-file limit; its system calls are traced and held against the unit's
# filter, address families and MemoryDenyWriteExecute, which systemd alone can enforce.
set -uo pipefail
source_dir="$1" server="$2" build_dir="$3"
failed=0
fail() { echo "$*"; failed=$((failed + 1)); }
dir="$(mktemp -d -p "$build_dir" units.XXXXXX)"
# The unit's user (nobody here) reaches its state folder and the throwaway PostgreSQL's.
chmod 0711 "$dir"
pid="" postgres=""
cleanup() {
  [ -n "$pid" ] && kill "$(pgrep -P "$pid")" "$pid" 2>/dev/null
  [ -n "$postgres" ] && "$source_dir/scripts/throwaway-postgres" stop "$postgres"
  rm -rf "$dir"
}
trap cleanup EXIT

for unit in roulette-server.service roulette-server@.service; do
  sed "s#/usr/bin/roulette-server#$server#" "$source_dir/deploy/$unit" >"$dir/$unit"
done
(cd "$dir" && systemd-analyze verify roulette-server.service roulette-server@.service \
  roulette-server@8765.service) >"$dir/verify.log" 2>&1 || fail "verify: $(cat "$dir/verify.log")"
for unit in roulette-server.service roulette-server@.service; do
  systemd-analyze security --offline=yes --threshold=20 "$dir/$unit" >"$dir/security.log" 2>&1 ||
    fail "$unit: $(grep -E "✗|Overall" "$dir/security.log")"
  grep "Overall exposure" "$dir/security.log"
done

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the server is not started in the units' sandbox"
  exit $((failed > 0))
fi

# The calls that SystemCallFilter= lets through: the unit's groups, nested ones expanded.
members() {
  local name
  for name in $(systemd-analyze syscall-filter "$1" </dev/null |
    sed -n 's/^ \+\([@a-z_0-9-]\+\)$/\1/p'); do
    if [[ $name == @* ]]; then members "$name"; else echo "$name"; fi
  done
}
allowed="$(comm -23 <(members @system-service | sort -u) \
  <( (members @privileged; members @resources) | sort -u))"
limit="$(sed -n 's/^LimitNOFILE=//p' "$dir/roulette-server@.service")"
# Soft and hard limit alike, as systemd sets them; no higher than this machine lets root go.
if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt "$limit" ]; then
  echo "open files: $(ulimit -Hn), the hard limit here, for the unit's $limit"
  limit="$(ulimit -Hn)"
fi
umask_value="$(sed -n 's/^UMask=//p' "$dir/roulette-server@.service")"

# Arguments: the store. Sets pid, and port once the server is ready.
start_sandboxed() {
  local state="$dir/state" store="$1"
  mkdir -p "$state" "$dir/record" && chown nobody:nogroup "$state" "$dir/record"
  chmod 0700 "$state"
  rm -f "$dir/ready" "$dir/record/trace"
  # The trace is written to a folder of the test's own, writable beside the state folder.
  # The test's own files under /tmp (a checkout there) stay in sight under the private /tmp.
  local keep="" path
  for path in "$dir" "$(dirname "$server")"; do
    [[ $path == /tmp/* ]] && keep+=" $path"
  done
  mkdir -p /mnt
  unshare --mount --propagation private -- bash -c '
    set -e
    state=$1 record=$2 keep=$3; shift 3
    for mount in $(awk "{print \$2}" /proc/self/mounts | sort -u); do
      case $mount in /proc*|/sys*|/dev*) continue ;; esac
      mount -o remount,bind,ro "$mount" 2>/dev/null || true
    done
    mount --bind /tmp /mnt
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    for path in $keep; do
      mkdir -p "$path" && mount --bind "/mnt${path#/tmp}" "$path"
    done
    umount -l /mnt
    for writable in "$state" "$record"; do
      mount --bind "$writable" "$writable" && mount -o remount,bind,rw "$writable"
    done
    exec "$@"' sandbox "$state" "$dir/record" "$keep" \
    prlimit --nofile="$limit:$limit" -- \
    setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs \
    --bounding-set=-all --inh-caps=-all --ambient-caps=-all -- \
    bash -c 'umask '"$umask_value"'; exec "$@"' umask \
    strace -f -qq -e signal=none -o "$dir/record/trace" -- \
    "$server" --listen 127.0.0.1:0 --db "$store" --trusted-proxy 127.0.0.1 --argon2-cost minimum \
    >"$dir/ready" 2>"$dir/server.log" &
  pid=$!
  for _ in $(seq 400); do grep -q ready "$dir/ready" 2>/dev/null && break; sleep 0.05; done
  port="$(sed -n 's/.*ready on .*:\([0-9]*\)$/\1/p' "$dir/ready")"
}

serve_and_check() {
  local name="$1" store="$2" port="" before=$failed
  start_sandboxed "$store"
  if [ -z "$port" ]; then
    fail "$name: the server did not start in the sandbox: $(cat "$dir/server.log")"
    return
  fi
  local base="http://127.0.0.1:$port/roulette"
  curl -sf --max-time 30 -d "username=sandboxed&password=Secret1&mobile=9876543210" "$base/registration.php" \
    >"$dir/reply" && grep -q '"OK"' "$dir/reply" || fail "$name: no sign-up: $(cat "$dir/reply")"
  curl -sf --max-time 30 -d "username=sandboxed&password=Secret1" "$base/login.php" >"$dir/reply" &&
    grep -q "Login successful" "$dir/reply" || fail "$name: no login: $(cat "$dir/reply")"
  # The server is strace's child; strace ends once it has.
  kill -TERM "$(pgrep -P "$pid")"
  wait "$pid"
  pid=""
  local calls
  calls="$(sed -n 's/^[0-9]\+ \+\([a-z_0-9]\+\)(.*/\1/p' "$dir/record/trace" | sort -u)"
  local outside
  outside="$(comm -23 <(echo "$calls") <(echo "$allowed") | tr '\n' ' ')"
  [ -z "$outside" ] || fail "$name: calls outside the filter: $outside"
  grep -E '^[0-9]+ +socket\(' "$dir/record/trace" | grep -vE 'socket\(AF_(INET|INET6|UNIX),' |
    sed 's/^/    /' | grep . && fail "$name: sockets of other families"
  grep -E '^[0-9]+ +(mmap|mprotect|pkey_mprotect)\(.*PROT_WRITE\|PROT_EXEC' "$dir/record/trace" |
    grep . && fail "$name: memory both writable and executable"
  [ "$failed" = "$before" ] &&
    echo "$name: served in the sandbox, $(echo "$calls" | wc -l) distinct calls, all in the filter"
}

serve_and_check "SQLite in the state folder" "$dir/state/server.db"
mode="$(stat -c %a "$dir/state/server.db" 2>/dev/null)"
[ "$mode" = 600 ] || fail "the database was made with mode $mode"

if reason="$("$source_dir/scripts/throwaway-postgres" check)"; then
  # The unit's user and the throwaway's are one here (nobody): its private socket lets it in.
  postgres="$("$source_dir/scripts/throwaway-postgres" start --dir "$dir/postgres")" ||
    { fail "no throwaway PostgreSQL: $postgres"; postgres=""; }
  [ -n "$postgres" ] && serve_and_check "PostgreSQL on its socket" "$postgres"
else
  echo "PostgreSQL not tried: $reason"
fi
exit $((failed > 0))

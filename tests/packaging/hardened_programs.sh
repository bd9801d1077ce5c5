#!/usr/bin/env bash
# Checks that each program is built with the distribution's hardening, as readelf shows it: a
# position-independent executable, its relocations read-only after start (RELRO with BIND_NOW),
# the stack protector and fortified libc calls.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM..."; exit 2; }
failed=0
fail() {
  echo "$1: $2"
  failed=1
}
for program in "$@"; do
  [ -f "$program" ] || { fail "$program" "no such program"; continue; }
  readelf -hW "$program" | grep -Eq "Type: +DYN" || fail "$program" "not a PIE (ELF type is not DYN)"
  readelf -lW "$program" | grep -q "GNU_RELRO" || fail "$program" "no GNU_RELRO segment"
  readelf -dW "$program" | grep -Eq "\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW" ||
    fail "$program" "not linked with -z now (no BIND_NOW)"
  symbols="$(readelf --dyn-syms -W "$program")"
  grep -q " __stack_chk_fail" <<<"$symbols" || fail "$program" "no stack protector (__stack_chk_fail)"
  grep -Eq " __[a-z0-9_]+_chk(@|$)" <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
    fail "$program" "no fortified libc call (__*_chk)"
done
exit $failed

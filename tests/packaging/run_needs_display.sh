#!/usr/bin/env bash
# scripts/run without a display refuses at once with one line, before setting up or building.
set -uo pipefail
source_dir="$1"
err="$(mktemp)"
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$source_dir/scripts/run" \
  </dev/null >/dev/null 2>"$err"
status=$?
if [ "$status" -ne 1 ]; then
  echo "scripts/run ended with $status, expected 1"; cat "$err"; exit 1
fi
if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "needs a display" "$err"; then
  echo "expected one line saying a display is needed, got:"; cat "$err"; exit 1
fi

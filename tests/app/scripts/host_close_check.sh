#!/usr/bin/env bash
# Starts the program on a virtual X display with the arguments alpha and
# "beta gamma", closes its window as a user would, and expects exit code 0.
# Usage: host_close_check.sh PROGRAM CLOSER
set -euo pipefail
program="$1"
closer="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" "$home/data" "$home/config" "$home/sorvik"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
unset QT_QPA_PLATFORM

status=0
# The display's authority file in our own folder: xvfb-run then makes no
# temporary folder of its own, whose removal failed now and then (exit 5).
xvfb-run -a -f "$home/xauthority" bash -c '
  "$1" alpha "beta gamma" --data-dir "$3" &
  pid=$!
  if ! "$2" "Sorvik ERP" 120; then
    echo "no window titled Sorvik ERP appeared" >&2
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    exit 3
  fi
  wait "$pid"
' _ "$program" "$closer" "$home/sorvik" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the program ended with exit code $status after its window was closed" >&2
  exit 1
fi
echo "closed normally: exit code 0"

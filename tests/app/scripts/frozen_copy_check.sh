#!/usr/bin/env bash
# Starts the program, stops it (SIGSTOP) once it answers other starts, and
# starts it again on the same data folder. The stopped copy's socket still
# takes the call, but nothing answers: the second start must show a window
# saying the first is not responding, and end with exit code 1 once that
# window is closed, not end at once as if it had been answered.
# Usage: frozen_copy_check.sh PROGRAM CLOSER
set -uo pipefail
program="$1"
closer="$2"
home="$(mktemp -d)"
data="$home/sorvik"
mkdir -p "$home/runtime" "$home/data" "$home/config"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"

first=""
finish() {
  if [[ -n "$first" ]]; then
    kill -CONT "$first" 2>/dev/null
    kill "$first" 2>/dev/null
    wait "$first" 2>/dev/null
  fi
  rm -rf "$home"
}
trap finish EXIT

# The first copy without a display, so the only window on the virtual one
# is the second start's.
QT_QPA_PLATFORM=offscreen "$program" --data-dir "$data" &
first=$!
for _ in $(seq 600); do
  [[ -e "$data/sorvik.db" && -e "$data/sorvik.lock" ]] && break
  sleep 0.1
done
# It answers a second start (which then ends with 0) once it listens.
answered=0
for _ in $(seq 60); do
  if QT_QPA_PLATFORM=offscreen timeout 60 "$program" --data-dir "$data"; then
    answered=1
    break
  fi
  sleep 0.5
done
if [[ $answered -ne 1 ]]; then
  echo "the first copy never answered a second start" >&2
  exit 1
fi

kill -STOP "$first"
status=0
# The display's authority file in our own folder: xvfb-run then makes no
# temporary folder of its own, whose removal failed now and then (exit 5).
env -u QT_QPA_PLATFORM xvfb-run -a -f "$home/xauthority" bash -c '
  "$1" --data-dir "$3" &
  pid=$!
  if ! "$2" "Sorvik ERP" 60; then
    kill "$pid" 2>/dev/null || true
    wait "$pid"
    echo "no window appeared; the second start ended with exit code $?" >&2
    exit 3
  fi
  wait "$pid"
' _ "$program" "$closer" "$data" || status=$?
if [[ $status -ne 1 ]]; then
  echo "second start beside a stopped copy: exit code $status, expected 1 after its window" >&2
  exit 1
fi
echo "second start beside a stopped copy: not-responding window, exit code 1"

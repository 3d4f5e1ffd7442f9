#!/usr/bin/env bash
# Starts the program on a full disk, on a read-only folder and on a folder
# that cannot be made (a tiny tmpfs of its own): each time an error window
# must appear, and closing it must end the program with exit code 1.
# Usage: data_folder_error_check.sh PROGRAM CLOSER. Exit 77 without the right to mount.
set -uo pipefail
program="$1"
closer="$2"
home="$(mktemp -d)"
disk="$home/disk"
mkdir -p "$home/runtime" "$home/data" "$home/config" "$disk"
chmod 700 "$home/runtime"
if ! mount -t tmpfs -o size=256k tmpfs "$disk" 2>/dev/null; then
  rm -rf "$home"
  echo "no right to mount a tmpfs here"
  exit 77
fi
trap 'umount -l "$disk"; rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
unset QT_QPA_PLATFORM

# Exit code of the program once its window titled "Sorvik ERP" is closed;
# 3 when no window appeared.
run_closed() {
  # The display's authority file in our own folder: xvfb-run then makes no
  # temporary folder of its own, whose removal failed now and then (exit 5).
  xvfb-run -a -f "$home/xauthority" bash -c '
    "$1" --data-dir "$3" &
    pid=$!
    if ! "$2" "Sorvik ERP" 120; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" || true
      exit 3
    fi
    wait "$pid"
  ' _ "$program" "$closer" "$1"
}

failed=0
expect_1() {
  local name="$1" folder="$2" status=0
  run_closed "$folder" || status=$?
  if [[ $status -ne 1 ]]; then
    echo "$name: exit code $status, expected 1 after the error window" >&2
    failed=1
  else
    echo "$name: error window, exit code 1"
  fi
}

mkdir "$disk/full" "$disk/read-only"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
expect_1 "full disk" "$disk/full"
mount -o remount,ro "$disk"
expect_1 "read-only folder" "$disk/read-only"
expect_1 "folder that cannot be made" "$disk/missing/data"
exit $failed

#!/usr/bin/env bash
# Takes the pictures in docs/screens from a real window at 1366x768 on a
# virtual display (xvfb-run, then ImageMagick's import of the whole display).
# Needs the build's screen_shots program and the imagemagick package.
#   scripts/screen-pictures.sh [build folder] [scene ...]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true
program="$build/tests/app/pictures/screen_shots"
[[ -x "$program" ]] || { echo "Build the screen_shots target first: $program" >&2; exit 1; }
[[ -x /usr/bin/import ]] || { echo "Install imagemagick for /usr/bin/import." >&2; exit 1; }

# The program keeps its data and preferences in a folder of its own.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='*.debug=false'
# The display's authority file in our own folder: xvfb-run then makes no
# temporary folder of its own, whose removal failed now and then (exit 5).
xvfb-run -a -f "$home/xauthority" -s "-screen 0 1366x768x24" "$program" "$root/docs/screens" "$@"

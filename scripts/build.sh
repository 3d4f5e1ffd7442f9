#!/usr/bin/env bash
# Installs what is missing, then configures and builds with Ninja into build/:
# everything, or the targets named (scripts/build.sh sorvik-erp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
# Unity builds: the files compiled 25 to a unit, so Qt's headers, our own and
# the templates both instantiate are read and compiled once per unit, not once
# per file (the library took 46% less processor time than at ten to a unit,
# and little less again at 50).
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=25 >/dev/null
targets=()
[[ $# -eq 0 ]] || targets=(--target "$@")
cmake --build "$root/build" --parallel "$(nproc)" "${targets[@]}"
bash "$root/scripts/register-desktop-entry.sh" || echo "Could not register the desktop entry (links will not open the program)." >&2

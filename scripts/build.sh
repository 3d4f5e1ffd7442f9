#!/usr/bin/env bash
# Installs what is missing, then configures and builds with Ninja into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Automoc can miss a Q_OBJECT header that a re-globbed source list just added;
# dropping its stamp makes it look again (it only re-runs moc where needed).
rm -f "$root"/build/src/sorvik_core_autogen/timestamp
cmake --build "$root/build" --parallel "$(nproc)"
bash "$root/scripts/register-desktop-entry.sh" || echo "Could not register the desktop entry (links will not open the program)." >&2

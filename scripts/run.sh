#!/usr/bin/env bash
# Builds and starts Sorvik ERP on the embedded backend. Extra arguments go to
# the program (for example --data-dir PATH).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/src/sorvik-erp" "$@"

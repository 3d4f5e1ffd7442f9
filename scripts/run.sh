#!/usr/bin/env bash
# Builds and starts Sorvik ERP. Extra arguments go to
# the program (for example --data-dir PATH, or --server URL for a shop's server).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" sorvik-erp
exec "$root/build/src/sorvik-erp" "$@"

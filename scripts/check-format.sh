#!/usr/bin/env bash
# Every C++ file keeps the layout .clang-format gives, so a diff shows only
# what changed. Fix a finding with: clang-format-14 -i <file>
# Shell scripts are never C++: the folders that hold them carry a
# .clang-format that turns formatting off, so the formatter run on them
# changes nothing (tests/scripts/test_check_scripts.sh holds every script to it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -E '^(src|tests|bench|fuzz)/')
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>/tmp/check-format.$$; then
  grep -E '^[^ ].*(error|warning):' /tmp/check-format.$$ | cut -d: -f1 | sort -u | sed 's/^/check-format: not formatted: /' >&2
  rm -f /tmp/check-format.$$
  exit 1
fi
rm -f /tmp/check-format.$$
echo "check-format: ${#files[@]} files formatted"

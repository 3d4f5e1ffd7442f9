#!/usr/bin/env bash
# The theme check passes on this tree and names the file and line of a
# colour literal or a style sheet planted in a copy of it.
set -euo pipefail
root="$1"
check="$root/scripts/check-theme.sh"
"$check" "$root"

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$copy/src"
target="$copy/src/core/planted_colour.cpp"

expect_failure() {
  local what="$1" line="$2"
  printf '// planted\n%s\n' "$line" > "$target"
  if output="$("$check" "$copy" 2>&1)"; then
    echo "FAIL: a planted $what passed the check" >&2
    exit 1
  fi
  if [[ "$output" != *"src/core/planted_colour.cpp:2:"* ]]; then
    echo "FAIL: the planted $what was not named by file and line: $output" >&2
    exit 1
  fi
}

expect_failure "six-digit colour" 'const auto c = QColor(QStringLiteral("#1a2B3c"));'
expect_failure "three-digit colour" 'const char *css = "color: #abc;";'
expect_failure "hex QColor" 'const QColor c(0x12, 0x34, 0x56);'
expect_failure "style sheet" 'label->setStyleSheet(QString());'

# Preprocessor words are not colours.
printf '#define PLANTED 1\n#ifdef PLANTED\n#endif\n' > "$target"
"$check" "$copy" >/dev/null
echo "check-theme self-test passed"

#!/usr/bin/env bash
# Fails on a string literal under src/features whose whole text is the name
# of a table or a column of the schema: features name them through the
# constants beside the schema (src/backend/schema/*_columns.h) or through
# typed records, so a renamed column fails to build, not on one screen.
# Files still being moved over are listed in ALLOWED below; the list only
# shrinks.
# Usage: check-column-literals.sh [repo root]   (default: this repo)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
exec python3 - "$root" <<'PY'
import os, re, sys

root = os.path.abspath(sys.argv[1])
schema = os.path.join(root, "src", "backend", "schema")
features = os.path.join(root, "src", "features")

# Folders and files whose literals are still being replaced.
ALLOWED = (
    # The AI service's reply: its keys are the reply's format, not columns.
    "src/features/purchases/import/ai_reply_rows.cpp",
)

literal = re.compile(r'"((?:\\.|[^"\\\n])*)"')
comment = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)

# The names the schema declares: every quoted name in its folder's headers
# and declarations, and the tables and columns its steps add.
names = set()
sources = [os.path.join(schema, f) for f in os.listdir(schema) if f.endswith((".h", ".cpp"))]
sources.append(os.path.join(root, "src", "backend", "schema_steps.cpp"))
declared = re.compile(r'QStringLiteral\("([a-z][a-z0-9_]*)"\)|\b(?:table|text|number|integer|boolean|timestamp|json|date|keeps|parentColumn|settingsTable)\("([a-z][a-z0-9_]*)"')
for path in sources:
    with open(path, encoding="utf-8") as f:
        text = comment.sub("", f.read())
    for match in declared.finditer(text):
        names.add(match.group(1) or match.group(2))
# Names too plain to be only a column: they are read as words elsewhere.
names -= {"id"}

faults = []
for folder, _, files in os.walk(features):
    for name in sorted(files):
        if not name.endswith((".cpp", ".h")):
            continue
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, root)
        if rel.startswith(ALLOWED):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code = comment.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
        for number, line in enumerate(code.split("\n"), 1):
            if line.lstrip().startswith("#"):
                continue
            for match in literal.finditer(line):
                if match.group(1) in names:
                    faults.append(f"{rel}:{number}: \"{match.group(1)}\" names a table or column; use its constant")

for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} table or column name literal(s) under src/features", file=sys.stderr)
    sys.exit(1)
PY

#!/usr/bin/env bash
# Fails on a string literal that spells the name of a table or a column of
# the schema: code names them through the constants beside the schema
# (src/backend/schema/*_columns.h, the one home of every name) or through
# typed records, so a renamed column fails to build, not on one screen.
# A literal is a fault when its whole text is such a name, or when it is a
# select list that holds one ("id, party_name", "parties(party_name)",
# "total:amount.sum()"): those are built from the constants with
# backend/select_list.h.
# Checked: every file above the backend (src/core, src/shared, src/app and
# src/features). A Qt property's name (`setProperty("role", ...)`) is no
# column; files whose texts are another format's names are listed in
# ALLOWED below, each with the format it spells.
# Usage: check-column-literals.sh [repo root]   (default: this repo)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
exec python3 - "$root" <<'PY'
import os, re, sys

root = os.path.abspath(sys.argv[1])
schema = os.path.join(root, "src", "backend", "schema")

# Files whose literals are the names of another format, not columns.
ALLOWED = (
    # The AI service's reply: its keys are the reply's format, not columns.
    "src/features/purchases/import/ai_reply_rows.cpp",
    # The AI service's request ("role": "user"): the request's format.
    "src/shared/platform/ai_service_client_desktop.cpp",
    # The command line's options and value names ("--server <address>").
    "src/app/command_line_answer.cpp",
    # Rights named like the tables they guard ("parties", "expenses").
    "src/core/permission_names.h",
    # The update feed's keys are the feed's format.
    "src/core/update_check/update_feed.cpp",
)

literal = re.compile(r'"((?:\\.|[^"\\\n])*)"')
# The code before a literal that names a Qt property: property("role"),
# setProperty("role", ...), maybe inside QStringLiteral( or QByteArrayLiteral(.
property_name = re.compile(r'\b(?:setP|p)roperty\(\s*(?:Q(?:String|ByteArray)Literal\(\s*)?$')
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

# One item of a select list: a column or "*" (or a %1 placeholder), maybe
# with an alias ("total:"), a day cast ("::date") and an aggregate
# (".sum()"); or "count()"; or a related table's row ("parties(...)",
# "parties!inner(...)"), whose inside is a select list again.
name = r'(?:[a-z_][a-z0-9_]*|\*|%\d)'
item = re.compile(r'(?:[a-z_][a-z0-9_]*:)?(?:(' + name + r')(?:::date)?(?:\.[a-z]+\(\))?|count\(\))')
embed = re.compile(r'([a-z_][a-z0-9_]*|%\d)(?:![a-z_]+)?\((.*)\)', re.S)


def split_items(text):
    """The items of a list, split at the commas outside parentheses."""
    items, depth, start = [], 0, 0
    for at, char in enumerate(text):
        if char == "(":
            depth += 1
        elif char == ")":
            depth -= 1
            if depth < 0:
                return None
        elif char == "," and depth == 0:
            items.append(text[start:at])
            start = at + 1
    if depth != 0:
        return None
    items.append(text[start:])
    return items


def select_names(text):
    """The column and table names a select list holds; None when the text
    is not a select list (a message, a label, a single word)."""
    items = split_items(text)
    if items is None:
        return None
    found = []
    for part in items:
        part = part.strip()
        if not part:
            continue  # a list split over several literals
        nested = embed.fullmatch(part)
        if nested:
            inner = select_names(nested.group(2))
            if inner is None:
                return None
            found.append(nested.group(1))
            found += inner
            continue
        plain = item.fullmatch(part)
        if not plain:
            return None
        if plain.group(1):
            found.append(plain.group(1))
    return found


def names_in(text):
    if text in names:
        return [text]
    if not re.search(r'[,(:.]', text):
        return []
    found = select_names(text)
    return [n for n in (found or []) if n in names]


def checked_files():
    for top in ("core", "shared", "app", "features"):
        for folder, _, files in os.walk(os.path.join(root, "src", top)):
            for file in sorted(files):
                if file.endswith((".cpp", ".h")):
                    yield os.path.join(folder, file)


faults = []
for path in checked_files():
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
            if property_name.search(line[:match.start()]):
                continue
            found = names_in(match.group(1))
            if found:
                listed = ", ".join(dict.fromkeys(found))
                faults.append(f"{rel}:{number}: \"{match.group(1)}\" names {listed}; use the constants")

for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} literal(s) naming a table or column", file=sys.stderr)
    sys.exit(1)
PY

#!/usr/bin/env bash
# Fails on a statement under src/features that writes a backend table
# itself: a query from `from(...)`, or one held in a variable
# (`backend::Query q = ...`, `auto q = tx.from(t);`), that inserts,
# updates, upserts or deletes; and on one that opens a transaction. Writes
# belong to their owners in src/core, which keep each one a transaction
# and its rules in one place.
# Usage: check-feature-writes.sh [source root]   (default: <repo>/src)
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
exec python3 - "$src" <<'PY'
import os, re, sys

src = os.path.abspath(sys.argv[1])
features = os.path.join(src, "features")

comment = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
literal = re.compile(r'"(?:\\.|[^"\\])*"')
write = re.compile(r'(?:\.|->)\s*(?:(?:insert|update|upsert)\s*\(|remove\s*\(\s*\))')
# A statement that reaches the backend: a query from from(...), or one held
# in a variable: declared as a Query, or made from from(...) and kept
# before it runs (`auto q = tx.from(t);`), whatever its declared type.
reaches = re.compile(r'\bfrom\s*\(|\b(?:backend::)?Query\b')
declared = re.compile(r'\b(?:backend::)?Query\s*[&*]?\s*(\w+)')
# `name = ...from(...)...` or `name{...from(...)...}`, not a comparison.
assigned = re.compile(r'\b(\w+)\s*(?:=(?!=)|\{)(?=[^;]*\bfrom\s*\()')
# What runs a query, so its result (rows, a task) is held rather than it.
runs = re.compile(r'\bco_await\b|\.\s*(?:execute|single|maybeSingle|count)\s*\(')
# Opening a transaction is the owner's too: a feature that holds one writes
# through it.
transaction = re.compile(r'\bbackend::Transaction\b|\bbackend\s*\(\s*\)\s*\.\s*begin\s*\(')


def held_queries(code):
    names = set(declared.findall(code))
    for statement in code.split(";"):
        if "from" in statement and not runs.search(statement):
            names.update(assigned.findall(statement))
    return names


faults = []
for folder, _, files in os.walk(features):
    for name in sorted(files):
        if not name.endswith((".cpp", ".h")):
            continue
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, src)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        # Keep line numbers: blank out comments and string contents.
        code = comment.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
        code = literal.sub(lambda m: '"' + ' ' * (len(m.group(0)) - 2) + '"', code)
        queries = held_queries(code)
        start = 0
        for statement in code.split(";"):
            named = any(re.search(r'\b' + re.escape(q) + r'\s*(?:\.|->)', statement) for q in queries)
            if write.search(statement) and (reaches.search(statement) or named):
                line = code.count("\n", 0, start + write.search(statement).start()) + 1
                faults.append(f"src/{rel}:{line}: writes a backend table; call its owner in src/core")
            start += len(statement) + 1
        for match in transaction.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            faults.append(f"src/{rel}:{line}: opens a backend transaction; call its owner in src/core")

for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} backend write(s) or transaction(s) in features", file=sys.stderr)
    sys.exit(1)
PY

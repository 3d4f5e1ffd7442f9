#!/usr/bin/env bash
# Fails on an #include "..." under src/ that runs up a layer or across
# features. Layers, lowest first: backend, core, shared, features, app.
#   app         -> anything
#   features/X  -> features/X, shared, core, backend
#   shared      -> shared, core, backend
#   core        -> core, backend
#   backend     -> backend
# Inside a feature, each folder includes itself and the folders that
# SUBFOLDERS below lists for it, nothing else of its feature:
#   sales/invoice, sales/list, sales/returns -> sales/common
#   sales/common                             -> (itself only)
#   purchases/import                         -> purchases (its top files:
#                                               the bill editor it opens)
#   purchases/list, purchases/detail, purchases/returns -> purchases/common
# A feature's top folder (its route registration) may include all of it.
# Core reads no session globals: they live with the screens that set them
# (shared/desktop/session), a layer above, and a core owner is handed a
# Session (core/session.h) by its caller.
# The kept totals' tables and columns (backend/schema/totals_columns.h) are
# named in core alone: above it, a report or list asks core/kept_totals for
# typed sums and spells none of them.
# Usage: check-include-directions.sh [source root]   (default: <repo>/src)
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
exec python3 - "$src" <<'PY'
import os, re, sys

src = os.path.abspath(sys.argv[1])
rank = {"backend": 0, "core": 1, "shared": 2, "features": 3, "app": 4}
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# The folders of a feature that another folder of the same feature may
# include; a folder always includes itself. A feature not named here keeps
# its files in one folder. "" names the feature's top folder.
SUBFOLDERS = {
    "sales": {
        "common": set(),
        "invoice": {"common"},
        "list": {"common"},
        "returns": {"common"},
    },
    "purchases": {
        "import": {""},
        "common": set(),
        "list": {"common"},
        "detail": {"common"},
        "returns": {"common"},
    },
}

# Headers that only backend and core include.
CORE_ONLY = {"backend/schema/totals_columns.h"}

def layer(rel):
    """('features', 'sales') for features/sales/..., ('core', None) for core/..."""
    parts = rel.split("/")
    if parts[0] == "features" and len(parts) > 2:
        return parts[0], parts[1]
    return parts[0], None

def subfolder(rel):
    """'invoice' for features/sales/invoice/..., None for a feature's own files."""
    parts = rel.split("/")
    return parts[2] if parts[0] == "features" and len(parts) > 3 else None

# Every file under src/, relative to it, read once: the check looks names up
# here instead of asking the file system for each include.
sources = {}
for folder, _, files in os.walk(src):
    for name in files:
        path = os.path.join(folder, name)
        sources[os.path.relpath(path, src)] = path

def resolve(including_rel_dir, target):
    # Quoted includes look beside the file first, then in src/.
    beside = os.path.normpath(os.path.join(including_rel_dir, target))
    if beside in sources:
        return beside
    if os.path.normpath(target) in sources:
        return os.path.normpath(target)
    return None

def allowed(source, target):
    (s_layer, s_feature), (t_layer, t_feature) = layer(source), layer(target)
    if s_layer not in rank or t_layer not in rank:
        return True  # outside the layers (generated or third-party files)
    if target in CORE_ONLY and rank[s_layer] > rank["core"]:
        return False
    if s_layer == "features" and t_layer == "features":
        if s_feature != t_feature:
            return False
        s_sub, t_sub = subfolder(source), subfolder(target)
        if s_sub is None:
            return True  # the feature's own top files (its routes) sit above its folders
        return s_sub == t_sub or (t_sub or "") in SUBFOLDERS.get(s_feature, {}).get(s_sub, set())
    return rank[t_layer] <= rank[s_layer]

faults = []
for source, path in sorted(sources.items()):
    if not source.endswith((".h", ".hpp", ".cpp", ".cc")):
        continue
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = include.match(line)
            if not match:
                continue
            target = resolve(os.path.dirname(source), match.group(1))
            if target and not allowed(source, target):
                faults.append(f"src/{source}:{number}: includes {target}")

for fault in sorted(faults):
    print(fault)
if faults:
    print(f"{len(faults)} include(s) run up a layer, across features or a feature's folders, "
          "or name the kept totals above core",
          file=sys.stderr)
    sys.exit(1)
PY

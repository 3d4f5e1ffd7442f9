#!/usr/bin/env bash
# Fails on a source or header that compiles only beside others: one that
# leans on what its unity-build neighbours or the precompiled headers
# (SORVIK_COMMON_HEADERS) include. Each file is compiled on its own, with its
# target's flags from <build>/compile_commands.json but without unity units
# and without the build's precompiled headers (a test file keeps
# tests/support/test_runner.h, which its runner forces in on purpose), for
# syntax only, with clang++ when installed (quicker) or the build's compiler.
# For speed it precompiles, per group of files, only system headers that each
# of them includes anyway, so nothing a file lacks is hidden.
#
# Every file so is too slow for each CI run (most of an hour of a two-core
# machine), so CI compiles the files the latest change touches:
#   check-compile-alone.sh [--build DIR] [--tree DIR] [--all | REV | FILE...]
#     --tree  reads the files from DIR, a copy of this tree, still with this
#             build's flags (tests plant a fault in a copy)
#     --all   every file
#     FILE... those files
#     REV     the files changed since REV, and the files that include, at any
#             depth, a header that dropped an #include since REV
#     (none)  as REV, the latest change: when HEAD is a merge, what it brought;
#             else the commits a landing rebased together, each committed
#             within two minutes of the one after it, back to a merge and
#             at most 30. SORVIK_CHECK_SINCE=REV names another.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
tree="$root"
mode=""
named=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --tree) tree="$(cd "$2" && pwd)"; shift 2 ;;
    *) if [[ -f "$root/$1" ]]; then named+=("$1"); else mode="$1"; fi; shift ;;
  esac
done
[[ ${#named[@]} -eq 0 ]] || mode="--files"
[[ -n "$mode" ]] || mode="${SORVIK_CHECK_SINCE:-}"
if [[ -z "$mode" ]]; then
  git() { command git -C "$root" "$@"; }
  if git rev-parse -q --verify 'HEAD^2' >/dev/null; then
    mode="$(git rev-parse 'HEAD^1')"
  else
    newer=""
    while read -r commit time parents; do
      if [[ -n "$newer" ]] && { ((newer - time > 120)) || [[ "$parents" == *" "* ]]; }; then
        mode="$commit"
        break
      fi
      newer="$time"
    done < <(git log --first-parent -n 31 --format='%H %ct %P' HEAD)
    if [[ -z "$mode" ]]; then
      mode="$(git rev-list --first-parent --skip=30 -n 1 HEAD)"
      mode="${mode:-$(git rev-list --max-parents=0 HEAD | tail -n 1)}"
    fi
  fi
  unset -f git
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "check-compile-alone: no $build/compile_commands.json (build first)" >&2
  exit 1
fi
compiler="$(command -v clang++ || true)"
exec python3 - "$root" "$tree" "$build" "$mode" "$compiler" "${named[@]}" <<'PY'
import concurrent.futures, json, os, re, shlex, shutil, subprocess, sys, tempfile

root, tree, build, mode, clang = sys.argv[1:6]
named = sys.argv[6:]
include = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def tracked():
    out = subprocess.run(["git", "-C", root, "ls-files", "--", "src", "tests", "bench", "fuzz"],
                         check=True, capture_output=True, text=True).stdout.split()
    return [f for f in out if f.endswith((".cpp", ".h")) and not f.startswith("src/app/windows/")]


def changed_since(rev):
    """Files changed since `rev`, and the files that include (at any depth) a
    header that dropped an #include meanwhile."""
    names = subprocess.run(["git", "-C", root, "diff", "--name-only", rev, "--"],
                           check=True, capture_output=True, text=True).stdout.split()
    untracked = subprocess.run(["git", "-C", root, "ls-files", "--others", "--exclude-standard"],
                               check=True, capture_output=True, text=True).stdout.split()
    wanted = set(names) | set(untracked)
    ours = tracked() + [f for f in untracked if f.endswith((".cpp", ".h"))]
    dropping = set()
    for name in names:
        if not name.endswith(".h"):
            continue
        diff = subprocess.run(["git", "-C", root, "diff", "-U0", rev, "--", name],
                              check=True, capture_output=True, text=True).stdout
        if re.search(r'^-\s*#\s*include', diff, re.M):
            dropping.add(name)
    if dropping:
        includers = {}
        for f in ours:
            try:
                text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
            except OSError:
                continue
            for used in include.findall(text):
                includers.setdefault(os.path.basename(used), set()).add(f)
        todo = list(dropping)
        while todo:
            header = todo.pop()
            for f in includers.get(os.path.basename(header), ()):
                if f not in wanted:
                    wanted.add(f)
                    if f.endswith(".h"):
                        todo.append(f)
    return [f for f in ours if f in wanted]


def own_flags(command, directory):
    """The compile command's flags without its output, input and
    precompiled headers; whether it used the tests' precompiled headers."""
    args = shlex.split(command)[1:]
    kept, tests_pch, skip = [], False, 0
    for i, a in enumerate(args):
        if skip:
            skip -= 1
            continue
        if a in ("-o", "-c"):
            skip = 1
            continue
        if a == "-include" and args[i + 1].endswith(("cmake_pch.hxx", "cmake_pch.hxx.cxx")):
            tests_pch = tests_pch or "sorvik_test_headers" in args[i + 1]
            skip = 1
            continue
        if a == "-Xclang" and i + 1 < len(args) and args[i + 1] in ("-include-pch", "-include"):
            tests_pch = tests_pch or "sorvik_test_headers" in args[i + 3]
            skip = 3
            continue
        if a == "-Winvalid-pch":
            continue
        if clang and a in ("-fcoroutines", "-Wno-subobject-linkage"):
            continue
        kept.append(a)
    return kept, tests_pch


# Every file of the repository the build compiles, with its flags: a unity
# unit's flags serve the files it includes.
flags = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    command = entry.get("command") or shlex.join(entry["arguments"])
    source = entry["file"]
    kept, tests_pch = own_flags(command, entry["directory"])
    members = [source]
    if re.search(r"/Unity/unity_\w+\.cxx$", source):
        members = re.findall(r'#include "([^"]+)"', open(source).read())
    for member in members:
        path = os.path.relpath(os.path.realpath(member), root)
        flags.setdefault(path, (shlex.split(command)[0], kept, tests_pch, entry["directory"]))


def flags_for(path):
    """A file's flags, or a header's: those of a source nearest to it."""
    if path in flags:
        return flags[path]
    folder = os.path.dirname(path)
    while folder:
        near = sorted(f for f in flags if os.path.dirname(f) == folder and f.endswith(".cpp"))
        if near:
            return flags[near[0]]
        folder = os.path.dirname(folder)
    return None


files = tracked() if mode == "--all" else named if mode == "--files" else changed_since(mode)
runner = os.path.join(root, "tests/support/test_runner.h")


def system_includes(path, search, seen):
    """The <...> headers `path` includes, through the project's headers too;
    those under #if are left out."""
    if path in seen:
        return set()
    seen.add(path)
    found = set()
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return found
    depth = 0
    for line in text.splitlines():
        stripped = line.strip()
        if re.match(r"#\s*if", stripped):
            depth += 1
        elif re.match(r"#\s*endif", stripped):
            depth -= 1
        m = re.match(r'#\s*include\s*([<"])([^>"]+)[>"]', stripped)
        if not m or depth > 0:
            continue
        if m.group(1) == "<":
            found.add(m.group(2))
            continue
        for folder in [os.path.dirname(path)] + search:
            candidate = os.path.normpath(os.path.join(folder, m.group(2)))
            if os.path.isfile(candidate):
                found |= system_includes(candidate, search, seen)
                break
    return found


# Precompiled headers that hide nothing: each holds only headers that the
# file it serves includes anyway (a test file's runner header is forced in
# on every build), and compiling them first changes nothing but the time.
# Each rung adds headers to the one below; a file takes the highest rung it
# includes all of.
LIBRARY_RUNGS = [["QString"], ["QString", "QObject", "QList", "QJsonObject", "QCoro/QCoroTask"],
                 ["QString", "QObject", "QList", "QJsonObject", "QCoro/QCoroTask", "QWidget"]]
TEST_RUNGS = [[runner], [runner, "QWidget"]]


def macros(kept):
    """The macros a command line leaves defined, in order: a precompiled
    header serves only files compiled under the same ones."""
    defined = {}
    for a in kept:
        if a.startswith("-D"):
            name, _, value = a[2:].partition("=")
            defined[name] = value
        elif a.startswith("-U"):
            defined.pop(a[2:], None)
    return tuple(sorted(defined.items()))


checks, unknown = [], []
for path in files:
    found = flags_for(path)
    if not found:
        unknown.append(path)
        continue
    built_with, kept, tests_pch, directory = found
    search = [a[2:] for a in kept if a.startswith("-I")]
    includes = system_includes(os.path.join(tree, path), search, set())
    rungs = TEST_RUNGS if tests_pch else LIBRARY_RUNGS
    if tests_pch:
        includes |= {runner}
    rung = -1
    for i, headers in enumerate(rungs):
        if clang and set(headers) <= includes:
            rung = i
    checks.append({"path": path, "cxx": clang or built_with, "kept": kept, "tests": tests_pch,
                   "dir": directory, "key": (tests_pch, macros(kept)), "rung": rung})

# A precompiled header pays off for three files or more; fewer take the rung below.
while True:
    users = {}
    for c in checks:
        if c["rung"] >= 0:
            users.setdefault((c["key"], c["rung"]), []).append(c)
    few = [group for group in users.values() if len(group) < 3]
    if not few:
        break
    for group in few:
        for c in group:
            c["rung"] -= 1

workers = len(os.sched_getaffinity(0))
scratch = tempfile.mkdtemp(prefix="check-compile-alone.")
headers = {}
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    made = {}
    for n, ((key, rung), group) in enumerate(sorted(users.items(), key=lambda kv: kv[0][1])):
        first = group[0]
        names = (TEST_RUNGS if first["tests"] else LIBRARY_RUNGS)[rung]
        listing = os.path.join(scratch, f"rung{n}.h")
        with open(listing, "w") as out:
            for name in names:
                out.write(f'#include "{name}"\n' if name.startswith("/") else f"#include <{name}>\n")
        pch = listing + ".pch"
        command = [first["cxx"]] + first["kept"] + ["-w", "-x", "c++-header", listing, "-o", pch]
        made[pool.submit(subprocess.run, command, cwd=first["dir"], capture_output=True, text=True)] = (
            (key, rung), pch)
    for done in concurrent.futures.as_completed(made):
        if done.result().returncode == 0:
            headers[made[done][0]] = made[done][1]

for c in checks:
    command = [c["cxx"]] + c["kept"] + ["-fsyntax-only", "-w"]
    pch = headers.get((c["key"], c["rung"]))
    if pch:
        command += ["-include-pch", pch]
    elif c["tests"]:
        command += ["-include", runner]
    if c["path"].endswith(".h"):
        command += ["-x", "c++"]
    command.append(os.path.join(tree, c["path"]))
    c["command"] = command
checks = [(c["path"], c["command"], c["dir"]) for c in checks]

failed = []
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    runs = {pool.submit(subprocess.run, c, cwd=d, capture_output=True, text=True): p for p, c, d in checks}
    for run in concurrent.futures.as_completed(runs):
        result = run.result()
        if result.returncode != 0:
            failed.append((runs[run], result.stderr))

scope = ("every file" if mode == "--all" else "the files named" if mode == "--files"
         else f"the files changed since {mode[:12]}")
for path, errors in sorted(failed):
    print(f"check-compile-alone: {path} does not compile on its own:", file=sys.stderr)
    print("\n".join([line for line in errors.splitlines() if "error:" in line][:10]), file=sys.stderr)
if unknown:
    print(f"check-compile-alone: not built here, not checked: {' '.join(unknown)}")
shutil.rmtree(scratch, ignore_errors=True)
print(f"check-compile-alone: {len(checks) - len(failed)} of {len(checks)} files ({scope}) compile on their own")
sys.exit(1 if failed else 0)
PY

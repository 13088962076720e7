#!/usr/bin/env python3
"""Checks the direction of dependencies between the folders of app/.

Folders are layers; a file may include its own folder and folders below it:

    core -> model -> store -> sheet -> omr -> correction -> kit -> grades -> features -> shell

The features (library, review, designer, students, committees, reports, settings)
share one layer: one may use another's plain code or services, never its ui/
folder, and never in a circle. Inside a folder, plain code includes no services/
or ui/ header and services/ include no ui/ header.

Namespaces follow folders: a header under app/<folder>/ declares its names in
veskar::<folder> or a namespace inside it (core/, the ground, in veskar itself).
A block that only forward-declares names of another folder is left alone.

JSON text is read through core's readJson (core/json_reader.h), which bounds how
deeply a value may nest: a direct parse( of JSON anywhere else is reported too, in
app/ and in tools/.

Long work runs on the program's worker pool (core/services/worker_pool.h), never on
Qt's shared pool, which the window's painting needs free: QThreadPool::globalInstance()
and QtConcurrent:: (whose calls without a pool take the shared one) are reported
anywhere else in app/, host/ and tools/.

Text is trimmed by one rule, core's (core/blanks.h; model::fields::trimmed above it
and trimBlanks(QStringView) for Qt code), which knows the non-ASCII blanks a person
pastes or a stored file brings. A hand-written trim is reported anywhere else in
app/, host/ and tools/: QString's trimmed(), std::isspace, QChar::isSpace, a
find_first_not_of/find_last_not_of over a set of blanks, or a blank set of its own
(the ideographic space U+3000 written out).

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository's app/ folder, with
tools/ beside it for the JSON rule)
Prints one line per offending include or parse and exits 1 when there is any.
"""
import os
import re
import sys

LAYERS = ["core", "model", "store", "sheet", "omr", "correction", "kit", "grades", "features", "shell"]
FEATURES = ["library", "review", "designer", "students", "committees", "reports", "settings"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"')
# nlohmann::json::parse(, ordered_json::parse(, Json::parse( and the like.
DIRECT_PARSE = re.compile(r'\b(?:[A-Za-z_]*json|[A-Za-z_]*Json)\s*::\s*parse\s*\(')
JSON_READER = ("core/json_reader.h", "core/json_reader.cpp")
SHARED_POOL = re.compile(r'\bQThreadPool\s*::\s*globalInstance\b|\bQtConcurrent\s*::')
WORKER_POOL = "core/services/worker_pool.h"
HAND_TRIM = re.compile(
    r'(?:\.|->)\s*trimmed\(\s*\)'              # QString::trimmed, QStringView::trimmed, also through a pointer
    r'|\b(?:std\s*::\s*)?isw?space\s*\('       # std::isspace, iswspace
    r'|\bQChar\s*::\s*isSpace\b|(?:\.|->)\s*isSpace\(\s*\)'
    r'|\bfind_(?:first|last)_not_of\s*\(\s*(?:[uUL]?"[^"]*(?:\\[tnrfv]| )[^"]*"|\w*(?:space|blank)\w*\s*[,)])'
    r'|\b0x3000\b|\\u3000|\\xE3\\x80\\x80', re.I)
BLANKS = ("core/blanks.cpp", "core/services/blank_text.cpp")


def rank(folder):
    if folder in FEATURES:
        return LAYERS.index("features")
    if folder in LAYERS:
        return LAYERS.index(folder)
    return None


def kind(rest):
    """plain, services or ui, from the path below the top folder."""
    parts = rest.split("/")[:-1]
    if "ui" in parts:
        return "ui"
    if "services" in parts:
        return "services"
    return "plain"


KIND_ORDER = {"plain": 0, "services": 1, "ui": 2}


def find_cycle(edges):
    """A list of folders forming a circle in edges (dict of sets), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    problems = []
    feature_edges = {}
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            top, _, rest = rel.partition("/")
            own = rank(top)
            if own is None or not rest:
                continue
            with open(path, encoding="utf-8", errors="replace") as handle:
                for number, line in enumerate(handle, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    folder, target = match.groups()
                    other = rank(folder)
                    if other is None:
                        continue
                    where = f"{rel}:{number}: includes \"{folder}/{target}\""
                    if other > own:
                        problems.append(f"{where}: {folder}/ is above {top}/")
                    elif folder == top:
                        if KIND_ORDER[kind(target)] > KIND_ORDER[kind(rest)]:
                            problems.append(f"{where}: {kind(rest)} code may not use {kind(target)} code")
                    elif folder in FEATURES and top in FEATURES:
                        if kind(target) == "ui":
                            problems.append(f"{where}: the ui/ folder of another feature")
                        else:
                            feature_edges.setdefault(top, set()).add(folder)
    cycle = find_cycle(feature_edges)
    if cycle:
        problems.append("features include each other in a circle: " + " -> ".join(cycle))
    return problems


NAMESPACE_OPEN = re.compile(r"\bnamespace\s+((?:\w+\s*::\s*)*\w+)\s*\{")
FORWARD_ONLY = re.compile(r"(?:\s*(?:(?:class|struct|union)\s+\w+|enum\s+(?:class|struct)\s+\w+(?:\s*:\s*[\w:]+)?)\s*;)*\s*")
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def namespace_of_folder(top):
    return "veskar" if top == "core" else "veskar::" + top


def top_namespace_blocks(text):
    """(line, name, body) of each namespace block at file level."""
    code = COMMENTS.sub(lambda m: '""' if m.group(0).startswith('"') else " " * len(m.group(0)), text)
    code = re.sub(r"^[ \t]*#[^\n]*", "", code, flags=re.M)
    blocks = []
    depth = 0
    i = 0
    while i < len(code):
        if depth == 0:
            match = NAMESPACE_OPEN.match(code, i)
            if match:
                end = match.end()
                level = 1
                while end < len(code) and level:
                    level += {"{": 1, "}": -1}.get(code[end], 0)
                    end += 1
                name = re.sub(r"\s+", "", match.group(1))
                blocks.append((code.count("\n", 0, i) + 1, name, code[match.end():end - 1]))
                i = end
                continue
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        i += 1
    return blocks


def check_namespaces(root):
    """One line per header whose own namespace is not its folder's."""
    problems = []
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            top, _, rest = rel.partition("/")
            if rank(top) is None or not rest:
                continue
            expected = namespace_of_folder(top)
            with open(path, encoding="utf-8", errors="replace") as handle:
                text = handle.read()
            for line, ns, body in top_namespace_blocks(text):
                if not ns.startswith("veskar") or FORWARD_ONLY.fullmatch(body):
                    continue
                parts = ns.split("::")
                if top == "core":
                    ok = len(parts) == 1 or rank(parts[1]) is None
                else:
                    ok = ns == expected or ns.startswith(expected + "::")
                if not ok:
                    problems.append(f"{rel}:{line}: namespace {ns}; a header under {top}/ "
                                    f"declares its names in {expected}")
    return problems


def code_lines(root, skip):
    """(path under root, line number, the line without its // comment) of every C++ source
    under root but those named in `skip`."""
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in skip:
                continue
            with open(path, encoding="utf-8", errors="replace") as handle:
                for number, line in enumerate(handle, 1):
                    yield rel, number, line.split("//", 1)[0]


def check_json_reads(root, label):
    """One line per direct JSON parse under root outside core's reader."""
    return [f"{label}{rel}:{number}: parses JSON directly; read it with "
            "readJson (core/json_reader.h), which bounds its nesting"
            for rel, number, code in code_lines(root, JSON_READER) if DIRECT_PARSE.search(code)]


def check_shared_pool(root, label):
    """One line per use of Qt's shared pool, or of QtConcurrent outside the worker pool."""
    return [f"{label}{rel}:{number}: runs work on Qt's shared pool or through "
            "QtConcurrent; use runOnWorkers or runOnPool (core/services/worker_pool.h)"
            for rel, number, code in code_lines(root, (WORKER_POOL,)) if SHARED_POOL.search(code)]


def check_trims(root, label):
    """One line per hand-written trim of text outside core's one rule."""
    return [f"{label}{rel}:{number}: trims text by hand; use model::fields::trimmed "
            "or trimBlanks (core/blanks.h, core/services/blank_text.h)"
            for rel, number, code in code_lines(root, BLANKS) if HAND_TRIM.search(code)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1:
        root = sys.argv[1]
        json_roots = [(root, "")]
        pool_roots = json_roots
    else:
        root = os.path.join(here, "..", "app")
        json_roots = [(root, ""), (os.path.join(here, "..", "tools"), "tools/")]
        pool_roots = json_roots + [(os.path.join(here, "..", "host"), "host/")]
    problems = check(root) + check_namespaces(root)
    parses = [p for json_root, label in json_roots for p in check_json_reads(json_root, label)]
    pools = [p for pool_root, label in pool_roots for p in check_shared_pool(pool_root, label)]
    trims = [p for trim_root, label in pool_roots for p in check_trims(trim_root, label)]
    for line in problems + parses + pools + trims:
        print(line)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the direction of the layers or "
              "namespace(s) not their folder's (see docs/architecture.md)", file=sys.stderr)
    if parses:
        print(f"layer check: {len(parses)} direct JSON parse(s) outside core/json_reader",
              file=sys.stderr)
    if pools:
        print(f"layer check: {len(pools)} use(s) of Qt's shared pool or of QtConcurrent outside "
              "core/services/worker_pool.h", file=sys.stderr)
    if trims:
        print(f"layer check: {len(trims)} hand-written trim(s) outside core/blanks", file=sys.stderr)
    return 1 if problems or parses or pools or trims else 0


if __name__ == "__main__":
    sys.exit(main())

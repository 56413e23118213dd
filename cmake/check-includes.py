#!/usr/bin/env python3
"""Fails when a source or header does not include what it uses.

Batches and precompiled headers hide such a file: in a batch a neighbour compiled before it
may include the header it forgot, and the precompiled header puts Qt, standard and GoogleTest
headers before every file. Parsing every file again on its own costs as much as a second
build, so the parses are kept for the files where something is hidden that they may use:

- clang-scan-deps lists, for every source, every header and each precompiled header, the
  headers that file reads on its own (the preprocessor only, with the same command).
- What the build showed a file beyond that is hidden from it: for a source, the precompiled
  header and the neighbours before it in its batch with all they read; for a header, the
  precompiled header and, for each source that reads it, what that source read before it and
  its neighbours before it.
- A file whose own text names something declared only in what is hidden from it is parsed
  on its own (clang -fsyntax-only): with its batch's precompiled header when what it names
  is in a project file, without it when it is in one of the precompiled header's.

Declarations are found by pattern: types, aliases and macros in any header, and in the
project's files also functions and variables at namespace scope (written from the first
column, as the project writes them); a member is reached through its class or object, so
only names used unqualified or through namespaces count, and not a name the file declares
itself (a variable, parameter, function, type or enumerator). A file that reaches a class
only through `auto` from a header that merely declares it is not parsed: each file answers
for its own text. A file that passed is checked again only when it, a file it reads or its command has changed.

    check-includes.py <build dir> <source dir> [--jobs N] [--only REGEX] [--all]
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import time

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
CHECKED_DIRS = ("src", "tests", "bench")
# Comments, string and character literals: no names in them count.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
# A name as the file uses it on its own: a member (after . or ->) is reached through its object,
# and one qualified by a class (Type::name, not std::name or Qt::name) through its class.
NAME = re.compile(r"(?<![.\w])(?<!->)(?<!::)\s*\b((?:[A-Za-z_]\w*::)*)([A-Za-z_]\w*)\b(\s*\()?")
NAMESPACES = re.compile(r"(?:(?:[a-z]\w*|Qt\w*|QTest)::)*$")
# A type defined (not only declared), a concept, an alias or a macro, with its indentation:
# what a class holds is reached through the class.
TYPE = re.compile(
    r"^([ \t]*)(?:[\w:<>, \t]*?\b)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+"
    r"(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z_][A-Z0-9_]*\s+)*([A-Za-z_]\w*)\s*(?:final\s*)?(?::(?!:)|\{)"
    r"|^([ \t]*)(?:template\s*<[^;{}]*>\s*)?(?:concept|using)\s+([A-Za-z_]\w*)\s*="
    r"|^([ \t]*)#\s*define\s+([A-Za-z_]\w*)"
    r"|^([ \t]*)typedef\b[^;{}()]*?\b([A-Za-z_]\w*)\s*;", re.MULTILINE)
# A class declared ahead in the file itself: the file means to use it as such.
AHEAD = re.compile(r"^[ \t]*(?:class|struct)\s+([A-Za-z_]\w*)\s*;", re.MULTILINE)
# A function or variable at namespace scope, after its attributes: the project does not indent
# namespace bodies.
TOP_LEVEL = re.compile(
    r"^(?!(?:namespace|using|return|class|struct|union|enum|friend|typedef)\b)"
    r"(?:\[\[[^\]]*\]\][ \t]*)?"
    r"(?:[A-Za-z_][\w:<>,*&]*[ \t]+)+[*&]*((?:\w+::)*)(~?[A-Za-z_]\w*)[ \t]*([(={;\[])",
    re.MULTILINE)
KEYWORDS = set("""alignas alignof asm auto bool break case catch char char8_t char16_t char32_t
    class co_await co_return co_yield concept const consteval constexpr constinit const_cast
    continue decltype default defined delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept nullptr
    operator private protected public register reinterpret_cast requires return short signed
    sizeof static static_assert static_cast struct switch template this thread_local throw
    true try typedef typeid typename union unsigned using virtual void volatile wchar_t
    while""".split())
# Words after which a name and "(" are a call; after any other name they declare a function.
CALLING = set("""return else throw new delete co_return co_await co_yield case do sizeof alignof
    decltype typeid noexcept requires and or not""".split())
DECLARING = re.compile(r"([A-Za-z_]\w*)\s*[*&]*\s*$")
# The same after a template's type ("std::optional<QString> read("), its arguments holding no
# operator that would make the ">" a comparison.
DECLARING_TEMPLATE = re.compile(r"\w\s*<[^<>;(){}=!|&]*(?:<[^<>;(){}=!|&]*>[^<>;(){}=!|&]*)*>\s*[*&]*\s*$")
# The enumerators of an enum the file defines.
ENUMERATORS = re.compile(r"\benum\b[^{;]*\{([^{}]*)\}")
# A name the file declares itself after a type (a variable, parameter or member: "Kind kind =",
# "const QString &path)"): its uses are of that one. After these words it is a use.
LOCAL = re.compile(r"\b([A-Za-z_]\w*)\s*[*&]*\s*\b([A-Za-z_]\w*)\s*(?:=(?!=)|;|,|\)|\{|\[|:(?!:))")
NOT_A_TYPE = CALLING | set("""case goto typename class struct union enum public protected private
    virtual friend""".split())
PCH_ARGS = ("-include-pch", "-include")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("source_dir")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--only", default="", help="check only the files whose path matches")
    parser.add_argument("--all", action="store_true",
                        help="parse every file on its own, whatever is hidden from it")
    return parser.parse_args()


def split_command(args):
    """The command without output, dependency file and source (-c), and its precompiled header's
    arguments apart: (command, pch arguments, the header the precompiled one was made from)."""
    out, pch, header = [], [], None
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if arg in ("-MD", "-MMD"):
            i += 1
            continue
        if arg == "-Xclang" and i + 3 < len(args) and args[i + 1] in PCH_ARGS:
            pch += args[i:i + 4]
            if args[i + 1] == "-include":
                header = args[i + 3]
            i += 4
            continue
        out.append(arg)
        i += 1
    return out, pch, header


class Unit:
    """A file to check: the command it is compiled with (or, for a header, the command of a
    source of its folder), its batch's precompiled header and the files before it in its batch."""

    def __init__(self, directory, command, pch, pch_header, before):
        self.directory = directory
        self.command = command
        self.pch = pch
        self.pch_header = pch_header
        self.before = before

    def check_command(self, path, with_pch):
        """Parse only, no output, no warnings (the build reports those)."""
        kind = ["-x", "c++"] if path.endswith(".h") else []
        return self.command + (self.pch if with_pch else []) + kind + ["-fsyntax-only", "-w", path]


def collect(build_dir, source_dir):
    """{path: Unit} for every project source the build compiles and every project header."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    roots = tuple(os.path.join(source_dir, d) + os.sep for d in CHECKED_DIRS)
    units = {}
    for entry in entries:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        command, pch, pch_header = split_command(args)
        file = entry["file"]
        sources = [file]
        if "/Unity/unity_" in file:
            with open(file, encoding="utf-8") as f:
                sources = INCLUDE.findall(f.read())
        sources = [os.path.normpath(os.path.join(entry["directory"], s)) for s in sources]
        for index, source in enumerate(sources):
            if source.startswith(roots) and source not in units:
                units[source] = Unit(entry["directory"], command, pch, pch_header, sources[:index])

    # Headers with the command of a source of their own folder (or the nearest folder above).
    by_folder = {}
    for source, unit in units.items():
        by_folder.setdefault(os.path.dirname(source), unit)
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in sorted(names):
                if not name.endswith(".h"):
                    continue
                up = folder
                while up not in by_folder and up.startswith(source_dir + os.sep):
                    up = os.path.dirname(up)
                if up in by_folder:
                    unit = by_folder[up]
                    units[os.path.join(folder, name)] = Unit(
                        unit.directory, unit.command, unit.pch, unit.pch_header, [])
    return units


def scan_deps(units, wanted, scratch, jobs):
    """{file: the files it reads on its own, in order} for the wanted units, what the build
    showed them (the files before them in their batches, their precompiled headers; every
    source when a header is wanted), and the errors of files it could not read."""
    tool = find_scan_deps(next(iter(units.values())).command[0])
    database, targets = [], {}
    jobs_of = {}
    scanned = set(wanted)
    if any(path.endswith(".h") for path in wanted):
        scanned.update(path for path in units if not path.endswith(".h"))
    for path in wanted:
        scanned.update(units[path].before)
    for path in scanned:
        unit = units.get(path)
        if unit is None:
            continue
        jobs_of[path] = (unit.directory, unit.command, path)
        if unit.pch_header:
            jobs_of[unit.pch_header] = (unit.directory, unit.command, unit.pch_header)
    for index, (path, (directory, command, file)) in enumerate(sorted(jobs_of.items())):
        target = f"scan{index}.o"
        targets[target] = path
        kind = ["-x", "c++-header"] if not file.endswith(".cpp") else []
        args = command + kind + ["-c", file, "-o", target]
        database.append({"directory": directory, "file": file,
                         "command": " ".join(shlex.quote(a) for a in args)})
    listing = os.path.join(scratch, "scan.json")
    with open(listing, "w", encoding="utf-8") as f:
        json.dump(database, f)
    result = subprocess.run([tool, f"-compilation-database={listing}", f"-j={jobs}"],
                            capture_output=True, text=True)
    reads = {}
    for rule in result.stdout.replace("\\\n", " ").splitlines():
        target, _, deps = rule.partition(":")
        if target.strip() in targets:
            files = re.split(r"(?<!\\)\s+", deps.strip())
            # In the order the preprocessor first entered them.
            reads[targets[target.strip()]] = [os.path.normpath(d.replace("\\ ", " "))
                                              for d in files[1:] if d]
    # A file the scan could not read (it reports why) is parsed, so the parse names the fault.
    return reads, result.stderr


def find_scan_deps(compiler):
    """clang-scan-deps of the compiler's own version, next to it or on the path."""
    real = os.path.realpath(shutil.which(compiler) or compiler)
    candidates = [os.path.join(os.path.dirname(real), "clang-scan-deps")]
    version = re.search(r"llvm-(\d+)", real)
    if version:
        candidates.append(shutil.which(f"clang-scan-deps-{version.group(1)}") or "")
    candidates.append(shutil.which("clang-scan-deps") or "")
    for candidate in candidates:
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("check-includes.py: clang-scan-deps not found (Debian: clang-tools)")


class Names:
    """What a file declares and what it names, read once per file."""

    def __init__(self, project_roots):
        self.project_roots = project_roots
        self.declared = {}
        self.named = {}

    def text(self, path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return NOISE.sub(" ", f.read())
        except OSError:
            return ""

    def declares(self, path):
        if path not in self.declared:
            text = self.text(path)
            std = "/c++/" in path
            names = set()
            for match in TYPE.finditer(text):
                groups = match.groups()
                for indent, name in zip(groups[::2], groups[1::2]):
                    if name and self.at_namespace_scope(text, match.start(),
                                                        len(indent.expandtabs()), std):
                        names.add(name)
            if path.startswith(self.project_roots):
                for match in TOP_LEVEL.finditer(text):
                    # A member defined out of its class (Type::name) is reached through its
                    # class; a function is reached by a call.
                    scope, name, after = match.groups()
                    if not scope:
                        names.add(name + "(" if after == "(" else name)
            self.declared[path] = frozenset(n for n in names - KEYWORDS if len(n.rstrip("(")) > 1)
        return self.declared[path]

    def ahead(self, path):
        return frozenset(AHEAD.findall(self.text(path)))

    @staticmethod
    def at_namespace_scope(text, start, indent, std):
        """The project and Qt do not indent what a namespace holds; the standard library
        indents it by two columns, and a template's declaration under its template line."""
        if not std or indent > 4:
            return indent == 0
        if indent < 4:
            return True
        for line in reversed(text[:start].splitlines()[-8:]):
            if line.strip() and len(line) - len(line.lstrip()) <= 2:
                return line.lstrip().startswith("template")
        return False

    def names(self, path):
        """The names the file uses, and each name it calls also as "name("."""
        if path not in self.named:
            named = set()
            own = set()
            text = self.text(path)
            for match in NAME.finditer(text):
                scope, name, call = match.groups()
                if call and not scope:
                    # Type name(...): a function declared (a member, most often), no use; its
                    # calls in the file are of that one.
                    before = DECLARING.search(text, max(0, match.start() - 80), match.start())
                    if (before and before.group(1) not in CALLING) or DECLARING_TEMPLATE.search(
                            text, max(0, match.start() - 120), match.start()):
                        own.add(name + "(")
                        continue
                # Each part up to the first class: std::chrono::Type::member names std,
                # chrono and Type; a call through namespaces alone also names the function.
                for part in scope.split("::")[:-1] + [name]:
                    named.add(part)
                    if not NAMESPACES.match(part + "::"):
                        break
                else:
                    if call:
                        named.add(name + "(")
            for match in LOCAL.finditer(text):
                before, name = match.groups()
                if before not in NOT_A_TYPE:
                    own.update((name, name + "("))
            # The types, aliases and enumerators it defines itself, at any depth (a test's own
            # "enum Kind", a model's own role "Text").
            for match in TYPE.finditer(text):
                own.update(n for n in match.groups()[1::2] if n)
            for match in ENUMERATORS.finditer(text):
                own.update(re.findall(r"(?:^|,)\s*([A-Za-z_]\w*)", match.group(1)))
            self.named[path] = frozenset(named - own)
        return self.named[path]


def plan(units, wanted, ordered, names):
    """[(path, with_pch, why)] of the wanted files to parse on their own."""
    reads = {path: set(files) for path, files in ordered.items()}
    readers = {}
    for path, files in ordered.items():
        for index, file in enumerate(files):
            readers.setdefault(file, []).append((path, index))
    todo = []
    for path in wanted:
        unit = units[path]
        own = reads.get(path)
        if own is None:
            todo.append((path, False, "its headers could not be listed"))
            continue
        own = own | {path}
        shown = set(reads.get(unit.pch_header, ()))
        for before in unit.before:
            shown |= reads.get(before, set()) | {before}
        # A header sees what each source that reads it read before it, and what came before
        # that source in its batch.
        for reader, index in readers.get(path, ()) if path.endswith(".h") else ():
            if reader in units and not reader.endswith(".h"):
                shown.update(ordered[reader][:index])
                for before in units[reader].before:
                    shown |= reads.get(before, set()) | {before}
        hidden = shown - own
        # A name the file reads a declaration of may be that one (an overload, a name reused).
        used = set(names.names(path)) - names.ahead(path)
        for file in own:
            used -= names.declares(file)
        pch_hides = {f for f in hidden if f in reads.get(unit.pch_header, ())}
        hit_pch = sorted({n for f in pch_hides for n in names.declares(f) & used})
        hit = sorted({n for f in hidden - pch_hides for n in names.declares(f) & used})
        if hit_pch:
            todo.append((path, False, "the precompiled header hides " + ", ".join(hit_pch[:5])))
        elif hit:
            todo.append((path, True, "its batch hides " + ", ".join(hit[:5])))
    return todo


class Cache:
    """Passed checks by content, as ccache keeps compiles: the file's command and text name
    an entry that lists every file the parse read with its hash; it holds while they all
    still hash the same. Paths inside the source and build folders are kept relative, so
    clones and worktrees share it. CCACHE_DISABLE turns it off as it does ccache."""

    def __init__(self, source_dir, build_dir):
        self.roots = [(build_dir + os.sep, "@B/"), (source_dir + os.sep, "@S/")]
        self.hashes = {}
        self.folder = None
        if not os.environ.get("CCACHE_DISABLE"):
            base = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
            self.folder = os.path.join(base, "tarvelo-include-check")
            os.makedirs(self.folder, exist_ok=True)

    def relative(self, path):
        for root, mark in self.roots:
            if path.startswith(root):
                return mark + path[len(root):]
        return path

    def relative_arg(self, arg):
        """A command's argument with the two folders named by their marks wherever they occur
        (-I<folder>, -DNAME="<folder>", the precompiled header's path)."""
        for root, mark in self.roots:
            arg = arg.replace(root, mark)
        return arg

    def absolute(self, path):
        for root, mark in self.roots:
            if path.startswith(mark):
                return root + path[len(mark):]
        return path

    def hash(self, path):
        if path not in self.hashes:
            try:
                with open(path, "rb") as f:
                    self.hashes[path] = hashlib.sha1(f.read()).hexdigest()
            except OSError:
                self.hashes[path] = ""
        return self.hashes[path]

    def key(self, source, command):
        text = "\0".join(self.relative_arg(a) for a in command) + "\0" + self.hash(source)
        return os.path.join(self.folder, hashlib.sha1(text.encode()).hexdigest())

    def holds(self, source, command):
        if not self.folder:
            return False
        try:
            with open(self.key(source, command), encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            return False
        for line in lines:
            path, digest = line.rsplit("\t", 1)
            if self.hash(self.absolute(path)) != digest:
                return False
        return True

    def passed(self, source, command, deps):
        if self.folder:
            text = "".join(f"{self.relative(d)}\t{self.hash(d)}\n" for d in deps)
            entry = self.key(source, command)
            with open(entry + ".new", "w", encoding="utf-8") as f:
                f.write(text)
            os.replace(entry + ".new", entry)


def read_depfile(path):
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    os.remove(path)
    deps = re.split(r"(?<!\\)\s+", text.split(":", 1)[1])
    return [os.path.normpath(d.replace("\\ ", " ")) for d in deps if d]


def run(source, directory, command, scratch):
    depfile = os.path.join(scratch, hashlib.sha1(source.encode()).hexdigest() + ".d")
    result = subprocess.run(command + ["-MD", "-MF", depfile, "-MT", "x"], cwd=directory,
                            capture_output=True, text=True)
    deps = []
    if result.returncode == 0:
        deps = [os.path.join(directory, d) for d in read_depfile(depfile)]
    return source, command, result.returncode, result.stdout + result.stderr, deps


def main():
    args = parse_args()
    build_dir = os.path.abspath(args.build_dir)
    source_dir = os.path.abspath(args.source_dir)
    scratch = os.path.join(build_dir, "include-check")
    os.makedirs(scratch, exist_ok=True)
    project_roots = tuple(os.path.join(source_dir, d) + os.sep for d in CHECKED_DIRS)
    started = time.monotonic()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    units = collect(build_dir, source_dir)
    wanted = [path for path in units if re.search(args.only, path)]
    if args.all:
        todo = [(path, False, "asked for") for path in wanted]
    else:
        reads, errors = scan_deps(units, wanted, scratch, args.jobs)
        todo = plan(units, wanted, reads, Names(project_roots))
        if any(path not in reads for path in wanted):
            print(errors, flush=True)
    cache = Cache(source_dir, build_dir)
    runs = []
    for path, with_pch, why in todo:
        unit = units[path]
        command = unit.check_command(path, with_pch)
        if not cache.holds(path, command):
            runs.append((path, unit.directory, command, why))
    scanned = resource.getrusage(resource.RUSAGE_CHILDREN)
    scan_cpu = scanned.ru_utime + scanned.ru_stime - before.ru_utime - before.ru_stime
    # The largest first, so that the last ones to finish are short.
    runs.sort(key=lambda t: -os.path.getsize(t[0]))
    print(f"{len(todo)} of {len(wanted)} files may use what their batch or precompiled header "
          f"hides ({time.monotonic() - started:.1f} s, {scan_cpu:.1f} s of processor time to "
          f"find them); parsing {len(runs)} alone, {args.jobs} at a time", flush=True)
    for path, _, _, why in runs:
        print(f"  {os.path.relpath(path, source_dir)} ({why})")
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, command, code, output, deps in pool.map(
                lambda t: run(t[0], t[1], t[2], scratch), runs):
            if code == 0:
                cache.passed(source, command, deps)
            else:
                failed.append(source)
                print(f"--- {os.path.relpath(source, source_dir)} does not compile alone:\n{output}",
                      flush=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    print(f"Checked in {time.monotonic() - started:.1f} s, {cpu:.1f} s of processor time")
    if failed:
        print("These files use what they do not include (each must compile alone):")
        for source in failed:
            print("  " + os.path.relpath(source, source_dir))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a source or header does not include what it uses.

Batches and precompiled headers hide such a file: in a batch a neighbour compiled before it
may include the header it forgot. So every source of the build's batches is parsed alone
(clang -fsyntax-only, with the command of its batch and its precompiled header, which holds
only Qt, the standard library and GoogleTest), and so is every header that no source
includes first. A source first in its batch was compiled alone by the build already. A file
that passed is checked again only when it, a file it reads or its command has changed.

    check-includes.py <build dir> <source dir> [--jobs N] [--only REGEX]
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import time

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
CHECKED_DIRS = ("src", "tests", "bench")


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("source_dir")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--only", default="", help="check only the files whose path matches")
    return parser.parse_args()


def check_command(args, source):
    """The batch's command for one of its files: parse only, no output, no warnings (the
    build reports those)."""
    out = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if arg in ("-MD", "-MMD"):
            i += 1
            continue
        out.append(arg)
        i += 1
    if source.endswith(".h"):
        out += ["-x", "c++"]
    return out + ["-fsyntax-only", "-w", source]


def first_include(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        match = INCLUDE.search(f.read())
    return match.group(1) if match else None


def collect(build_dir, source_dir):
    """(source, directory, command) for every file to check."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    roots = tuple(os.path.join(source_dir, d) + os.sep for d in CHECKED_DIRS)
    checks = {}
    alone = set()  # first in their batch, or in none: the build compiled them alone already
    for entry in entries:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        file = entry["file"]
        sources = [file]
        if "/Unity/unity_" in file:
            with open(file, encoding="utf-8") as f:
                sources = INCLUDE.findall(f.read())
        for index, source in enumerate(sources):
            source = os.path.normpath(source)
            if source.startswith(roots) and source not in checks:
                checks[source] = (entry["directory"], check_command(args, source))
                if index == 0:
                    alone.add(source)

    # A header that a source includes first is checked with it; the others alone, with the
    # command of a source of their own folder (or the nearest folder above that has one).
    headers = set()
    for root in roots:
        for folder, _, names in os.walk(root):
            headers.update(os.path.join(folder, n) for n in names if n.endswith(".h"))
    covered = set()
    for source, (directory, command) in checks.items():
        first = first_include(source)
        if not first:
            continue
        dirs = [os.path.dirname(source)]
        dirs += [a[2:] for a in command if a.startswith("-I")]
        for folder in dirs:
            header = os.path.normpath(os.path.join(directory, folder, first))
            if os.path.exists(header):
                covered.add(header)
                break
    by_folder = {}
    for source, check in checks.items():
        by_folder.setdefault(os.path.dirname(source), check)
    for header in sorted(headers - covered):
        folder = os.path.dirname(header)
        while folder not in by_folder and folder.startswith(source_dir + os.sep):
            folder = os.path.dirname(folder)
        if folder in by_folder:
            directory, command = by_folder[folder]
            checks[header] = (directory, check_command(command[:-3], header))
    return {source: check for source, check in checks.items() if source not in alone}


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
    checks = collect(build_dir, source_dir)
    if args.only:
        checks = {s: c for s, c in checks.items() if re.search(args.only, s)}
    cache = Cache(source_dir, build_dir)
    todo = [(source, directory, command) for source, (directory, command) in checks.items()
            if not cache.holds(source, command)]
    # The largest first, so that the last ones to finish are short.
    todo.sort(key=lambda t: -os.path.getsize(t[0]))
    print(f"Checking {len(todo)} of {len(checks)} files alone, {args.jobs} at a time", flush=True)
    failed = []
    started = time.monotonic()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, command, code, output, deps in pool.map(lambda t: run(*t, scratch), todo):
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

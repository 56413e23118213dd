#!/usr/bin/env python3
"""The include check itself (cmake/check-includes.py), over a small planted tree compiled in
batches with the core's command and precompiled header, and over a copy of one of the
project's own sources that lost an include the precompiled header holds:

    IncludeCheckTest.py <cmake/check-includes.py> <build dir> <source dir> <scratch folder>
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys

CHECK, BUILD, SOURCE, WORK = (os.path.abspath(a) for a in sys.argv[1:5])

# (path, text, outcome): "fails" when the check must name it, "parsed" when it must parse it
# and pass it, "skipped" when nothing hidden from it is used, so it is not parsed at all.
# Batches are the files of one folder in this order.
TREE = [
    ("src/planted/Thing.h", "#pragma once\nstruct Thing {\n    int n = 0;\n};\n"
     "inline int thingCount(const Thing &t) { return t.n; }\ninline int kind = 0;\n"
     "[[nodiscard]] inline int thingTwice(const Thing &t) { return 2 * t.n; }", "skipped"),
    ("src/planted/UsesThing.cpp", '#include "planted/Thing.h"\nint useThing() { return Thing{}.n; }',
     "skipped"),
    # A neighbour before it in the batch included the header it forgot.
    ("src/planted/ForgotThing.cpp", "int forgotThing() { return Thing{}.n; }", "fails"),
    ("src/planted/ForgotCall.cpp", "int forgotCall() { return thingCount({}); }", "fails"),
    # Derived from the hidden class.
    ("src/planted/ForgotBase.cpp", "struct Derived : public Thing {\n};\n"
     "int forgotBase() { return Derived{}.n; }", "fails"),
    # It names only its own parameter and variable of the same name as the hidden variable.
    ("src/planted/OwnKind.cpp", "int ownKind(int kind) { const int &twice = kind; return twice * 2; }",
     "skipped"),
    ("src/planted/ForgotKind.cpp", "int forgotKind() { return kind; }", "fails"),
    ("src/planted/ForgotTwice.cpp", "int forgotTwice() { return thingTwice({}); }", "fails"),
    # It declares the function it calls itself, of the same name as the hidden one.
    ("src/planted/OwnCount.cpp", "[[nodiscard]] int thingCount(int n);\n"
     "int ownCount() { return thingCount(1); }", "skipped"),
    # It declares and calls only a member of the same name as the hidden function.
    ("src/planted/Unrelated.cpp", "struct Other {\n    int thingCount() const { return 1; }\n};\n"
     "int unrelated() { Other o; return o.thingCount(); }", "skipped"),
    # It declares a member of the same name as the hidden function, returning a template's type,
    # and calls that one; a nested enum and a role of its own are named as the hidden class is.
    ("src/planted/OwnMembers.cpp", "#include <optional>\nstruct Rows {\n    enum Role { Thing = 1, Other };\n"
     "    enum Kind { unit };\n    std::optional<int> thingCount(int n) const { return n; }\n"
     "    int twice() const { return *thingCount(Thing) + Kind::unit; }\n};\n"
     "int ownMembers() { return Rows{}.twice(); }", "skipped"),
    # A comparison before the call is no template's type: the hidden function is called.
    ("src/planted/ForgotAfterCompare.cpp", "int forgotAfterCompare(int a, int b) {\n"
     "    return a < b && b > thingCount({});\n}", "fails"),
    # It names the hidden class, which its header only declares, and needs no more: parsed,
    # and it passes. The header declares it ahead itself, so it is not parsed.
    ("src/planted/Ahead.h", "#pragma once\nstruct Thing;\nint pointer(const Thing *t);", "skipped"),
    ("src/planted/Pointer.cpp", '#include "planted/Ahead.h"\n'
     "int pointer(const Thing *t) { return t ? 1 : 0; }", "parsed"),
    # The precompiled header holds <QJsonDocument>; the file includes only <QJsonObject>.
    ("src/planted/Json.cpp", "#include <QJsonObject>\n"
     "QByteArray json() { return QJsonDocument(QJsonObject()).toJson(); }", "fails"),
    ("src/planted/JsonWhole.cpp", "#include <QJsonDocument>\n#include <QJsonObject>\n"
     "QByteArray jsonWhole() { return QJsonDocument(QJsonObject()).toJson(); }", "skipped"),
    # A header no source includes: the precompiled header holds <QUrl>.
    ("src/planted/Link.h", "#pragma once\n#include <QString>\ninline QUrl link() { return QUrl(); }",
     "fails"),
    ("src/planted/std/Counts.cpp", "#include <QString>\n"
     "int counts() { std::map<int, int> m; return int(m.size()); }", "fails"),
    ("tests/planted/ThingTest.cpp", '#include "planted/Thing.h"\nint thingTest() { return Thing{}.n; }',
     "skipped"),
    ("tests/planted/ForgotThingTest.cpp", "int forgotThingTest() { return Thing{}.n + 1; }", "fails"),
]
# The project's own source, with the include the precompiled header makes redundant removed.
PROJECT_FILE = "src/platform/DefaultsRead.cpp"
PROJECT_INCLUDE = "#include <QJsonDocument>\n"


def core_command():
    """The command, directory and precompiled header arguments of the core's first batch."""
    with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            if "tarvelo_core.dir/Unity/" in entry["file"] and "-include-pch" in entry["command"]:
                args = shlex.split(entry["command"])
                at = args.index("-o")
                return entry["directory"], args[:at] + args[at + 4:]
    sys.exit("no batch of tarvelo_core with a precompiled header in " + BUILD)


def plant():
    tree = os.path.join(WORK, "tree")
    build = os.path.join(WORK, "build")
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(build)
    for path, text, _ in TREE:
        os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
        with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
            f.write(text + "\n")
    with open(os.path.join(SOURCE, PROJECT_FILE), encoding="utf-8") as f:
        text = f.read()
    if PROJECT_INCLUDE not in text:
        sys.exit(f"{PROJECT_FILE} no longer includes {PROJECT_INCLUDE.strip()}: plant another fault")
    os.makedirs(os.path.dirname(os.path.join(tree, PROJECT_FILE)), exist_ok=True)
    with open(os.path.join(tree, PROJECT_FILE), "w", encoding="utf-8") as f:
        f.write(text.replace(PROJECT_INCLUDE, ""))

    directory, command = core_command()
    command = command[:1] + ["-I" + os.path.join(tree, "src")] + command[1:]
    batches = {}
    for path in [p for p, _, _ in TREE if p.endswith(".cpp")] + [PROJECT_FILE]:
        batches.setdefault(os.path.dirname(path), []).append(os.path.join(tree, path))
    entries = []
    for index, sources in enumerate(batches.values()):
        unity = os.path.join(build, "Unity", f"unity_{index}_cxx.cxx")
        os.makedirs(os.path.dirname(unity), exist_ok=True)
        with open(unity, "w", encoding="utf-8") as f:
            f.write("".join(f'#include "{s}"\n' for s in sources))
        args = command + ["-o", f"unity_{index}.o", "-c", unity]
        entries.append({"directory": directory, "file": unity,
                        "command": " ".join(shlex.quote(a) for a in args)})
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)
    return tree, build


def main():
    tree, build = plant()
    env = dict(os.environ, CCACHE_DISABLE="1")
    result = subprocess.run([sys.executable, CHECK, build, tree, "--jobs", "2"],
                            capture_output=True, text=True, env=env)
    out = result.stdout + result.stderr
    failed = set(re.findall(r"^--- (\S+) does not compile alone", out, re.MULTILINE))
    parsed = set(re.findall(r"^  (\S+) \(", out, re.MULTILINE))
    expected = {p: o for p, _, o in TREE}
    expected[PROJECT_FILE] = "fails"
    problems = []
    if result.returncode != 1:
        problems.append(f"exit code {result.returncode}, expected 1")
    for path, outcome in expected.items():
        got = "fails" if path in failed else "parsed" if path in parsed else "skipped"
        if got != outcome:
            problems.append(f"{path}: expected {outcome}, got {got}")
    # The compiler's error names what is missing.
    for path, name in ((PROJECT_FILE, "QJsonDocument"), ("src/planted/ForgotThing.cpp", "Thing")):
        report = out.split(f"--- {path} does not compile alone:", 1)[-1].split("\n--- ", 1)[0]
        if name not in report:
            problems.append(f"{path}: the report does not name {name}")
    if problems:
        print("The include check went wrong:\n  " + "\n  ".join(problems) + "\n\nIts output:\n" + out)
        return 1
    print("The include check names every planted file that does not compile alone, and parses "
          "no file that uses nothing hidden from it")
    return 0


if __name__ == "__main__":
    sys.exit(main())

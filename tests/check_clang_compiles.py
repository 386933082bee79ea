#!/usr/bin/env python3
"""Fails when a part of the product or the fuzz harnesses does not compile cleanly with clang, or the fuzz
build does not configure.

The fuzz build (./run fuzz) uses clang; the ordinary build uses g++. Each compilation of the ordinary
build that belongs to the named part is run again with clang++ and -fsyntax-only, with the same flags, as
compile_commands.json records them: an error or a warning that only clang gives fails here, before it
lands. Test programs are left out. The parts (one ctest test each, so that none grows past its timeout):
  platform    the platform libraries
  library     the extension library
  converter   the converter
  fuzz        the fuzz harnesses, and the fuzz build's own CMake configuration (ZLN_FUZZ=ON, clang),
              generated into a scratch folder, so a library linked by a target the fuzz copies cannot see
              fails here too.

The standard library's headers are read once per set of flags into a precompiled header, which each
compilation of that set includes first: most of what a syntax check costs is reading them again.
Compilations run as many at a time as the machine has cores free (ZLN_JOBS sets the number).

Usage: check_clang_compiles.py <build folder> <source folder> <part>
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

PARTS = {"platform": "platform", "library": "extension", "converter": "quillpress", "fuzz": "tests/fuzz"}


def checked_entries(build, part):
    folder = os.path.join(build, PARTS[part], "")
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    return [entry for entry in entries if os.path.join(entry["directory"], "").startswith(folder)]


def clang_words(entry, clang):
    """The entry's compilation as clang's words, without the output, -c and the source file."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    # The compiler is the first word that is not a launcher (ccache).
    while words and os.path.basename(words[0]) in ("ccache", "sccache"):
        words.pop(0)
    command = [clang]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        if word == "-c" or word == entry["file"]:
            continue
        command.append(word)
    return command


STANDARD_HEADER = re.compile(r'^\s*#\s*include\s*<([a-z_]+)>', re.MULTILINE)


def standard_headers(source):
    """The C++ standard headers (a name without an extension or folder) that the product's sources include."""
    names = set()
    for top in ("platform", "zln", "extension", "quillpress", "tests/fuzz"):
        for folder, _, files in os.walk(os.path.join(source, top)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(folder, name), errors="replace") as f:
                        names.update(STANDARD_HEADER.findall(f.read()))
    # Ruby's headers turn memcpy into a macro of their own, which the files that include <cstring> after them
    # meet in their std::memcpy; read first, it would fail there.
    names.discard("cstring")
    return sorted(names)


def precompile(flags, headers, scratch, number):
    """A precompiled header of the standard headers for one set of flags, or None when clang refuses it."""
    header = os.path.join(scratch, f"standard_{number}.h")
    with open(header, "w") as f:
        f.writelines(f"#include <{name}>\n" for name in headers)
    output = header + ".pch"
    result = subprocess.run(flags + ["-x", "c++-header", header, "-o", output], capture_output=True, text=True)
    return output if result.returncode == 0 else None


def fuzz_build_configures(source, clang):
    """Whether the fuzz build's configuration is generated without an error, as ./run fuzz makes it."""
    environment = dict(os.environ, CC=shutil.which("clang") or "clang", CXX=clang)
    with tempfile.TemporaryDirectory(prefix="zln_fuzz_configure_") as scratch:
        result = subprocess.run(["cmake", "-S", source, "-B", scratch, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                                 "-DZLN_FUZZ=ON"], env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        print("--- the fuzz build (ZLN_FUZZ=ON) does not configure:")
        print(result.stderr.rstrip())
        return False
    return True


def free_cores():
    if os.environ.get("ZLN_JOBS"):
        return max(1, int(os.environ["ZLN_JOBS"]))
    cores = len(os.sched_getaffinity(0))
    return max(1, min(cores, cores - round(os.getloadavg()[0]) + 1))


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in PARTS:
        print(__doc__)
        return 2
    build, source, part = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    clang = shutil.which("clang++")
    if not clang:
        print("clang++ not found: ./run setup installs it (Debian package clang)")
        return 1
    if part == "fuzz" and not fuzz_build_configures(source, clang):
        return 1
    entries = checked_entries(build, part)
    if not entries:
        print(f"no compilations of {PARTS[part]} recorded in {build}/compile_commands.json")
        return 1
    headers = standard_headers(source)
    jobs = free_cores()

    with tempfile.TemporaryDirectory(prefix="zln_clang_check_") as scratch, \
            concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        flag_sets = {}
        for entry in entries:
            flag_sets.setdefault(tuple(clang_words(entry, clang)), len(flag_sets))
        precompiled = dict(zip(flag_sets, pool.map(lambda item: precompile(list(item[0]), headers, scratch, item[1]),
                                                   flag_sets.items())))

        def run(entry):
            flags = clang_words(entry, clang)
            pch = precompiled[tuple(flags)]
            command = flags + (["-include-pch", pch] if pch else []) + [entry["file"], "-fsyntax-only"]
            result = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
            return entry["file"], result.returncode, result.stderr

        failed = 0
        for file, status, messages in pool.map(run, entries):
            if status != 0 or "warning:" in messages:
                failed += 1
                print(f"--- {os.path.relpath(file, build)}: clang exit status {status}")
                print(messages.rstrip())
    print(f"clang: {len(entries)} compilations of {PARTS[part]} checked, {jobs} at a time, "
          f"{failed} with errors or warnings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when the product or a fuzz harness does not compile cleanly with clang, or the fuzz build does
not configure.

The fuzz build (./run fuzz) uses clang; the ordinary build uses g++. Each compilation of the ordinary
build that belongs to the product (the platform, the library, the converter) or to a fuzz harness is run
again with clang++ and -fsyntax-only, with the same flags, as compile_commands.json records them: an error
or a warning that only clang gives fails here, before it lands. Test programs are left out.

The fuzz build's own CMake configuration (ZLN_FUZZ=ON, clang) is generated first into a scratch folder,
so a library linked by a target the fuzz copies cannot see fails here too.

Usage: check_clang_compiles.py <build folder> <source folder>   (ZLN_JOBS compilations at a time, 2 when unset)
"""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def checked_entries(build):
    tests = os.path.join(build, "tests") + os.sep
    fuzz = os.path.join(build, "tests", "fuzz") + os.sep
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    for entry in entries:
        folder = os.path.join(entry["directory"], "")
        if folder.startswith(tests) and not folder.startswith(fuzz):
            continue
        yield entry


def clang_command(entry, clang):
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
        if word == "-c":
            continue
        command.append(word)
    return command + ["-fsyntax-only"]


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


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    clang = shutil.which("clang++")
    if not clang:
        print("clang++ not found: ./run setup installs it (Debian package clang)")
        return 1
    if not fuzz_build_configures(os.path.abspath(sys.argv[2]), clang):
        return 1
    entries = list(checked_entries(build))
    if not entries:
        print(f"no compilations recorded in {build}/compile_commands.json")
        return 1

    def run(entry):
        result = subprocess.run(clang_command(entry, clang), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], result.returncode, result.stderr

    failed = 0
    jobs = max(1, int(os.environ.get("ZLN_JOBS", "2") or 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for source, status, messages in pool.map(run, entries):
            if status != 0 or "warning:" in messages:
                failed += 1
                print(f"--- {os.path.relpath(source, build)}: clang exit status {status}")
                print(messages.rstrip())
    print(f"clang: {len(entries)} compilations checked, {failed} with errors or warnings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""libsndfile's own tests, as one run list for every build of the library.

  libsndfile-tests.py list CTESTFILE SOURCE [--without PROGRAM]... [--only REGEX]
  libsndfile-tests.py programs LIST SOURCE
  libsndfile-tests.py run LIST PROGRAM_DIR [--jobs N] [--timeout SECONDS]

`list` prints the run list: the union of the tests libsndfile's CMake build
declares (CTESTFILE, the CTestTestfile.cmake of a tree configured with
BUILD_TESTING) and of the invocations of its autotools test script
(SOURCE/tests/test_wrapper.sh.in), which runs the same programs with more
arguments. One test a line, tab-separated: its name, "expect:" and the
output it must print to pass (when it names one), the program and its
arguments. An invocation both declare is listed once, under CMake's name;
one only the script makes is named as CMake names its own (the program and
its arguments joined by "_"). --without leaves a program's tests out.

`programs` prints the programs to build for LIST: its own and those they
run themselves (stdio_test runs "./tests/stdout_test": from the top of
libsndfile's build tree, where its CMake build puts those in tests/).

`run` runs the tests of LIST on this machine, JOBS at a time, each in an
empty folder of its own, in which "tests" leads to PROGRAM_DIR/tests for
the programs that run others: a test passes when its program exits 0 and
prints what the list expects of it. Ends with "N passed, M failed" and the
names of the failed tests, and fails when one did.

The script's checks that run no test program (sndfile.h compiled with
-pedantic, a Python reading of the sources' header-writing calls, the
sndfile-metadata-set program's test) are not in the list.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


def fail(message):
    sys.exit("libsndfile-tests: " + message)


def ctest_tests(path):
    """(name, expect, [program, args...]) of each test CMake wrote, in its order."""
    text = open(path).read()
    properties = dict(re.findall(r"^set_tests_properties\((\S+) PROPERTIES(.*)\)$", text, re.M))
    tests = []
    for name, words in re.findall(r"^add_test\((\S+) (.*)\)$", text, re.M):
        if "WILL_FAIL" in properties.get(name, ""):
            fail("%s is expected to fail; the runners do not know that" % name)
        expect = re.search(r'PASS_REGULAR_EXPRESSION "([^"]*)"', properties.get(name, ""))
        command = re.findall(r'"([^"]*)"', words)
        # CMake writes a program named in the old add_test form as given;
        # a path would name a program that is not one of the tree's own.
        if not command or "/" in command[0]:
            fail("cannot read the command of %s in %s" % (name, path))
        tests.append((name, expect.group(1) if expect else "", command))
    if not tests:
        fail("%s declares no tests" % path)
    return tests


# An invocation in test_wrapper.sh.in: "./tests/PROGRAM@EXEEXT@ ARG..." on a
# line of its own, or in a command substitution ("$(./tests/sfversion@EXEEXT@ | ...").
INVOCATION = re.compile(r"\./(?:tests|src)/(\w+)@EXEEXT@((?:[ \t]+[\w.-]+)*)")


def wrapper_invocations(path):
    """[program, args...] of each program the script runs, in its order."""
    invocations = []
    for number, line in enumerate(open(path), 1):
        if line.lstrip().startswith("#"):
            continue
        found = list(INVOCATION.finditer(line))
        if "@EXEEXT@" in line and "echo" not in line.split("@EXEEXT@")[0] and not found:
            fail("%s:%d runs a program in a way this reader does not know: %s" % (path, number, line.strip()))
        for match in found:
            # Arguments this reader cannot take word for word ($VARIABLE,
            # quotes) would be lost: only the command's end may follow them.
            rest = line[match.end():].strip()
            if rest and not rest.startswith(("|", ")", ";", "&&", "#")):
                fail("%s:%d runs a program with arguments this reader does not know: %s" % (path, number, line.strip()))
            invocations.append([match.group(1)] + match.group(2).split())
    if not invocations:
        fail("%s runs no programs" % path)
    return invocations


def make_list(args):
    tests = ctest_tests(args.ctestfile)
    declared = {tuple(command) for _, _, command in tests}
    names = {name for name, _, _ in tests}
    wrapper = os.path.join(args.source, "tests", "test_wrapper.sh.in")
    for command in wrapper_invocations(wrapper):
        if tuple(command) in declared:
            continue
        declared.add(tuple(command))
        name = "_".join(command)
        if name in names:
            fail("the script's %s and CMake's test of that name run different commands" % " ".join(command))
        names.add(name)
        tests.append((name, "", command))
    only = re.compile(args.only)
    without = set(args.without)
    for name, expect, command in tests:
        if command[0] in without or not only.search(name):
            continue
        print("\t".join([name, "expect:" + expect] + command))


def list_programs(args):
    tests = read_list(args.list)
    programs = {command[0] for _, _, command in tests}
    helpers = set()
    folder = os.path.join(args.source, "tests")
    for name in sorted(os.listdir(folder)):
        if name.endswith((".c", ".tpl")):
            helpers.update(re.findall(r"\./tests/(\w+)", open(os.path.join(folder, name), errors="replace").read()))
    for program in sorted(programs | helpers):
        print(program)


def read_list(path):
    tests = []
    for line in open(path):
        fields = line.rstrip("\n").split("\t")
        if len(fields) < 3 or not fields[1].startswith("expect:"):
            fail("%s: not a run list line: %r" % (path, line))
        tests.append((fields[0], fields[1][len("expect:"):], fields[2:]))
    return tests


def run_one(test, programs, timeout):
    name, expect, command = test
    folder = tempfile.mkdtemp(prefix="libsndfile-test.")
    os.symlink(os.path.join(programs, "tests"), os.path.join(folder, "tests"))
    started = time.monotonic()
    try:
        process = subprocess.run([os.path.join(programs, command[0])] + command[1:], cwd=folder,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=timeout)
        output = process.stdout.decode(errors="replace")
        status = "exit %d" % process.returncode if process.returncode >= 0 else "signal %d" % -process.returncode
        passed = process.returncode == 0 and (not expect or re.search(expect, output) is not None)
        if process.returncode == 0 and not passed:
            status = "exit 0 without /%s/ in its output" % expect
    except subprocess.TimeoutExpired as timed_out:
        output = (timed_out.stdout or b"").decode(errors="replace")
        status, passed = "no end after %d s" % timeout, False
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return name, passed, status, time.monotonic() - started, output


def run_list(args):
    tests = read_list(args.list)
    args.programs = os.path.abspath(args.programs)
    if not tests:
        fail("%s lists no tests" % args.list)
    for program in sorted({command[0] for _, _, command in tests}):
        if not os.access(os.path.join(args.programs, program), os.X_OK):
            fail("%s is not built in %s" % (program, args.programs))
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, passed, status, took, output in pool.map(lambda t: run_one(t, args.programs, args.timeout), tests):
            if passed:
                print("ok      %s (%.1f s)" % (name, took))
            else:
                failures.append(name)
                print("FAILED  %s (%s, %.1f s); the end of its output:" % (name, status, took))
                for line in output.splitlines()[-15:]:
                    print("    " + line)
            sys.stdout.flush()
    if failures:
        print("failed: " + " ".join(failures))
    print("%d passed, %d failed" % (len(tests) - len(failures), len(failures)))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    listing = commands.add_parser("list")
    listing.add_argument("ctestfile")
    listing.add_argument("source")
    listing.add_argument("--without", action="append", default=[], metavar="PROGRAM")
    listing.add_argument("--only", default=".", metavar="REGEX")
    building = commands.add_parser("programs")
    building.add_argument("list")
    building.add_argument("source")
    running = commands.add_parser("run")
    running.add_argument("list")
    running.add_argument("programs")
    running.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    running.add_argument("--timeout", type=int, default=600)
    args = parser.parse_args()
    if args.command == "list":
        make_list(args)
        return 0
    if args.command == "programs":
        list_programs(args)
        return 0
    return run_list(args)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Instructions per call of the hot paths and of their anchors, counted by
valgrind's callgrind on the bench programs: counts that do not move with the
load of the machine, as times do.

    bench-instructions.py [--build DIR]... [--table FILE] [--paths FILE]

Every row of the paths file (bench/instructions.txt) names a bench program, a
benchmark, and what is counted: the instructions of some call edges (a
callee, optionally only where a given caller calls it) and of functions' own
code, divided by the calls of one edge. Each benchmark runs once under
callgrind per build (all the rows that name it share the run), and the rows
are printed as a Markdown table, one column per build. The counts are of user
space only: what the kernel does inside a system call (reading a file,
mapping fresh pages) is not an instruction of the process.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Profile:
    """The call edges and own costs of one callgrind output file (Ir only)."""

    def __init__(self, path):
        self.own = defaultdict(int)          # function -> its own instructions
        self.edges = defaultdict(lambda: [0, 0])  # (caller, callee) -> [calls, inclusive instructions]
        names = {}
        function = callee = None
        pending_calls = None
        with open(path, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line:
                    continue
                if line.startswith(("fn=", "cfn=", "cfi=", "cfl=", "fl=", "fi=", "fe=", "ob=", "cob=")):
                    key, _, value = line.partition("=")
                    if key in ("fn", "cfn"):
                        name = self._name(names, value)
                        if key == "fn":
                            function = name
                        else:
                            callee = name
                    continue
                if line.startswith("calls="):
                    pending_calls = int(line[6:].split()[0])
                    continue
                if line[0].isdigit() or line[0] in "+-*":
                    fields = line.split()
                    cost = int(fields[1]) if len(fields) > 1 else 0
                    if pending_calls is not None:
                        edge = self.edges[(function, callee)]
                        edge[0] += pending_calls
                        edge[1] += cost
                        pending_calls = None
                    else:
                        self.own[function] += cost

    @staticmethod
    def _name(names, value):
        # Name compression: "(id) name" defines an id, "(id)" reuses it.
        match = re.match(r"\((\d+)\)\s*(.*)", value)
        if not match:
            return value
        ident, name = match.groups()
        if name:
            names[ident] = name
        return names.get(ident, value)

    def matching_edges(self, callee, caller):
        for (frm, to), cost in self.edges.items():
            if re.search(callee, to or "") and (caller is None or re.search(caller, frm or "")):
                yield cost

    def term(self, text):
        """Instructions of one term: 'own FUNCTION' or 'CALLEE [@ CALLER]'."""
        if text.startswith("own "):
            pattern = text[4:].strip()
            return sum(cost for name, cost in self.own.items() if re.search(pattern, name or ""))
        callee, caller = split_edge(text)
        return sum(cost[1] for cost in self.matching_edges(callee, caller))

    def calls(self, text):
        callee, caller = split_edge(text)
        return sum(cost[0] for cost in self.matching_edges(callee, caller))


def split_edge(text):
    callee, _, caller = text.partition(" @ ")
    return callee.strip(), caller.strip() or None


def read_paths(path):
    """Rows: (label, program, benchmark, [terms], divisor); '#' starts a comment."""
    rows = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = [field.strip() for field in line.rstrip("\n").split(" | ")]
            # A label indented in the file is a part of the row above it.
            if line.startswith(" "):
                fields[0] = "· " + fields[0]
            if len(fields) != 5:
                sys.exit(f"{path}:{number}: five fields separated by ' | ' expected, found {len(fields)}")
            label, program, benchmark, terms, divisor = fields
            rows.append((label, program, benchmark, [t.strip() for t in terms.split(" + ")], divisor))
    return rows


def profile_of(build, program, benchmark, scratch, cache):
    key = (build, program, benchmark)
    if key in cache:
        return cache[key]
    binary = os.path.join(build, "bench", program)
    out = os.path.join(scratch, f"{len(cache)}.callgrind")
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary,
               f"--benchmark_filter=^{re.escape(benchmark)}$", "--benchmark_repetitions=1",
               "--benchmark_enable_random_interleaving=false", "--benchmark_min_time=0.01"]
    # The 32-bit programs start as the bench run starts them (natively or
    # under the emulator), but valgrind has its own x86 tool: it runs them itself.
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0 or not os.path.exists(out):
        sys.exit(f"callgrind of {program} {benchmark} in {build} failed:\n{result.stderr[-2000:]}")
    cache[key] = Profile(out)
    return cache[key]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", action="append", help="bench build folder (default: build/bench and build/bench32)")
    parser.add_argument("--name", action="append", help="column title of each --build, in order")
    parser.add_argument("--paths", default=os.path.join(HERE, "bench", "instructions.txt"))
    parser.add_argument("--table", help="also write the table to this file")
    args = parser.parse_args()
    if args.build:
        builds = args.build
        names = args.name or [os.path.basename(os.path.normpath(b)) for b in builds]
    else:
        builds = [os.path.join(HERE, "build", "bench"), os.path.join(HERE, "build", "bench32")]
        names = args.name or ["64-bit", "32-bit"]
    if len(names) != len(builds):
        sys.exit("give one --name for each --build")
    rows = read_paths(args.paths)
    cache = {}
    values = defaultdict(dict)
    with tempfile.TemporaryDirectory(prefix="vek-instructions-") as scratch:
        for build, name in zip(builds, names):
            for index, (label, program, benchmark, terms, divisor) in enumerate(rows):
                if not os.path.exists(os.path.join(build, "bench", program)):
                    continue  # a program this build has not (the peers: the 64-bit build only)
                profile = profile_of(build, program, benchmark, scratch, cache)
                calls = profile.calls(divisor)
                if calls == 0:
                    # A benchmark that this build's program does not have
                    # (a tree from before it was written) leaves its cell empty.
                    print(f"  {name}: {label}: no calls of '{divisor}' in {program} {benchmark}", file=sys.stderr)
                    continue
                values[index][name] = sum(profile.term(t) for t in terms) / calls
                print(f"  {name}: {label}: {values[index][name]:,.1f} per call ({calls:,} calls)", file=sys.stderr)
    lines = ["| path | " + " | ".join(f"{n} instructions per call" for n in names) + " |",
             "|---|" + "---:|" * len(names)]
    for index, (label, *_rest) in enumerate(rows):
        cells = [f"{values[index][n]:,.0f}" if n in values[index] else "—" for n in names]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    table = "\n".join(lines) + "\n"
    sys.stdout.write(table)
    if args.table:
        with open(args.table, "w", encoding="utf-8") as out:
            out.write(table)


if __name__ == "__main__":
    main()

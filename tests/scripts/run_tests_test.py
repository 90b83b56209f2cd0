#!/usr/bin/env python3
"""scripts/run-tests.sh over made-up tables of parts, in a copy of the
scripts with a set-up and a Makefile that only record what they are asked:
what runs beside what, what waits, what a failure stops or skips, which
packages come in when, and the configure warnings at the end. And the
project's own table as the Makefile reads it.

    run_tests_test.py   (from anywhere; the project is this file's ../..)
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = ["run-tests.sh", "parts.sh", "i386-emulation.sh", "huge-pages.sh"]

FAKE_SETUP = 'echo "$*" >>"$(dirname "$0")/../setup.log"\n'
# A build target writes its tree's configure warnings and names the tree in
# the run's list, as scripts/configure.sh does; `bad` fails.
FAKE_MAKEFILE = """%:
\t@mkdir -p build/$@ && echo "CMake Warning: $@ warns" >build/$@/configure-warnings.txt && echo $@ >>"$$VEK_CONFIGURED_TREES"
\t@echo built $@ >>built.log
\t@[ $@ != bad ]
"""


class Runner(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="run-tests-test.")
        os.mkdir(os.path.join(self.dir, "scripts"))
        for name in SCRIPTS:
            shutil.copy(os.path.join(ROOT, "scripts", name), os.path.join(self.dir, "scripts", name))
        self.write("scripts/setup.sh", FAKE_SETUP)
        self.write("Makefile", FAKE_MAKEFILE)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, path, text):
        with open(os.path.join(self.dir, path), "w") as f:
            f.write(text)

    def read(self, path):
        full = os.path.join(self.dir, path)
        if not os.path.exists(full):
            return ""
        with open(full) as f:
            return f.read()

    def run_table(self, rows, *args):
        """Runs the runner over rows (id, tests, setup, build, beside, after, name, command)."""
        self.write("scripts/test-parts.txt",
                   "# id | tests | setup | build | beside | after | name | command\n"
                   + "".join(" | ".join(row) + "\n" for row in rows))
        env = dict(os.environ, VEK_HUGE_PAGES="keep")
        env.pop("VEK_PARTS_FILE", None)
        result = subprocess.run(["bash", "scripts/run-tests.sh", *args], cwd=self.dir, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        return result.returncode, result.stdout

    def parts(self):
        """The parts table's rows: name -> result."""
        lines = self.read("out/test-parts.tsv").splitlines()
        return {line.split("\t")[0]: line.split("\t")[2] for line in lines}

    def test_a_job_runs_beside_the_rows_after_it_and_is_waited_for(self):
        # The job ends only once the row after it has started, and the row
        # after that needs it ended: run one after the other, this hangs
        # until the timeout and fails.
        rc, out = self.run_table([
            ("job", "t", "-", "-", "beside", "-", "the job",
             "for i in $(seq 100); do [ -e fg.started ] && break; sleep 0.1; done; [ -e fg.started ] && touch job.done"),
            ("fg", "t", "-", "-", "-", "-", "the foreground", "touch fg.started"),
            ("after", "t", "-", "-", "-", "job", "after the job", "[ -e job.done ]"),
        ])
        self.assertEqual(rc, 0, out)
        self.assertEqual(self.parts(), {"the job (beside the rest)": "ok", "the foreground": "ok", "after the job": "ok"})
        self.assertIn("the job: beside the rest (out/job.log)", out)

    def test_failures(self):
        # (rows, arguments, exit status, parts and their results, parts that must not be there)
        failing_job = ("job", "t", "-", "-", "beside", "-", "the job", "sleep 0.2; false")
        cases = [
            # A failed suite counts, and the run goes on.
            ([("a", "t", "-", "-", "-", "-", "suite a", "false"), ("b", "t", "-", "-", "-", "-", "suite b", "true")],
             [], 1, {"suite a": "FAILED", "suite b": "ok"}, []),
            # A failed job skips what waits for it, not the rest.
            ([failing_job, ("w", "t", "-", "-", "-", "job", "waiter", "true"), ("o", "t", "-", "-", "-", "-", "other", "true")],
             [], 1, {"the job (beside the rest)": "FAILED", "waiter": "not run", "other": "ok"}, []),
            # A failed build stops the run; the job beside it is waited for.
            ([("slow", "t", "-", "-", "beside", "-", "slow job", "sleep 1"), ("b", "t", "-", "bad", "-", "-", "build: bad", "-"),
              ("s", "t", "-", "-", "-", "-", "suite", "true")],
             ["--build"], 1, {"slow job (beside the rest)": "ok", "build: bad": "FAILED"}, ["suite"]),
            # A build that waits for a failed job stops the run too.
            ([failing_job, ("b", "t", "-", "good", "-", "job", "build: good", "-"), ("s", "t", "-", "-", "-", "-", "suite", "true")],
             ["--build"], 1, {"the job (beside the rest)": "FAILED"}, ["build: good", "suite"]),
        ]
        for rows, args, status, results, absent in cases:
            with self.subTest(rows=[row[0] for row in rows], args=args):
                rc, out = self.run_table(rows, *args)
                self.assertEqual(rc, status, out)
                parts = self.parts()
                for name, result in results.items():
                    self.assertEqual(parts.get(name), result, out)
                for name in absent:
                    self.assertNotIn(name, parts, out)

    def test_targets_and_builds_select_the_rows(self):
        rows = [
            ("bx", "x y", "-", "tree", "-", "-", "build: tree", "-"),
            ("x", "x", "-", "-", "-", "-", "suite x", "true"),
            ("y", "y", "-", "-", "-", "-", "suite y", "true"),
        ]
        for args, names in [(["x"], {"suite x"}), (["--build", "y"], {"build: tree", "suite y"}),
                            ([], {"suite x", "suite y"}), (["--build"], {"build: tree", "suite x", "suite y"})]:
            with self.subTest(args=args):
                rc, out = self.run_table(rows, *args)
                self.assertEqual(rc, 0, out)
                self.assertEqual(set(self.parts()), names, out)
        rc, out = self.run_table(rows, "z")
        self.assertEqual(rc, 2)
        self.assertIn("no target named z (targets: x y )", out)

    def test_a_job_no_row_follows_runs_in_the_foreground(self):
        rc, out = self.run_table([
            ("x", "x", "-", "-", "-", "-", "suite x", "true"),
            ("j", "y", "-", "-", "ahead", "-", "suite y", "echo the suite speaks"),
        ], "y")
        self.assertEqual(rc, 0, out)
        self.assertIn("the suite speaks", out)
        self.assertEqual(self.parts(), {"suite y": "ok"})
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out/j.log")))

    def test_an_ahead_job_shows_its_output_whole_and_a_beside_one_only_when_failing(self):
        rc, out = self.run_table([
            ("quiet", "t", "-", "-", "beside", "-", "quiet job", "echo quiet words"),
            ("loud", "t", "-", "-", "ahead", "-", "loud job", "echo loud words"),
            ("fg", "t", "-", "-", "-", "-", "suite", "true"),
        ])
        self.assertEqual(rc, 0, out)
        self.assertIn("loud words", out)
        self.assertNotIn("quiet words", out)
        self.assertIn("quiet words", self.read("out/quiet.log"))

    def test_packages_come_in_few_batches_a_job_first_with_its_own(self):
        rc, out = self.run_table([
            ("j", "t", "guest", "-", "beside", "-", "image", "true"),
            ("b1", "t", "host play", "one", "-", "-", "build: one", "-"),
            ("b2", "t", "host linux32", "two", "-", "-", "build: two", "-"),
            ("s", "t", "tests guest", "-", "-", "-", "suite", "true"),
        ], "--build")
        self.assertEqual(rc, 0, out)
        self.assertEqual(self.read("setup.log").splitlines(), ["guest", "host play linux32 tests"])

    def test_the_warnings_of_the_trees_configured_in_the_run_end_it(self):
        os.makedirs(os.path.join(self.dir, "build/old"))
        self.write("build/old/configure-warnings.txt", "CMake Warning: from an older run\n")
        os.utime(os.path.join(self.dir, "build/old/configure-warnings.txt"), (1, 1))
        rc, out = self.run_table([
            ("b", "t", "-", "tree", "-", "-", "build: tree", "-"),
            ("s", "t", "-", "-", "-", "-", "suite", "echo the last words of the suite"),
        ], "--build")
        self.assertEqual(rc, 0, out)
        self.assertRegex(out, r"the last words of the suite(.|\n)*== configure warnings of build/tree:\nCMake Warning: tree warns\n")
        self.assertNotIn("older run", out)
        self.assertIn("the trees configured in this run: tree; those that warned (above): tree", out)

    def test_a_run_whose_trees_gave_no_warning_says_so(self):
        self.write("Makefile",
                   "%:\n\t@mkdir -p build/$@ && : >build/$@/configure-warnings.txt && echo $@ >>\"$$VEK_CONFIGURED_TREES\"\n")
        rc, out = self.run_table([("b", "t", "-", "tree", "-", "-", "build: tree", "-")], "--build")
        self.assertEqual(rc, 0, out)
        self.assertIn("the trees configured in this run: tree; none warned", out)
        self.assertNotIn("== configure warnings of", out)

    def test_a_table_that_waits_for_nothing_is_refused(self):
        fg = ("a", "t", "-", "-", "-", "-", "suite a", "true")
        job = ("j", "t", "-", "-", "beside", "-", "job", "true")
        cases = [
            ([fg, ("b", "t", "-", "-", "-", "nothere", "suite b", "true")], "waits for nothere, which is not a row above it"),
            ([("b", "t", "-", "-", "-", "j", "suite b", "true"), job], "waits for j, which is not a row above it"),
            ([fg, ("b", "t", "-", "-", "-", "a", "suite b", "true")], "waits for a, which is not a job"),
            ([fg, fg], "the row a is there twice"),
            ([("b", "t", "-", "-", "aside", "-", "suite b", "true")], "beside is -, beside or ahead, not aside"),
            ([("b", "t", "-", "-", "-", "-", "suite b", "-")], "the row b neither builds nor runs anything"),
        ]
        for rows, message in cases:
            with self.subTest(message=message):
                rc, out = self.run_table(rows)
                self.assertEqual(rc, 2, out)
                self.assertIn(message, out)
                self.assertEqual(self.read("out/test-parts.tsv"), "")


class ProjectTable(unittest.TestCase):
    def rows(self):
        with open(os.path.join(ROOT, "scripts/test-parts.txt")) as f:
            for line in f:
                if line.strip() and not line.lstrip().startswith("#"):
                    yield [field.strip() for field in line.split("|", 7)]

    def test_each_build_installs_what_its_row_says(self):
        builds = [(row[3], row[2]) for row in self.rows() if row[3] not in ("-", "release")]
        self.assertEqual(sorted(b for b, _ in builds), ["host", "linux32", "memcheck", "tsan", "win32"])
        for build, setup in builds:
            with self.subTest(build=build):
                plan = subprocess.run(["make", "-s", "-n", "-C", ROOT, build], stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True, check=True).stdout
                self.assertEqual(plan.splitlines()[0], "bash scripts/setup.sh " + setup)

    def test_every_set_up_part_is_one_setup_sh_knows(self):
        with open(os.path.join(ROOT, "scripts/setup.sh")) as f:
            known = re.search(r"^parts_known=\(([^)]*)\)", f.read(), re.M).group(1).split()
        for row in self.rows():
            for part in row[2].split():
                if part != "-":
                    self.assertIn(part, known, row[0])


if __name__ == "__main__":
    unittest.main()

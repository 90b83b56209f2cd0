# The project's commands. `make demo` and `make test` do all the set-up they need.
.PHONY: all setup setup-tests setup-guest build host linux32 win32 memcheck tsan release check-reproducible check-release-sources check-libsndfile format-check test test-host test-linux32 test-win32 demo demo-win32 bench bench-instructions fuzz check-memory clean

all: build

# The Windows binaries' PE time stamps are the commit's date, so that two
# builds of one commit give the same bytes (make check-reproducible).
commit_time := $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(commit_time),)
export SOURCE_DATE_EPOCH ?= $(commit_time)
endif

# Everything every target needs; each target below installs only its own
# parts (scripts/setup.sh PART...). A build tree builds its tests, which need
# the host's compiler and the encoders of the world-sounds test (`tests`).
setup:
	@bash scripts/setup.sh

setup-tests:
	@bash scripts/setup.sh tests

setup-guest:
	@bash scripts/setup.sh guest

build: host linux32 win32

# The set-up parts of a build tree, as the row of `make test`'s table of
# parts that builds it gives them (scripts/test-parts.txt).
build_setup = $(strip $(shell awk -F'|' '!/^[[:space:]]*\#/ { b = $$4; gsub(/[[:space:]]/, "", b); if (b == "$(1)") print $$3 }' scripts/test-parts.txt))

# host: vekhost and the demo, the 64-bit tests; memcheck: the same without
# sanitizers, for valgrind (the host part of the tests ends with `make
# check-memory`'s runs, about a minute); tsan: the host's thread against the
# core's under ThreadSanitizer (test_threads, docs/CONCURRENCY.md), only that
# test and what it loads.
host linux32 win32 memcheck tsan:
	@bash scripts/setup.sh $(or $(call build_setup,$@),$(error scripts/test-parts.txt has no row that builds $@))
	@bash scripts/configure.sh $@ >/dev/null
	@cmake --build --preset $@

# The zip a game author downloads (scripts/make-release.sh): out/release/.
release: win32
	@bash scripts/make-release.sh

# Two clean builds of the commit in two folders make the same bytes.
check-reproducible:
	@bash scripts/setup.sh win32
	@bash scripts/check-reproducible.sh

# The release's SOURCES, unpacked into a new folder, rebuild its
# libsndfile-1.dll offline, byte for byte: scripts/check-release-sources.sh.
check-release-sources: release
	@bash scripts/check-release-sources.sh

# libsndfile's own test programs, built as the shipped DLL was, run in the
# guest against dist/libsndfile-1.dll (about 20 minutes):
# scripts/check-libsndfile.sh.
check-libsndfile: win32 setup-guest
	@bash scripts/check-libsndfile.sh

# Every C++ file of the tree is laid out as .clang-format says
# (scripts/format-check.sh --all); with BASE=<commit>, the lines a change
# since that commit adds or alters.
format-check:
	@bash scripts/setup.sh format
	@bash scripts/format-check.sh $(if $(BASE),$(BASE),--all)

# Every suite of every target, each part timed: scripts/run-tests.sh runs
# the parts scripts/test-parts.txt lists (the packages, the builds, the
# guest's image, the suites).
test:
	@bash scripts/run-tests.sh --build

test-host:
	@bash scripts/run-tests.sh --build host

test-linux32:
	@bash scripts/run-tests.sh --build linux32

test-win32:
	@bash scripts/run-tests.sh --build win32

# The main job on the 64-bit Linux build, which is all it needs: vekhost,
# the demo's sounds and the plug-ins, not the tests, nor SDL2 (`vekhost
# play`; `make host` installs it).
demo:
	@bash scripts/setup.sh host
	@bash scripts/configure.sh host >/dev/null
	@cmake --build --preset host --target vek_demo
	@bash scripts/demo.sh

# The demo through the win32 vekhost and DLLs, under Wine in the guest: out/win32/.
demo-win32: win32 setup-guest
	@bash scripts/guest/run.sh --name demo-win32 --back out/win32 -- env VEK_DEMO_TARGET=win32 scripts/demo.sh

bench:
	@bash scripts/setup.sh host play linux32 bench
	@bash scripts/configure.sh bench >/dev/null
	@cmake --build --preset bench
	@bash scripts/configure.sh bench32 >/dev/null
	@cmake --build --preset bench32
	@bash scripts/run-bench.sh

# Instructions per call of the hot paths and of their anchors, counted by
# valgrind's callgrind on both bench builds, which the machine's load does not
# move: scripts/bench-instructions.py, its paths in bench/instructions.txt,
# the table also in out/bench-instructions.md.
bench-instructions:
	@bash scripts/setup.sh host play linux32 bench
	@bash scripts/configure.sh bench >/dev/null
	@cmake --build --preset bench
	@bash scripts/configure.sh bench32 >/dev/null
	@cmake --build --preset bench32
	@mkdir -p out
	@/usr/bin/python3 scripts/bench-instructions.py --table out/bench-instructions.md

# The libFuzzer targets, one at a time, FUZZ_SECONDS each (60 unless given),
# growing the saved corpus that `make test` replays: scripts/fuzz.sh.
fuzz:
	@bash scripts/setup.sh host fuzz
	@bash scripts/configure.sh fuzz >/dev/null
	@cmake --build --preset fuzz
	@bash scripts/fuzz.sh

# valgrind's memcheck over the host's whole life cycle through vekhost and the
# stand-ins, on a build without sanitizers: scripts/check-memory.sh.
check-memory: memcheck setup-tests
	@bash scripts/check-memory.sh

clean:
	rm -rf build dist out

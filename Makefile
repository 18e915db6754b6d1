# Thin wrapper over the CMake presets; see README.md.
.PHONY: all deps run test soak frames replays bench bench-build bench-smoke fuzz asan tsan format clean

# JOBS sets the parallel jobs of both the build and CTest.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
# Google Benchmark's minimum time of each benchmark, in seconds; empty runs
# each for the library's default time.
BENCH_MIN_TIME ?=

all: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

deps:
	@tools/ensure_packages.sh

# The sample's data folder, made by wayfarer-maker from sample/ (again when
# a source changed); ARGS that name another --data take its place.
SAMPLE_DATA := build/default/sample-data
run: all
	cmake --build --preset default --target sample_data
	./build/default/app/wayfarer $(if $(filter --data --data=%,$(ARGS)),,--data $(SAMPLE_DATA)) $(ARGS)

test: all
	ctest --preset default -j $(JOBS)

# Three processes of the sample playing by themselves in one session for
# SOAK_MINUTES (10): their tick and frame times, memory and traffic (see
# README.md, "The soak"). Not part of the tests.
soak: all
	cmake --build --preset default --target sample_data
	tools/soak.sh build/default

# The play-through replays the play kept in tests/playthrough/sample-quest.replay.
# `make replays` records that play anew (WF_RENEW_REPLAY=1: the test's driver
# plays the quest through the window's input and the recorder writes it),
# then replays it; do so after a change to the sample or to how the game
# plays it, when the replay is refused or parts from its recording.
# `make frames` does the same and also makes the reference frames
# (tests/playthrough/frames) anew from the game as it draws now, and copies
# the README's pictures from them. Look at the new frames before committing
# them: the play-through compares every later run with them.
PLAYTHROUGH := build/default/tests/maker/wf_maker_threads_tests
replays: all
	WF_RENEW_REPLAY=1 $(PLAYTHROUGH) --gtest_filter='SamplePlayThroughTest.*'

frames: all
	WF_RENEW_REPLAY=1 WF_RENEW_FRAMES=1 $(PLAYTHROUGH) --gtest_filter='SamplePlayThroughTest.*'
	mkdir -p docs/images
	cp tests/playthrough/frames/village-square.png docs/images/village.png
	cp tests/playthrough/frames/marta-conversation.png docs/images/inn-talk.png

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench-build: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target wf_benchmarks

bench: bench-build
	tools/run_benchmarks.sh build/bench/bench $(BENCH_MIN_TIME)

# Every benchmark program once, briefly: fails on a build error, a crash or
# a benchmark that stops with an error.
bench-smoke: bench-build
	tools/run_benchmarks.sh build/bench/bench $(or $(BENCH_MIN_TIME),0.01)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tools/run_fuzzers.sh build/fuzz/fuzz $(FUZZ_SECONDS)

format:
	find app src tests bench fuzz tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build

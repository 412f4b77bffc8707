# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/setup), configure and build.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup build run test asan test-clang bench clean bless-golden fuzz-build fuzz fuzz-smoke

setup:
	@scripts/setup

build/$(PRESET)/build.ninja:
	cmake --preset $(PRESET)

build: setup build/$(PRESET)/build.ninja
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@scripts/run-game build/$(PRESET)/murkhollow $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	@scripts/setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The same build and tests with clang 14: warnings as errors there too, and the golden table
# checks that it plays the very games gcc does.
test-clang:
	@scripts/setup
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# After a change meant to play another game: rewrite tests/data/golden/determinism.json, then
# commit it with the change.
bless-golden: build
	MURK_BLESS_GOLDEN=1 build/$(PRESET)/tests/scenarios_tests --gtest_filter='Table/GoldenDeterminism.*'

# The fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer; see fuzz/run).
# fuzz-smoke: a minute of each loader's target, two at a time; fuzz: FUZZ_SECONDS of each.
FUZZ_SECONDS ?= 3600
FUZZ_PARALLEL ?= 2

fuzz-build:
	@scripts/setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz-smoke: fuzz-build
	fuzz/run 60 2

fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

clean:
	rm -rf build

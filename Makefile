# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/setup), configure and build.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup build run test asan bench clean fuzz-build fuzz fuzz-smoke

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

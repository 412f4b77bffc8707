# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/setup), configure and build.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup build run test asan bench clean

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

clean:
	rm -rf build

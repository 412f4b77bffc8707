# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/setup), configure and build.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup build run test asan bench clean web serve-web test-web

setup:
	@scripts/setup

build/$(PRESET)/build.ninja:
	cmake --preset $(PRESET)

build: setup build/$(PRESET)/build.ninja
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@scripts/run-game build/$(PRESET)/murkhollow $(ARGS)

test: build web
	ctest --preset $(PRESET) -j $(JOBS)
	ctest --test-dir build/web-build --output-on-failure -j $(JOBS)

# The browser build in build/web/ (web/build; the first one also builds its libraries, once).
web: setup
	web/build $(JOBS)

serve-web: web
	web/serve.py $(PORT)

# The browser build's tests alone: the page in headless Chromium, and its games against the
# desktop build's.
test-web: build web
	ctest --test-dir build/web-build --output-on-failure -j $(JOBS)

asan:
	@scripts/setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build

# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing (scripts/setup), configure and build.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: setup
setup:
	@scripts/setup

build/$(PRESET)/build.ninja:
	cmake --preset $(PRESET)

.PHONY: build
build: setup build/$(PRESET)/build.ninja
	cmake --build --preset $(PRESET) -j $(JOBS)

.PHONY: run
run: build
	@scripts/run-game build/$(PRESET)/murkhollow $(ARGS)

.PHONY: test
test: build web
	ctest --preset $(PRESET) -j $(JOBS)
	ctest --test-dir build/web-build --output-on-failure -j $(JOBS)

# The browser build in build/web/ (web/build; the first one also builds its libraries, once).
.PHONY: web
web: setup
	web/build $(JOBS)

.PHONY: serve-web
serve-web: web
	web/serve.py $(PORT)

# The browser build's tests alone: the page in headless Chromium, and its games against the
# desktop build's.
.PHONY: test-web
test-web: build web
	ctest --test-dir build/web-build --output-on-failure -j $(JOBS)

.PHONY: asan
asan:
	@scripts/setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The same build and tests with clang 14: warnings as errors there too, and the golden table
# checks that it plays the very games gcc does.
.PHONY: test-clang
test-clang:
	@scripts/setup
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# The golden table's games on the browser build, played under node: the bot and random presser
# rows must give the very reports the desktop builds give.
.PHONY: golden-web
golden-web:
	web/build 2
	tools/determinism/golden_web.py

# After a change meant to play another game: rewrite tests/data/golden/determinism.json, then
# commit it with the change.
.PHONY: bless-golden
bless-golden: build
	MURK_BLESS_GOLDEN=1 build/$(PRESET)/tests/scenarios_tests --gtest_filter='Table/GoldenDeterminism.*'

# The fairness prover over 20 seeds x waves 1-40 of the shipped waves: every wave passable, and
# the tightest one's room (about half a minute on one core).
.PHONY: fairness
fairness: build
	build/$(PRESET)/tools/fairness/fairness_report --seeds 20 --waves 40

# The fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer; see fuzz/run).
# fuzz-smoke: a minute of each loader's target, two at a time; fuzz: FUZZ_SECONDS of each.
FUZZ_SECONDS ?= 3600
FUZZ_PARALLEL ?= 2

.PHONY: fuzz-build
fuzz-build:
	@scripts/setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

.PHONY: fuzz-smoke
fuzz-smoke: fuzz-build
	fuzz/run 60 2

.PHONY: fuzz
fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

# The checks of .clang-tidy over the program's own sources (the preset's compile commands).
.PHONY: tidy
tidy: setup build/$(PRESET)/build.ninja
	run-clang-tidy -p build/$(PRESET) -quiet -j $(JOBS) $$(git ls-files 'engine/*.cpp' 'services/*.cpp' 'game/*.cpp' 'app/*.cpp')

.PHONY: clean
clean:
	rm -rf build

# The leaderboard server under load on loopback: 100 clients submitting real replays for 20 s,
# on SQLite and then on a throwaway PostgreSQL (see tools/server_load/ServerLoad.cpp).
.PHONY: server-load
server-load: build
	build/$(PRESET)/murkhollow-server-load --db sqlite --clients 100 --seconds 20
	build/$(PRESET)/murkhollow-server-load --db postgresql --clients 100 --seconds 20

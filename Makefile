# One front door for building, playing and testing the game.
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench fuzz clean format package test-arm64 balance

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvane

# make play ARGS="--level 5" passes the arguments on to the game.
play: build
	@scripts/play $(ARGS)

# The release game and its content packed into build/release/quorvane-assets.zip, as a phone's
# package carries it (play it alone: build/release/game/quorvane --assets build/release/quorvane-assets.zip).
package: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvane quorvane_assets

# The balance report (docs/balance/): the level bot plays the hundred levels in six styles on the
# release game, the styles in parallel, and the table, the CSVs and the charts are written anew.
balance: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvane balance
	@build/release/tools/balance/balance --out docs/balance

# The sanitized debug suite, then the long whole-game runs on the release build, then the extras.
test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)
	@cmake --preset release >/dev/null
	@cmake --build --preset long -j $(JOBS)
	@ctest --preset long -j $(JOBS)
	@scripts/test-extra

# ARM64 (a phone's CPU) under qemu: needs scripts/install-deps-arm64 first, run on its own since
# the :arm64 libraries may upgrade the machine's libc.
test-arm64:
	@JOBS=$(JOBS) scripts/test-arm64

bench: build
	@cmake --build --preset release -j $(JOBS)
	@scripts/bench

fuzz: deps
	@scripts/fuzz long

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

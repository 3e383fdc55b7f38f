# One front door for building, playing and testing the game.
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench fuzz clean format package

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvane

play: build
	@scripts/play

# The release game and its content packed into build/release/quorvane-assets.zip, as a phone's
# package carries it (play it alone: build/release/game/quorvane --assets build/release/quorvane-assets.zip).
package: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvane quorvane_assets

# The sanitized debug suite, then the long whole-game runs on the release build, then the extras.
test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)
	@cmake --preset release >/dev/null
	@cmake --build --preset long -j $(JOBS)
	@ctest --preset long -j $(JOBS)
	@scripts/test-extra

bench: build
	@cmake --build --preset release -j $(JOBS)
	@scripts/bench

fuzz: deps
	@scripts/fuzz long

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

# Puzzlewink: the two commands of the README. Each installs what is missing, configures,
# builds and runs.
.PHONY: play test deps build-dev build-release bench fuzz format clean

# Debian packages the build, the tests and the game need (README lists why each is there).
PACKAGES := cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libfmt-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
            libsdl2-mixer-dev libicu-dev librsvg2-bin fonts-dejavu-core fonts-comfortaa clang \
            libclang-rt-14-dev libtweeny-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PLAY_ARGS ?=
BENCH_ARGS ?=

deps:
	@bash tools/install-deps.sh $(PACKAGES)

build-dev: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Playing needs the game executable and its baked sprites only, not the tests or benchmarks.
play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target puzzlewink
	./build/release/puzzlewink $(PLAY_ARGS)

# The suite runs in the sanitizer build and again in the optimised build, so a test that passes
# only under the sanitizers (or only without them) cannot land; then the fuzz targets are built
# with clang and each runs for FUZZ_SECONDS (default 20).
test: build-dev build-release
	@ctest --preset dev -j $(JOBS)
	@ctest --preset release -j $(JOBS)
	@JOBS=$(JOBS) bash tools/fuzz-smoke.sh

# Every benchmark, then the ratios against their peers and floors measured in the same run.
bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target pw_bench
	./build/release/pw_bench $(BENCH_ARGS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

# Puzzlewink: the two commands of the README. Each installs what is missing, configures,
# builds and runs.
.PHONY: play test deps build-dev build-release bench fuzz format clean web web-deps web-serve web-test \
        web-measure monkey

# Debian packages the build, the tests and the game need (README lists why each is there).
PACKAGES := cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libfmt-dev libsdl2-dev libpng-dev libsdl2-ttf-dev \
            libsdl2-mixer-dev libicu-dev librsvg2-bin fonts-dejavu-core fonts-comfortaa fonts-paratype clang \
            libclang-rt-14-dev libtweeny-dev libcli11-dev libcurl4-openssl-dev
# The browser build and its test (README, "In the browser" says why each is there).
WEB_PACKAGES := emscripten node-acorn nodejs chromium brotli python3 librsvg2-bin fonts-dejavu-core \
                nlohmann-json3-dev libfmt-dev libcli11-dev \
                fonts-comfortaa fonts-paratype lame pngquant
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Port of `make web-serve` (127.0.0.1 only).
WEB_PORT ?= 8613
PLAY_ARGS ?=
# Each benchmark five times, ours and its peer's runs shuffled together, so a ratio compares medians
# taken side by side rather than two single runs minutes apart.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_report_aggregates_only=true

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
# only under the sanitizers (or only without them) cannot land; the web build and its browser
# test run too, so nothing that breaks the page lands unseen; then the fuzz targets are built
# with clang and each runs for FUZZ_SECONDS (default 20).
test: build-dev build-release web
	@ctest --preset dev -j $(JOBS)
	@ctest --preset release -j $(JOBS)
	@python3 -m unittest discover -s web/test -p 'test_*.py'
	@python3 -m unittest discover -s tools/test -p 'test_*.py'
	@node web/test/play.mjs
	@JOBS=$(JOBS) bash tools/fuzz-smoke.sh

# The careless player on the sanitizer build for SECONDS of wall time (default 600), one seed
# after another from MONKEY_SEED (default: the time); stops at the first fault.
SECONDS ?= 600
MONKEY_SEED ?=
monkey: build-dev
	@bash tools/monkey.sh build/dev/puzzlewink $(SECONDS) $(MONKEY_SEED)

web-deps:
	@bash tools/install-deps.sh $(WEB_PACKAGES)
	@# Some nodejs builds bring npm along; Debian's own ships it as a separate package.
	@command -v npm >/dev/null || bash tools/install-deps.sh npm
	@$(MAKE) --no-print-directory web/test/node_modules/.package-lock.json

# playwright-core at the version pinned in web/test/package-lock.json (it drives Debian's chromium).
web/test/node_modules/.package-lock.json: web/test/package-lock.json
	npm ci --prefix web/test --no-audit --no-fund

# build/web/: index.html, puzzlewink.{js,wasm,data}, manifest, service worker, icons, .br copies.
web: web-deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

web-serve: web
	python3 web/serve.py --port $(WEB_PORT)

web-test: web
	@node web/test/play.mjs

# Every goal of the page next to its measured figure: sizes, the first picture and the first
# playable level on throttled networks, a first visit's downloads, frames at 4x CPU throttling
# (figures in the README).
web-measure: web
	@node web/test/measure.mjs

# Every benchmark, then the ratios against their peers and floors measured in the same run
# (the window rows run on a virtual display: xvfb and xauth).
bench: deps
	@bash tools/install-deps.sh xvfb xauth
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target pw_bench
	./build/release/pw_bench $(BENCH_ARGS)
	@cmake --build --preset release -j $(JOBS) --target pw_window_floor puzzlewink
	@bash bench/window/measure-window.sh build/release

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

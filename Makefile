# The README's two commands, and the builds CI adds. Each installs what a fresh Debian machine lacks first.
.PHONY: deps deps-web format run test build clang sanitizers fuzz ci bench clean web-art web-walkthrough web web-serve web-test web-test-deps bench-web

JOBS ?= $(shell nproc)
# CI sets WERROR=ON: a warning in the project's own code then fails the build.
WERROR ?= OFF

deps:
	bash scripts/install-deps.sh

# What the browser build and its test need besides: emscripten, chromium, the tools that build the libraries
# from Debian's source packages, and Debian's source lines for apt.
deps-web:
	bash scripts/install-deps.sh web

build: deps
	cmake --preset release -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j$(JOBS)

# Builds and starts the game in a window.
run: build
	./build/release/app/bramblegate

# Builds the debug build and runs every test in it.
test: deps
	cmake --preset debug -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset debug -j$(JOBS)
	ctest --preset debug -j$(JOBS)

# The same with clang: everything, benchmarks included, built and tested (a phone toolchain is clang).
clang: deps
	cmake --preset clang -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset clang -j$(JOBS)
	ctest --preset clang -j$(JOBS)

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitizers: deps
	cmake --preset sanitizers -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset sanitizers -j$(JOBS)
	ctest --preset sanitizers -j$(JOBS)

# The fuzz targets (tests/fuzz) built with clang's libFuzzer and the sanitizers, each run for FUZZ_SECONDS from
# its seed corpus; fails on any crash, leak or hang.
FUZZ_SECONDS ?= 40
fuzz: deps
	cmake --preset fuzz -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset fuzz -j$(JOBS) --target fuzz_save_record fuzz_clip_file fuzz_driver_line fuzz_svg_file
	bash scripts/run-fuzzers.sh $(FUZZ_SECONDS)

# Fails when a C or C++ source does not follow .clang-format.
format: deps
	bash scripts/check-format.sh

# What CI runs: the format check, the three test builds and the fuzz targets, with warnings as errors.
ci:
	$(MAKE) format
	$(MAKE) test clang sanitizers fuzz WERROR=ON
	$(MAKE) web-test WERROR=ON NATIVE_PRESET=debug

# Builds the benchmarks and prints their figures.
bench: build
	bash scripts/run-benchmarks.sh build/release

# Pre-rasterised art for a desktop build with BG_SVG_RASTER off or `--art-scale`: assets/art rasterised ahead
# of time into build/web-art/art@1x, @2x and @3x by bg_prerender_art of a desktop build (release, or
# NATIVE_PRESET's). A folder whose art has not changed is left as it is. The browser build does not need it.
WEB_ART_DENSITIES ?= 1 2 3
NATIVE_PRESET ?= release
web-art: deps
	cmake --preset $(NATIVE_PRESET) -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset $(NATIVE_PRESET) -j$(JOBS) --target bg_prerender_art
	./build/$(NATIVE_PRESET)/tools/bg_prerender_art -j $(JOBS) assets/art build/web-art $(WEB_ART_DENSITIES)

# The walkthrough page, made by the native build playing the solution path (its `walkthrough` target), for
# the browser build's site.
web-walkthrough: deps
	cmake --preset $(NATIVE_PRESET) -DBG_WERROR=$(WERROR) >/dev/null
	cmake --build --preset $(NATIVE_PRESET) -j$(JOBS) --target walkthrough

# The browser build, in build/web/site: the libraries built for the browser from Debian's source packages
# (once; cached in build/web-deps), the walkthrough page made by the native build, then the module (which
# carries the SVG art; the browser draws it), the page, the service worker and the manifest.
WEB_PORT ?= 8080
web: deps-web web-walkthrough
	bash scripts/build-web-deps.sh build/web-deps
	cmake --preset web -DBG_WERROR=$(WERROR) -DBG_WEB_WALKTHROUGH_DIR=$(CURDIR)/build/$(NATIVE_PRESET)/app/walkthrough >/dev/null
	cmake --build --preset web -j$(JOBS)

# Builds the browser build and serves it on this machine (http://127.0.0.1:$(WEB_PORT)/); a phone on the same
# network reaches it with WEB_HOST=0.0.0.0.
WEB_HOST ?= 127.0.0.1
web-serve: web
	node tests/web/serve.mjs build/web/site $(WEB_PORT) $(WEB_HOST)

# The browser test (tests/web): the web build played by touch in headless Chromium on a phone's viewport,
# each moment compared with the desktop game's picture; the site's loading (throttled first start, offline
# second start, a rebuilt version), the subset fonts, the walkthrough page and the still page. One file at a
# time, so the timed first start has the machine to itself. Bounded: past WEB_TEST_SECONDS it is stopped and
# fails.
WEB_TEST_SECONDS ?= 300
web-test-deps:
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error

# The desktop game of the pictures to compare with is the native build's (NATIVE_PRESET, as for the art).
web-test: web web-test-deps
	cmake --build --preset $(NATIVE_PRESET) -j$(JOBS) --target bramblegate
	@BG_WEB_SITE=build/web/site BG_DESKTOP=build/$(NATIVE_PRESET)/app/bramblegate BG_WEB_OUT=build/web-test \
	  timeout --kill-after=10 $(WEB_TEST_SECONDS) \
	  node --test --test-concurrency=1 --test-timeout=$$(( $(WEB_TEST_SECONDS) * 1000 - 15000 )) tests/web/harness.test.mjs \
	    tests/web/fonts.test.mjs tests/web/site_load.test.mjs tests/web/touch_play.test.mjs tests/web/walkthrough.test.mjs \
	    tests/web/still_touch.test.mjs; \
	  st=$$?; [ $$st -ne 124 ] || echo "web-test: stopped after $(WEB_TEST_SECONDS) s"; \
	  [ $$st -eq 0 ] || echo "web-test: failed (pictures of any failed comparison are in build/web-test/)"; exit $$st

# The web build's figures beside the floor pages': download size, time to the first frame (first and second
# start), a tick of the 200-clip scene in the browser, a still scene's CPU.
bench-web: web build web-test-deps
	cmake --build --preset web -j$(JOBS) --target tick_bench_web still_floor_web splash_frame_web
	bash scripts/web-benchmarks.sh build/web build/release

clean:
	rm -rf build

# The README's two commands, and the builds CI adds. Each installs what a fresh Debian machine lacks first.
.PHONY: deps run test build clang sanitizers ci bench clean

JOBS ?= $(shell nproc)
# CI sets WERROR=ON: a warning in the project's own code then fails the build.
WERROR ?= OFF

deps:
	bash scripts/install-deps.sh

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

# What CI runs: the three test builds with warnings as errors.
ci:
	$(MAKE) test clang sanitizers WERROR=ON

# Builds the benchmarks and prints their figures.
bench: build
	bash scripts/run-benchmarks.sh build/release

clean:
	rm -rf build

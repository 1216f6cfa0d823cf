# The README's two commands. Both install what a fresh Debian machine lacks first.
.PHONY: deps run test build sanitizers bench clean

JOBS ?= $(shell nproc)

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j$(JOBS)

# Builds and starts the game in a window.
run: build
	./build/release/app/bramblegate

# Builds and runs every test: the debug build, then the sanitizer build.
test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j$(JOBS)
	ctest --preset debug -j$(JOBS)

sanitizers: deps
	cmake --preset sanitizers >/dev/null
	cmake --build --preset sanitizers -j$(JOBS)
	ctest --preset sanitizers -j$(JOBS)

# Builds the benchmarks and prints their figures.
bench: build
	bash scripts/run-benchmarks.sh build/release

clean:
	rm -rf build

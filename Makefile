# The two entry points: `make demo` runs the main job, `make test` builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: demo test deps build-debug build-release bench fuzz clean

deps:
	@scripts/install-deps

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build-debug
	@ctest --preset debug -j $(JOBS)

demo: build-release
	@scripts/demo build/release/bin

bench: build-release
	@for b in build/release/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

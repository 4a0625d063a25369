# The two entry points: `make demo` runs the main job, `make test` builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: demo test deps build-debug build-release bench clean

deps:
	@scripts/install-deps

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The scene-file reader and the image decoders are fuzzed for a bounded time first, so that the test summary ends the run.
FUZZ_SECONDS ?= 90

test: build-debug
	@scripts/run-fuzz $(FUZZ_SECONDS) > build/fuzz.log 2>&1 || (tail -n 40 build/fuzz.log; exit 1)
	@grep -E '^(run-fuzz|stat::number_of_executed_units)' build/fuzz.log || true
	@ctest --preset debug -j $(JOBS)

demo: build-release
	@scripts/demo build/release/bin

bench: deps
	@scripts/install-bench-deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bin/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

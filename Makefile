# The two quick-start commands (make play, make test) plus benchmarks and sanitizers.
JOBS ?= $(shell nproc)
BIN := build/release/puka

.PHONY: play test bench asan deps build screens fuzz clean

deps:
	@tools/deps.sh

build: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	$(BIN)

test: build
	@ctest --preset release -j $(JOBS)

bench: build
	@tools/bench.sh

asan: deps
	@cmake --preset asan > /dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

clean:
	rm -rf build

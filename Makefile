# Thornvale: `make run` plays, `make test` runs every test, `make bench` runs the benchmarks.
JOBS   ?= $(shell nproc)
BUILD  ?= build/release
ASAN   ?= build/asan
ARGS   ?=

.PHONY: run test bench build build-asan setup clean

setup:
	@bash scripts/setup

# Line tables only (-g1): sanitizer reports and backtraces keep file and line, and a clean
# build takes about a third less time than with full debug information.
build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
	  -DTV_SANITIZE=ON -DTV_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS) --target thornvale_tests thornvale

run: build
	$(BUILD)/thornvale $(ARGS)

# The whole suite twice: a plain build, then an ASan + UBSan build where any finding fails.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	cd $(ASAN) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

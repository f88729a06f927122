# Thornvale: `make run` plays, `make test` runs every test, `make bench` runs the benchmarks,
# `make fuzz` fuzzes the save loader, the store file, the asset reader and the console.
JOBS   ?= $(shell nproc)
BUILD  ?= build/release
ASAN   ?= build/asan
FUZZ   ?= build/fuzz
# Seconds each fuzz target runs for, and how many processes each runs in.
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= 1
# All four unless narrowed: FUZZ_TARGETS="StoreFile ConsoleLines".
FUZZ_TARGETS ?=
ARGS   ?=

.PHONY: run test bench build build-asan setup clean fuzz build-fuzz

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

# libFuzzer needs clang; the setup script brings it only for fuzzing, so `make test` never needs it.
build-fuzz:
	@bash scripts/setup --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1" -DTV_FUZZ=ON -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzz_SaveLoad fuzz_StoreFile fuzz_AssetFile fuzz_ConsoleLines

# Every target for FUZZ_SECONDS, side by side; prints executions and findings per target. New
# crashes land in $(FUZZ)/findings/TARGET/; keep each under fuzz/regressions/TARGET/.
fuzz: build-fuzz
	@bash scripts/fuzz $(FUZZ) $(FUZZ_SECONDS) $(FUZZ_WORKERS) $(FUZZ_TARGETS)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

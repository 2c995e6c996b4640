# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build data deps sanitize-test clean

run: build
	$(BUILD)/bestiaron --data-dir data

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Rewrites the bundled creature files data/ZX_n.ZXM from their sources data/src/ZX_n.txt.
data: build
	cmake --build $(BUILD) --target bundled_data

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBESTIARON_SANITIZE=ON -DBESTIARON_BENCHMARKS=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

deps:
	@tools/ensure-deps

clean:
	rm -rf $(BUILD) build-asan

# The two commands a newcomer needs: `make run` and `make test`. Each target
# first installs (tools/ensure-deps) the Debian packages of its own purpose
# only, and builds only what it runs: `make run` the program, `make test` the
# program and the tests, in the same build folder, so that going from one to
# the other rebuilds nothing.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=

# Configures $(BUILD); the arguments add -D settings. Settings given once
# stay in the cache, so `make run` after `make test` keeps the tests
# configured (and leaves them unbuilt).
configure = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(1)

.PHONY: run build test data catalogue screenshots install package bench sanitize-test fuzz clean

run: build
	$(BUILD)/bestiaron --data-dir data

# The program alone.
build:
	@tools/ensure-deps run
	$(call configure)
	cmake --build $(BUILD) -j $(JOBS) --target bestiaron

test:
	@tools/ensure-deps test
	$(call configure,-DBESTIARON_TESTS=ON)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Rewrites the bundled creature files data/ZX_n.ZXM from their sources data/src/ZX_n.txt.
data: build
	cmake --build $(BUILD) -j $(JOBS) --target bundled_data

# Rewrites docs/creatures.md, the catalogue of the bundled creatures, from data/ZX_n.ZXM.
catalogue: build
	cmake --build $(BUILD) -j $(JOBS) --target creature_catalogue_md

# Draws docs/images/menu.png and list.png, the README's pictures of the first screens.
screenshots: build
	cmake --build $(BUILD) -j $(JOBS) --target screen_pictures_png

# The program, its creature files, man page and bash completion under
# $(DESTDIR)$(PREFIX). A build folder that is configured already is only
# brought up to date, so that `sudo make install` after `make` leaves no
# file in it that the user cannot write. The program is installed stripped
# of its debugging information, as the Debian package is: the optimised
# build without its 30 MB of it.
install:
	@tools/ensure-deps run
	@[ -f $(BUILD)/CMakeCache.txt ] || $(call configure)
	cmake --build $(BUILD) -j $(JOBS) --target bestiaron
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# A Debian package of the same, in $(BUILD)/packages.
package: build
	@tools/ensure-deps package
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/packages
	@ls $(BUILD)/packages/*.deb

# Builds and runs the micro-benchmarks; BENCH_ARGS go to Google Benchmark
# (--benchmark_filter=Sheet). bench/run measures whole programs.
BENCH_ARGS ?=
bench:
	@tools/ensure-deps bench
	$(call configure,-DBESTIARON_BENCHMARKS=ON)
	cmake --build $(BUILD) -j $(JOBS) --target bestiaron bestiaron_bench
	$(BUILD)/bench/bestiaron_bench $(BENCH_ARGS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test:
	@tools/ensure-deps sanitize
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBESTIARON_SANITIZE=ON -DBESTIARON_TESTS=ON \
	  -DBESTIARON_BENCHMARKS=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The creature-file fuzz targets (clang, libFuzzer), each on a copy of the
# committed seed corpus, so that the repository is never written:
# 1. the narrow one (bytes in memory through the library, the reports and the
#    outputs) with UndefinedBehaviorSanitizer, for FUZZ_RUNS inputs of up to
#    1 KB: the build that explores, twice as fast as one with
#    AddressSanitizer too;
# 2. the same target with AddressSanitizer and UndefinedBehaviorSanitizer,
#    over every input the first run kept and then for FUZZ_CHECK_RUNS inputs
#    in all;
# 3. the whole-session one, with both, for FUZZ_SECONDS.
# Any crash, sanitizer report, time-out or memory blow-up fails it; the input
# that did it is left in build-fuzz/artifacts/. FUZZ_JOBS above 1 runs the
# session target in that many processes (libFuzzer's -fork).
FUZZ_RUNS ?= 1000000
FUZZ_CHECK_RUNS ?= 200000
FUZZ_OUTPUT_RUNS ?= 150000
FUZZ_OUTPUT_CHECK_RUNS ?= 25000
FUZZ_SECONDS ?= 90
FUZZ_JOBS ?= 1
FUZZ_ENV = ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FUZZ_FLAGS = -timeout=5 -rss_limit_mb=2048 -dict=fuzz/creature_file.dict \
  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
FUZZ_CMAKE = CC=clang CXX=clang++ cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBESTIARON_FUZZ=ON \
  -DBESTIARON_TESTS=OFF -DBESTIARON_BENCHMARKS=OFF
fuzz:
	@tools/ensure-deps fuzz
	$(FUZZ_CMAKE) -B build-fuzz-ub -DBESTIARON_FUZZ_SANITIZERS=undefined
	cmake --build build-fuzz-ub -j $(JOBS) --target creature_bytes_fuzz creature_outputs_fuzz
	$(FUZZ_CMAKE) -B build-fuzz -DBESTIARON_FUZZ_SANITIZERS=address,undefined
	cmake --build build-fuzz -j $(JOBS) --target creature_bytes_fuzz creature_outputs_fuzz \
	  creature_file_fuzz
	rm -rf build-fuzz/corpus build-fuzz/corpus-bytes build-fuzz/corpus-outputs build-fuzz/artifacts
	mkdir -p build-fuzz/artifacts
	cp -r fuzz/corpus build-fuzz/corpus-bytes
	cp -r fuzz/corpus build-fuzz/corpus-outputs
	cp -r fuzz/corpus build-fuzz/corpus
	$(FUZZ_ENV) build-fuzz-ub/fuzz/creature_bytes_fuzz -runs=$(FUZZ_RUNS) -max_len=1024 $(FUZZ_FLAGS) \
	  build-fuzz/corpus-bytes
	$(FUZZ_ENV) build-fuzz/fuzz/creature_bytes_fuzz -runs=$(FUZZ_CHECK_RUNS) -max_len=1024 $(FUZZ_FLAGS) \
	  build-fuzz/corpus-bytes
	$(FUZZ_ENV) build-fuzz-ub/fuzz/creature_outputs_fuzz -runs=$(FUZZ_OUTPUT_RUNS) -max_len=1024 \
	  $(FUZZ_FLAGS) build-fuzz/corpus-outputs
	$(FUZZ_ENV) build-fuzz/fuzz/creature_outputs_fuzz -runs=$(FUZZ_OUTPUT_CHECK_RUNS) -max_len=1024 \
	  $(FUZZ_FLAGS) build-fuzz/corpus-outputs
	$(FUZZ_ENV) build-fuzz/fuzz/creature_file_fuzz -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS)) build-fuzz/corpus
	$(MAKE) --no-print-directory fuzz-store

# The store's targets, with both sanitizers, each for FUZZ_STORE_SECONDS on
# a copy of its own seed corpus: import of a document, and scripts of the
# tracker's command line (fuzz/README.md).
FUZZ_STORE_SECONDS ?= 60
FUZZ_STORE_FLAGS = -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/artifacts/ \
  -print_final_stats=1 -max_total_time=$(FUZZ_STORE_SECONDS)
.PHONY: fuzz-store
fuzz-store:
	@tools/ensure-deps fuzz
	$(FUZZ_CMAKE) -B build-fuzz -DBESTIARON_FUZZ_SANITIZERS=address,undefined
	cmake --build build-fuzz -j $(JOBS) --target store_import_fuzz track_command_fuzz
	rm -rf build-fuzz/corpus-import build-fuzz/corpus-track
	mkdir -p build-fuzz/artifacts
	cp -r fuzz/corpus-import build-fuzz/corpus-import
	cp -r fuzz/corpus-track build-fuzz/corpus-track
	$(FUZZ_ENV) build-fuzz/fuzz/store_import_fuzz $(FUZZ_STORE_FLAGS) -max_len=20000 \
	  -dict=fuzz/store_import.dict build-fuzz/corpus-import
	$(FUZZ_ENV) build-fuzz/fuzz/track_command_fuzz $(FUZZ_STORE_FLAGS) -max_len=400 \
	  -dict=fuzz/track_command.dict build-fuzz/corpus-track
	$(MAKE) --no-print-directory fuzz-web

# The web server's request handling without a socket, with both sanitizers,
# for FUZZ_WEB_SECONDS on a copy of its seed corpus, then the guard's head
# reader for FUZZ_HEAD_SECONDS on its own (fuzz/README.md).
FUZZ_WEB_SECONDS ?= 45
FUZZ_HEAD_SECONDS ?= 45
.PHONY: fuzz-web
fuzz-web:
	@tools/ensure-deps fuzz
	$(FUZZ_CMAKE) -B build-fuzz -DBESTIARON_FUZZ_SANITIZERS=address,undefined
	cmake --build build-fuzz -j $(JOBS) --target web_request_fuzz web_head_fuzz
	rm -rf build-fuzz/corpus-web build-fuzz/corpus-head
	mkdir -p build-fuzz/artifacts
	cp -r fuzz/corpus-web build-fuzz/corpus-web
	cp -r fuzz/corpus-head build-fuzz/corpus-head
	$(FUZZ_ENV) build-fuzz/fuzz/web_request_fuzz -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
	  -max_total_time=$(FUZZ_WEB_SECONDS) -max_len=2048 -dict=fuzz/web_request.dict \
	  build-fuzz/corpus-web
	$(FUZZ_ENV) build-fuzz/fuzz/web_head_fuzz -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
	  -max_total_time=$(FUZZ_HEAD_SECONDS) -max_len=1024 -dict=fuzz/web_head.dict \
	  build-fuzz/corpus-head

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-fuzz-ub

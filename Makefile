# make demo   builds and runs the demo host (ARGS="--quiet --screenshots shots" passes options)
# make test   builds everything and runs the whole test suite
# make bench  builds and runs the benchmarks
# make fuzz   builds the storyboard reader's fuzz target with clang and runs it SECONDS (60)
# make host-project  installs the build into a temporary prefix and builds and runs
#                    examples/host-project against it
# BUILD=<folder> SANITIZE=address,undefined|thread pick a build folder and sanitizers.

BUILD ?= build
SANITIZE ?=
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUOREL_SANITIZE=$(SANITIZE)

SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

.PHONY: deps demo test bench fuzz host-project configure clean

deps:
	@scripts/install-deps

configure: deps
	@$(CONFIGURE) > /dev/null

demo: configure
	cmake --build $(BUILD) --target quorel-demo
	$(BUILD)/examples/quorel-demo $(ARGS)

test: configure
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD)
	@for program in $(BUILD)/bench/*/bench_*; do [ -x "$$program" ] && "$$program"; done

host-project: configure
	cmake --build $(BUILD)
	@prefix=$$(mktemp -d) && trap 'rm -rf "$$prefix"' EXIT && \
	cmake --install $(BUILD) --prefix "$$prefix/install" > /dev/null && \
	cmake -S examples/host-project -B "$$prefix/build" -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	      -DCMAKE_PREFIX_PATH="$$prefix/install" > /dev/null && \
	cmake --build "$$prefix/build" && \
	"$$prefix/build/app"

# Only the reader and pugixml go into the fuzz target. New inputs it finds stay in
# $(FUZZ_BUILD)/corpus; fuzz/corpus holds the seed files kept in the tree.
fuzz: deps
	@scripts/install-deps clang-14 libclang-rt-14-dev
	@mkdir -p $(FUZZ_BUILD)/corpus
	clang++-14 -std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined \
	    -fno-sanitize-recover=all -Iplatform fuzz/StoryboardReaderFuzzer.cpp platform/uikit/UIStoryboardReader.cpp \
	    $$(pkg-config --cflags --libs pugixml) -o $(FUZZ_BUILD)/storyboard-reader
	$(FUZZ_BUILD)/storyboard-reader -max_total_time=$(SECONDS) -dict=fuzz/storyboard.dict \
	    -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/corpus

clean:
	rm -rf $(BUILD)

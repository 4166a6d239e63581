# make demo   builds and runs the demo host
# make test   builds everything and runs the whole test suite
# make bench  builds and runs the benchmarks
# BUILD=<folder> SANITIZE=address,undefined|thread pick a build folder and sanitizers.

BUILD ?= build
SANITIZE ?=
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUOREL_SANITIZE=$(SANITIZE)

.PHONY: deps demo test bench configure clean

deps:
	@scripts/install-deps

configure: deps
	@$(CONFIGURE) > /dev/null

demo: configure
	cmake --build $(BUILD) --target quorel-demo
	$(BUILD)/examples/quorel-demo

test: configure
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD)
	@for program in $(BUILD)/bench/*/bench_*; do [ -x "$$program" ] && "$$program"; done

clean:
	rm -rf $(BUILD)

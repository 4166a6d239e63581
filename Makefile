# make demo   builds and runs the demo host
# make test   builds everything and runs the whole test suite
# make bench  builds and runs the benchmarks
# make host-project  installs the build into a temporary prefix and builds and runs
#                    examples/host-project against it
# BUILD=<folder> SANITIZE=address,undefined|thread pick a build folder and sanitizers.

BUILD ?= build
SANITIZE ?=
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUOREL_SANITIZE=$(SANITIZE)

.PHONY: deps demo test bench host-project configure clean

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

bench: deps
	@scripts/install-deps libopencv-dev opencv-data
	@$(CONFIGURE) > /dev/null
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

clean:
	rm -rf $(BUILD)

# `make run` and `make test` work on a fresh Debian 12 machine: they install what is missing first.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Developers build with warnings as errors; a plain cmake build does not.
WERROR ?= -DZIDUVO_WERROR=ON
JOBS ?= $(shell nproc)

.PHONY: all deps build run test clean

all: build

deps:
	@scripts/install-deps

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(WERROR)
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/ziduvo

# Window tests need a display: without one, the whole run goes under Xvfb.
test: build
	@cd $(BUILD) && if [ -n "$$DISPLAY" ]; then ctest --output-on-failure -j $(JOBS); \
	  else xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j $(JOBS); fi

clean:
	rm -rf $(BUILD)

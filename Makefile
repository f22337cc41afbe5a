# The two entry points: `make test` and, once the game starts, `make play`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
# The build `make suite` runs the tests of (`make test` names each in turn).
SUITE_BUILD ?= $(BUILD)
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs, and how many run at once.
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 4
FUZZ_TARGETS ?=
CMAKE_FLAGS ?=
# Line tables and function names: enough for the sanitizers' stack traces
# and a debugger's backtrace, at a good part less compile and link time
# than full debug information. `make test` and `make play` share the
# release build, so both configure it with the same flags.
DEBUG_INFO ?= -g1
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG"

.PHONY: test deps build asan fuzz play clean data suite suite-headless suite-x11

test: deps build
	@$(MAKE) --no-print-directory suite SUITE_BUILD=$(BUILD)
	$(MAKE) asan

# The x11 tests run beside the headless ones: the play-through spends much
# of its time waiting for the game, and the headless tests use that time.
# Each set prints its results when it ends. The tests are listed once
# before: each ctest lists a newly built test binary's cases into the build
# folder, and two at once would write the same files.
suite:
	cd $(SUITE_BUILD) && ctest -N > /dev/null
	@$(MAKE) --no-print-directory -j2 --output-sync=target suite-headless suite-x11

suite-headless:
	cd $(SUITE_BUILD) && ctest --output-on-failure -j$(JOBS) -LE x11

suite-x11:
	cd $(SUITE_BUILD) && xvfb-run -a ctest --output-on-failure -j$(JOBS) -L x11

deps:
	@bash tools/install_deps.sh

build:
	cmake -S . -B $(BUILD) -G Ninja $(RELEASE_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# The sanitizer build uses clang: it compiles the instrumented tests in half
# the time gcc takes, and a second compiler's warnings come with it.
asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO)" -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_INFO)" \
	  -DORU_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	@$(MAKE) --no-print-directory suite SUITE_BUILD=$(ASAN_BUILD)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DORU_FUZZ=ON -DORU_WERROR=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash tools/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Remakes data/ and the root files from tools/datagen/ (the outputs are
# committed; nothing else needs this), then checks them.
data:
	@bash tools/install_deps.sh data
	/usr/bin/python3 tools/datagen/all.py

# Builds the program and the pak tool, stages them with the packed data in
# $(BUILD)/stage and starts the game there.
play: deps
	cmake -S . -B $(BUILD) -G Ninja $(RELEASE_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target saltglass pak
	@bash tools/play.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The two entry points: `make test` and, once the game starts, `make play`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: test deps build asan play clean

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE x11
	cd $(BUILD) && xvfb-run -a ctest --output-on-failure -j$(JOBS) -L x11
	$(MAKE) asan

deps:
	@bash tools/install_deps.sh

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORU_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE x11
	cd $(ASAN_BUILD) && xvfb-run -a ctest --output-on-failure -j$(JOBS) -L x11

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

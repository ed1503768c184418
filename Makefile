# Two commands for a newcomer: `make run` and `make test`. See README.md.
BUILD      := build
ASAN_BUILD := build-asan
JOBS       ?= $(shell nproc)

.PHONY: all deps configure test run bench package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Builds and runs every test twice: once in build/ and once with AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks included) in build-asan/, since the program reads whatever files
# people hand it.
test: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALLYVANE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

run: deps all
	$(BUILD)/Tallyvane

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench

# The Debian packages in build/package/, built by dpkg-buildpackage from a copy of the tree and checked
# by lintian and hardening-check (packaging/build-packages). See README.md for what it takes.
package: deps
	rm -rf $(BUILD)/package
	JOBS=$(JOBS) packaging/build-packages $(BUILD)/package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The two commands of the README. Each one does the whole set-up on a fresh machine:
# missing Debian packages, configure, build.
#
# CI (.ci/run) sets up once and builds once, then gives each later stage what it has done:
# INSTALLED=1 leaves out the check of the Debian packages, BUILT=1 (which implies it) also
# the configure and the build, so that test and check-test-names run on $(BUILD_DIR) as it is.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FOLDER ?=
# Debug information of the build (full, lines or none; CMake option LV_DEBUG_INFO): empty
# keeps what the build folder has, full when new.
DEBUG_INFO ?=

INSTALLED ?=
BUILT ?=
SET_UP = $(if $(INSTALLED)$(BUILT),,setup)
BUILT_FIRST = $(if $(BUILT),,build)

.PHONY: all setup build run test test-sanitize fuzz format check-style check-format check-names clean

all: build

setup:
	@bash scripts/install-deps.sh

build: $(SET_UP)
	cmake -S . -B $(BUILD_DIR) $(if $(DEBUG_INFO),-DLV_DEBUG_INFO=$(DEBUG_INFO))
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/velaro $(if $(FOLDER),"$(FOLDER)")

test: $(BUILT_FIRST)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test name a plain identifier, listed once: the same names in every build.
.PHONY: check-test-names
check-test-names: $(BUILT_FIRST)
	bash scripts/check-test-names.sh $(BUILD_DIR)

# The whole test suite once more, built with AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer; any report fails the run. Its objects carry line tables only
# (enough for the reports), and it leaves out the benchmarks, which no test runs.
ASAN_BUILD_DIR ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: $(SET_UP)
	cmake -S . -B $(ASAN_BUILD_DIR) -DLV_SANITIZE=ON -DLV_DEBUG_INFO=lines -DLV_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (in parallel);
# findings are kept in fuzz/regressions/ and fail the run.
FUZZ_SECONDS ?= 60

fuzz: $(SET_UP)
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The code style (README, "Code style"): `format` renames to the naming rule (clang-tidy),
# then formats (clang-format-19); `check-style` lists what differs and fails if anything does.
# The names are read from the build's compile database, so both build first;
# `check-format` alone takes seconds and builds nothing.
format: build
	JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) bash scripts/style.sh apply

check-style: build
	JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) bash scripts/style.sh check

check-format: $(SET_UP)
	JOBS=$(JOBS) bash scripts/style.sh check-format

check-names: build
	JOBS=$(JOBS) BUILD_DIR=$(BUILD_DIR) bash scripts/style.sh check-names

clean:
	rm -rf $(BUILD_DIR)

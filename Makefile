# The two commands of the README. Each one does the whole set-up on a fresh machine:
# missing Debian packages, configure, build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FOLDER ?=

.PHONY: all setup build run test test-sanitize fuzz format check-style clean

all: build

setup:
	@bash scripts/install-deps.sh

build: setup
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/velaro $(if $(FOLDER),"$(FOLDER)")

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test name a plain identifier, listed once: the same names in every build.
.PHONY: check-test-names
check-test-names: build
	bash scripts/check-test-names.sh $(BUILD_DIR)

# The whole test suite once more, built with AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer; any report fails the run.
ASAN_BUILD_DIR ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: setup
	cmake -S . -B $(ASAN_BUILD_DIR) -DLV_SANITIZE=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (in parallel);
# findings are kept in fuzz/regressions/ and fail the run.
FUZZ_SECONDS ?= 60

fuzz: setup
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The code style (README, "Code style"): `format` renames to the naming rule (clang-tidy),
# then formats (clang-format-19); `check-style` lists what differs and fails if anything does.
format: setup
	JOBS=$(JOBS) bash scripts/style.sh apply

check-style: setup
	JOBS=$(JOBS) bash scripts/style.sh check

clean:
	rm -rf $(BUILD_DIR)

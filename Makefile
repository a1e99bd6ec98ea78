# The two commands of the README. Each one does the whole set-up on a fresh machine:
# missing Debian packages, configure, build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FOLDER ?=

.PHONY: all setup build run test clean

all: build

setup:
	@bash scripts/install-deps.sh

build: setup
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/velaro ]; then \
	  exec $(BUILD_DIR)/velaro $(if $(FOLDER),"$(FOLDER)"); \
	else \
	  echo "velaro is not built yet: the program does not exist in this version."; exit 1; \
	fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

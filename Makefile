# Front door: `make` builds build/quorlix and build/quorlix-render, `make run` lists the two
# samples in examples/,
# `make test` runs every test. Each first installs what it needs and is missing.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake

.PHONY: all setup configure build test run clean

# Further targets (benchmarks, fuzzing, sanitizers, install and package) live in mk/*.mk; a file
# there may add to EXTRA_TESTS what `make test` runs after the main suite.
.DEFAULT_GOAL := all
EXTRA_TESTS :=

# `make setup` installs what building needs, and what the goals on the command line need besides:
# a file in mk/ adds to SETUP_TARGETS with $(call setup_for,GOALS,SETUP_TARGET).
setup_for = $(if $(filter $(1),$(MAKECMDGOALS)),$(2))
SETUP_TARGETS := build $(call setup_for,test,test)
-include $(sort $(wildcard mk/*.mk))

all: build

setup:
	@scripts/setup.sh $(strip $(SETUP_TARGETS))

configure: setup
	@$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifneq ($(EXTRA_TESTS),)
	@$(MAKE) --no-print-directory $(EXTRA_TESTS)
endif

# Builds the program alone, quietly, so the listing is what the terminal shows.
run: configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target quorlix -- --no-print-directory >/dev/null
	@$(BUILD)/quorlix 'examples/*.pas'

clean:
	rm -rf $(BUILD)

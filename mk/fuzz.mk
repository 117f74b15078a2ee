# Coverage-guided fuzzing with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, in a
# clang build of its own. `make fuzz` runs every target for FUZZ_SECONDS from seeds made at run
# time from the Free Pascal corpus and the small hand-made seeds in fuzz/seeds/; what a target
# finds is kept in $(FUZZ_BUILD)/findings/ and makes the run fail.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= console_fuzz listing_fuzz command_line_fuzz render_stream_fuzz
# Parallel fuzzing processes per target (libFuzzer's -fork); 0 runs one process.
FUZZ_FORKS   ?= 0
FUZZ_FLAGS   ?= -max_len=8192 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1

SETUP_TARGETS += $(call setup_for,fuzz fuzz-build,fuzz)

.PHONY: fuzz fuzz-build fuzz-seeds

fuzz-build: setup
	@$(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORLIX_FUZZ=ON >/dev/null
	@$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz-seeds:
	@scripts/fuzz-seeds.sh $(FUZZ_BUILD)/seeds $(FUZZ_TARGETS)

fuzz: fuzz-build fuzz-seeds
	@scripts/fuzz-run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_FORKS) "$(FUZZ_FLAGS)" $(FUZZ_TARGETS)

# `make bench`: the micro-benchmarks, the whole-process figures against cat and the peak resident
# memory, how a listing grows with the number of files in a directory, and the renderer's pages
# per second. `make bench-peers`: the same slice through the tools users would pick instead
# (installed by this target only). BENCH_DIR holds the joined corpus, the outputs and the
# directories of many files.
BENCH_DIR ?= $(BUILD)/bench

SETUP_TARGETS += $(call setup_for,bench bench-micro bench-process bench-directory bench-peers bench-render,bench)

.PHONY: bench bench-micro bench-process bench-directory bench-peers bench-render

bench: bench-micro bench-process bench-directory bench-render

bench-micro: build
	@test -x $(BUILD)/quorlix_bench || \
	  { echo "bench: $(BUILD)/quorlix_bench was not built (is libbenchmark-dev installed?)" >&2; exit 1; }
	@$(BUILD)/quorlix_bench --benchmark_counters_tabular=true

bench-process: build
	@bench/whole_process.sh $(BUILD)/quorlix $(BENCH_DIR)

bench-directory: build
	@bench/directory_scaling.sh $(BUILD)/quorlix $(BENCH_DIR)

# quorlix-render: pages per second for the slice's Epson listing, and its peak memory.
bench-render: build
	@bench/render_bench.sh $(BUILD)/quorlix $(BUILD)/quorlix-render $(BENCH_DIR)

bench-peers: build
	@bench/peers.sh --install $(BUILD)/quorlix $(BENCH_DIR)

# Micro-benchmarks (Google Benchmark from Debian's libbenchmark-dev): built with everything else so
# they keep compiling, run by `make bench`.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  add_executable(quorlix_bench ${bench_sources})
  target_link_libraries(quorlix_bench PRIVATE quorlix_core benchmark::benchmark benchmark::benchmark_main)
endif()

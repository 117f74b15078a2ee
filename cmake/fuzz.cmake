# Coverage-guided fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer).
# They are built only in a clang build of their own, configured with -DQUORLIX_FUZZ=ON (see
# mk/fuzz.mk); there the program's modules are instrumented for coverage and the sanitizers.
option(QUORLIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(QUORLIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g -O1)
  foreach(layer ${quorlix_layers})
    target_compile_options(${layer} PRIVATE -fsanitize=fuzzer-no-link ${fuzz_sanitizers})
  endforeach()

  file(GLOB fuzz_helpers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/support/*.cpp)
  # The reserved words written out once for every checker, the tests' and the fuzz targets'.
  list(APPEND fuzz_helpers ${PROJECT_SOURCE_DIR}/tests/support/reserved_words.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/free_pascal_reference.cpp
                           ${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp)
  add_library(quorlix_fuzz_support STATIC ${fuzz_helpers})
  target_include_directories(quorlix_fuzz_support PUBLIC ${PROJECT_SOURCE_DIR}/fuzz
                                                         ${PROJECT_SOURCE_DIR}/tests)
  # The checking code is optimised further than the program, whose code is what gets explored.
  target_compile_options(quorlix_fuzz_support PRIVATE ${fuzz_sanitizers} -O2)
  target_link_libraries(quorlix_fuzz_support PUBLIC quorlix_core)

  file(GLOB fuzz_targets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(source ${fuzz_targets})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    # The target itself checks, it is not explored: only the program is instrumented for coverage.
    target_compile_options(${name} PRIVATE ${fuzz_sanitizers} -O2)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
    target_link_libraries(${name} PRIVATE quorlix_fuzz_support)
    list(APPEND fuzz_target_names ${name})
  endforeach()
  add_custom_target(fuzz_targets DEPENDS ${fuzz_target_names})
endif()

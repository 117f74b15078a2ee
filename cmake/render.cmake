# quorlix-render, the second program: a printer listing as a PDF. Its modules are a library of
# their own that needs only the character sets below it (code page 437 and UTF-8), cairo and
# FreeType; its unit tests sit beside them in src/render/.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RENDER_DEPS REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ft freetype2)

file(GLOB render_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/render/*.cpp)
list(FILTER render_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER render_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(quorlix_render STATIC ${render_sources})
target_include_directories(quorlix_render PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quorlix_render PUBLIC charset PkgConfig::RENDER_DEPS)

add_executable(quorlix-render ${PROJECT_SOURCE_DIR}/src/render/main.cpp)
target_compile_definitions(quorlix-render PRIVATE QUORLIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(quorlix-render PRIVATE quorlix_render)
target_link_options(quorlix-render PRIVATE -static-libstdc++ -static-libgcc)
if(quorlix_lto)
  target_compile_options(quorlix_render PRIVATE -flto=auto -ffat-lto-objects)
  target_compile_options(quorlix-render PRIVATE -flto=auto)
  target_link_options(quorlix-render PRIVATE -flto=auto)
endif()

file(GLOB render_unit_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/render/*_test.cpp)
if(render_unit_tests AND GTest_FOUND)
  add_executable(render_tests ${render_unit_tests})
  target_link_libraries(render_tests PRIVATE quorlix_render GTest::gtest GTest::gmock
                                             GTest::gtest_main)
  # GCC 12 warns wrongly on joining a literal and a std::string (its bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(render_tests PRIVATE -Wno-restrict)
  endif()
  gtest_discover_tests(render_tests DISCOVERY_TIMEOUT 120)
endif()

# The stream parser's fuzz target (fuzz/render_stream_fuzz.cpp, made by cmake/fuzz.cmake with the
# others) explores this library, instrumented like the program's modules.
if(QUORLIX_FUZZ)
  target_compile_options(quorlix_render PRIVATE -fsanitize=fuzzer-no-link
                         -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer -g -O1)
  cmake_language(DEFER CALL target_link_libraries render_stream_fuzz PRIVATE quorlix_render)
endif()

# The whole-program tests run the second program too.
if(TARGET program_tests)
  add_dependencies(program_tests quorlix-render)
  target_compile_definitions(program_tests PRIVATE
                             QUORLIX_RENDER_BINARY="$<TARGET_FILE:quorlix-render>")
endif()

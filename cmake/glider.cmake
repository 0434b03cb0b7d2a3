# Shared build settings of every glider target.

# Adds a folder of the source tree. Every folder a CMakeLists.txt names must exist with its own
# CMakeLists.txt: a missing one is a configure error, never a silent skip.
macro(glider_subdir dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing: "
                        "the folder list of ${CMAKE_CURRENT_LIST_FILE} names a folder that is not there")
  endif()
  add_subdirectory(${dir})
endmacro()

# Besides the undefined-behaviour group, a float converted to an integer it does not fit (a NaN or a
# huge value out of a damaged file) is undefined too: it is checked as well.
set(GLIDER_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
  -fno-sanitize-recover=undefined,float-cast-overflow)
set(GLIDER_SANITIZE_LINK_FLAGS ${GLIDER_SANITIZE_FLAGS})
# The modules are loaded with dlopen into programs that carry the same runtime. gcc links the shared
# sanitizer runtime into programs and modules alike. clang links a static one into programs only,
# which leaves a module's sanitizer names undefined: without the fuzzer, every target takes clang's
# shared runtime instead (found through the run path); with it, the fuzz programs must carry the
# static runtime and libFuzzer, and the modules take both from the program that loads them.
set(GLIDER_MODULE_UNDEFINED_FROM_PROGRAM OFF)
if(GLIDER_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  if(GLIDER_FUZZ)
    set(GLIDER_MODULE_UNDEFINED_FROM_PROGRAM ON)
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
      OUTPUT_VARIABLE GLIDER_CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND GLIDER_SANITIZE_LINK_FLAGS -shared-libsan -Wl,-rpath,${GLIDER_CLANG_RUNTIME_DIR})
  endif()
endif()

# Warnings, visibility and the sanitizers for one target.
function(glider_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(GLIDER_SANITIZE)
    target_compile_options(${target} PRIVATE ${GLIDER_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${GLIDER_SANITIZE_LINK_FLAGS})
  endif()
endfunction()

# What a module is built as: a shared object loaded by name, or, in the web build, a static library.
if(EMSCRIPTEN)
  set(GLIDER_MODULE_KIND STATIC)
else()
  set(GLIDER_MODULE_KIND MODULE)
endif()

# A module loaded at run time by name: <name>-w32.so in the runtime folder's Modules, or in
# DIRECTORY for the stand-in and probe modules the tests build and load themselves. Every module
# is linked the same way, so that each builds in every configuration (the fuzz build included).
function(glider_module target name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "" ${ARGN})
  if(EMSCRIPTEN)
    # No loader in a browser: the module is a static library linked into the program, which
    # registers it with Base by name.
    glider_defaults(${target})
    return()
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${GLIDER_MODULE_DIR})
  endif()
  glider_defaults(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${name}-w32"
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
  # A module must resolve everything it uses when it is built, not when it is loaded.
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(GLIDER_MODULE_UNDEFINED_FROM_PROGRAM)
    target_link_options(${target} PRIVATE -Wl,-z,undefs)
  endif()
endfunction()

# A GoogleTest program; every test case runs as its own ctest test, headless (the SDL drivers
# come from glider_test_env, set before main).
# BOTH_GL: tests that draw run twice, on the desktop OpenGL and (named es3.*, with GLIDER_TEST_GL=es3)
# on OpenGL ES 3.0 through the fixed-function layer; ES3_ONLY: only the second way. ENVIRONMENT:
# variables (NAME=VALUE) every test of the program runs with.
function(glider_gtest target)
  cmake_parse_arguments(ARG "BOTH_GL;ES3_ONLY" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} $<TARGET_OBJECTS:glider_test_env>)
  glider_defaults(${target})
  find_package(GTest REQUIRED)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE
    GLIDER_SHOW_DIR="${GLIDER_SHOW_DIR}"
    GLIDER_TEST_BIN_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  include(GoogleTest)
  if(NOT ARG_ES3_ONLY)
    gtest_discover_tests(${target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_BOTH_GL OR ARG_ES3_ONLY)
    gtest_discover_tests(${target}
      TEST_PREFIX es3.
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ENVIRONMENT GLIDER_TEST_GL=es3)
  endif()
endfunction()

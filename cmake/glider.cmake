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

set(GLIDER_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Warnings, visibility and the sanitizers for one target.
function(glider_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(GLIDER_SANITIZE)
    target_compile_options(${target} PRIVATE ${GLIDER_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${GLIDER_SANITIZE_FLAGS})
  endif()
endfunction()

# A module of the runtime folder: Modules/<name>-w32.so, loaded at run time by name.
function(glider_module target name)
  glider_defaults(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${name}-w32"
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${GLIDER_MODULE_DIR})
  # A module must resolve everything it uses when it is built, not when it is loaded.
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

# A GoogleTest program; every test case runs as its own ctest test, headless (the SDL drivers
# come from glider_test_env, set before main).
function(glider_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} $<TARGET_OBJECTS:glider_test_env>)
  glider_defaults(${target})
  find_package(GTest REQUIRED)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE
    GLIDER_SHOW_DIR="${GLIDER_SHOW_DIR}"
    GLIDER_TEST_BIN_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

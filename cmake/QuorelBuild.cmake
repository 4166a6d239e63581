# Compiler settings shared by every target, sanitizer switches, and the helper that
# declares one platform service library.

set(QUOREL_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")

add_compile_options(-Wall -Wextra -Wpedantic -Werror -g)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-O3)
endif()

if(QUOREL_SANITIZE)
  add_compile_options(-fsanitize=${QUOREL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUOREL_SANITIZE})
endif()

# Shared libraries find their siblings next to them, wherever the build tree is.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# quorel_platform_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One platform service: a shared library named platform_<name> whose headers are
# included as "<name>/Header.h".
function(quorel_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(platform_${name} SHARED ${ARG_SOURCES})
  target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(platform_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# quorel_test(<name> SOURCES ... DEPS ...)
# One GoogleTest executable for an area, registered with ctest test by test. Every case of a
# parameterized test carries a name of its own, so ctest lists the names without the values.
function(quorel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorel_test_support ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

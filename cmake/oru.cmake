# Build helpers shared by every folder.

set(ORU_WARNINGS -Wall -Wextra)
if(ORU_WERROR)
  list(APPEND ORU_WARNINGS -Werror)
endif()

if(ORU_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

if(ORU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# oru_library(name folder [ALSO folder...] [HEADERS_ONLY] DEPS ...): a static
# library of every .cpp in the folder (not its subfolders) and in the ALSO
# folders; a folder without sources, or one marked HEADERS_ONLY (its sources
# compile into another library through ALSO), yields an interface library so
# that dependents can name it. Every such library joins the project's library
# graph, which the library_graph test checks for loops.
function(oru_library name folder)
  cmake_parse_arguments(ARG "HEADERS_ONLY" "" "ALSO;DEPS" ${ARGN})
  set(sources)
  if(NOT ARG_HEADERS_ONLY)
    foreach(dir ${folder} ${ARG_ALSO})
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    # Each folder compiles as one unit: the suite's build is dominated by
    # parsing the same headers once per source file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORU_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORU_LIBRARIES ${name})
endfunction()

# Writes the project's library graph as the build holds it once every
# directory is configured: each library made by oru_library with the targets
# it links (back edges added later by target_link_libraries included).
function(oru_write_library_graph file)
  get_property(libraries GLOBAL PROPERTY ORU_LIBRARIES)
  set(text "set(ORU_LIBRARIES \"${libraries}\")\n")
  foreach(library ${libraries})
    get_target_property(type ${library} TYPE)
    set(deps)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${library} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(public ${library} INTERFACE_LINK_LIBRARIES)
    if(public)
      list(APPEND deps ${public})
    endif()
    list(REMOVE_DUPLICATES deps)
    string(REPLACE "\"" "\\\"" deps "${deps}")
    string(APPEND text "set(ORU_DEPS_${library} \"${deps}\")\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# Every test finds the back buffer discarded after Present, as a device that
# draws into its window leaves it: nothing may count on its contents.
set(ORU_TEST_ENV
  "COMPAT_D3D8_DISCARD=1"
  "MESA_GL_VERSION_OVERRIDE=2.1"
  "MESA_GLSL_VERSION_OVERRIDE=120"
  "LIBGL_ALWAYS_SOFTWARE=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")

# oru_test_folder(folder LIBS ... [NO_SANITIZE]): one test binary for every
# *_test.cpp in tests/<folder>; files named *_x11_test.cpp go into a second
# binary labelled x11, run under a real X server. NO_SANITIZE keeps the
# binaries out of the sanitizer build (the Ruby interpreter does not run
# under AddressSanitizer).
function(oru_test_folder folder)
  cmake_parse_arguments(ARG "NO_SANITIZE" "" "LIBS" ${ARGN})
  if(ORU_SANITIZE AND ARG_NO_SANITIZE)
    return()
  endif()
  string(REPLACE "/" "_" stem "${folder}")
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  file(GLOB x11 CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_x11_test.cpp)
  set(plain ${all})
  if(x11)
    list(REMOVE_ITEM plain ${x11})
  endif()
  foreach(kind plain x11)
    if(NOT ${kind})
      continue()
    endif()
    if(kind STREQUAL "x11")
      set(target test_${stem}_x11)
      set(labels x11)
    else()
      set(target test_${stem})
      set(labels unit)
    endif()
    add_executable(${target} ${${kind}})
    # Test sources are many and small: no optimiser, the test framework
    # parsed once per binary and each binary's files compiled as one unit
    # keep the suite's build short on two cores. Helpers in a test file's
    # anonymous namespace therefore need names of their own in that binary.
    target_compile_options(${target} PRIVATE ${ORU_WARNINGS} -O0)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} oru_test_main GTest::gtest GTest::gmock)
    # gtest_discover_tests hands each list element of a property on as an
    # argument of its own, so an ENVIRONMENT list keeps only its first
    # variable: the variables are set by running each test through env.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${ORU_TEST_ENV})
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}")
  endforeach()
endfunction()

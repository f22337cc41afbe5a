# Build helpers shared by every folder.

set(ORU_WARNINGS -Wall -Wextra)
if(ORU_WERROR)
  list(APPEND ORU_WARNINGS -Werror)
endif()

if(ORU_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# lld links the suite's large test binaries in half the time of the default
# linker; without it the default one does.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORU_HAVE_LLD)
if(ORU_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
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
  # The software renderer draws in the calling thread: a test draws little,
  # and the suite already runs one test process per core, so a pool of
  # drawing threads in every process only costs its start-up.
  "LP_NUM_THREADS=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
  # The sanitizer runtime's __tls_get_addr interceptor (clang 14) takes a
  # dynamic TLS block of the GL driver that happens to start at a certain
  # page offset for an old glibc's and hands the leak check a range that is
  # not there: its tracer then crashes at exit, now and then, after a test
  # that passed. Not intercepting keeps the leak check whole otherwise.
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")

# The compile options and definitions a target takes from the libraries it
# links, gathered through their interfaces (links marked LINK_ONLY carry
# none), as one sorted list.
function(oru_usage_flags out)
  set(queue ${ARGN})
  set(seen)
  set(flags)
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(values ${item} ${property})
      if(values)
        foreach(value ${values})
          list(APPEND flags "${property}=${value}")
        endforeach()
      endif()
    endforeach()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES flags)
  list(SORT flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# oru_test_pch(target LIBS ...): the test framework's precompiled header for
# a test binary. Building it takes longer than compiling most binaries' own
# tests, so binaries that compile with the same flags share one, built by a
# holder target of that set of flags. The compiler takes a precompiled
# header only where the macros it saw are defined alike (the -Winvalid-pch
# warning is an error here), hence one holder per set of flags the linked
# libraries bring (SDL's, the threads' and none are the usual ones).
set(ORU_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
function(oru_test_pch target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  oru_usage_flags(flags ${ARG_LIBS})
  string(SHA1 key "${flags}")
  string(SUBSTRING ${key} 0 8 key)
  set(holder oru_test_pch_${key})
  if(NOT TARGET ${holder})
    add_library(${holder} OBJECT ${CMAKE_SOURCE_DIR}/tests/support/pch_holder.cpp)
    target_compile_options(${holder} PRIVATE ${ORU_WARNINGS} -O0)
    target_precompile_headers(${holder} PRIVATE ${ORU_TEST_PCH_HEADERS})
    target_link_libraries(${holder} PRIVATE ${ARG_LIBS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Seconds a test binary may take to list its tests.
set(ORU_TEST_DISCOVERY_TIMEOUT 120)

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
    # parsed once for all binaries of like flags and each binary's files
    # compiled as one unit keep the suite's build short on two cores.
    # Helpers in a test file's anonymous namespace therefore need names of
    # their own in that binary.
    target_compile_options(${target} PRIVATE ${ORU_WARNINGS} -O0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} oru_test_main GTest::gtest GTest::gmock)
    oru_test_pch(${target} LIBS ${ARG_LIBS} oru_test_main GTest::gtest GTest::gmock)
    # gtest_discover_tests hands each list element of a property on as an
    # argument of its own, so an ENVIRONMENT list keeps only its first
    # variable: the variables are set by running each test through env.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${ORU_TEST_ENV})
    # Listing a binary's tests starts it like a test does; on a loaded
    # two-core machine that took longer than the default five seconds. The
    # limit only ends a hang.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT ${ORU_TEST_DISCOVERY_TIMEOUT}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}")
  endforeach()
endfunction()

# The play-through of the real program under X (tests/acceptance/drive.py),
# once the program exists. It starts its own X server with a screen large
# enough for the window; screenshots stay in build/acceptance. It takes two
# to three minutes on a loaded machine, several times that under the
# sanitizers: the time limit only ends a hang.
add_executable(read_player_files ${CMAKE_SOURCE_DIR}/tests/acceptance/read_player_files.cpp)
target_link_libraries(read_player_files PRIVATE settings oru_io oru_core)
target_include_directories(read_player_files PRIVATE ${CMAKE_SOURCE_DIR})
if(TARGET saltglass)
  add_test(NAME acceptance_play
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/acceptance/drive.py $<TARGET_FILE:saltglass>
                   $<TARGET_FILE:read_player_files> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/acceptance)
  # 77: a window type the run needs is not in the program yet.
  set_tests_properties(acceptance_play PROPERTIES LABELS "x11;acceptance" TIMEOUT 900 RUN_SERIAL TRUE
                       SKIP_RETURN_CODE 77)
  if(ORU_SANITIZE)
    # The sanitizer build's program hosts the interpreter too (uninstrumented,
    # from Debian). What it keeps at exit by design is named in its own
    # suppression file, with the system libraries' blocks of lsan.supp.
    set(supp ${CMAKE_BINARY_DIR}/lsan_saltglass.supp)
    file(READ ${CMAKE_SOURCE_DIR}/tools/lsan.supp system_leaks)
    file(READ ${CMAKE_SOURCE_DIR}/tools/lsan_saltglass.supp program_leaks)
    file(WRITE ${supp} "${system_leaks}${program_leaks}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_SOURCE_DIR}/tools/lsan.supp ${CMAKE_SOURCE_DIR}/tools/lsan_saltglass.supp)
    set_tests_properties(acceptance_play PROPERTIES ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${supp}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:malloc_context_size=3:intercept_tls_get_addr=0")
  endif()
endif()
# The driver's own process handling, without X.
add_test(NAME acceptance_drive_test COMMAND /usr/bin/python3 -B ${CMAKE_SOURCE_DIR}/tests/acceptance/drive_test.py)
set_tests_properties(acceptance_drive_test PROPERTIES LABELS unit)

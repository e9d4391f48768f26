# One GoogleTest program per folder, labelled with the folder's name.
if(DZ_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# The start of the emulator of a test program that needs a real X server
# (Qt WebEngine, OpenGL): one without a screen, Mesa's software renderer,
# the X platform; each program adds its own variables. A session bus is
# named that cannot be reached: with none named, Qt's accessibility bridge
# has the bus library fork the test to start one, and a fork of a process
# with Chromium's and the sanitizer's threads can hang in the child (seen
# once in a run of the whole suite).
set(DZ_XVFB_EMULATOR "xvfb-run;-a;-s;-screen 0 1280x1024x24;env;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus;LIBGL_ALWAYS_SOFTWARE=1;QT_QPA_PLATFORM=xcb")

# dz_add_test_program(<folder> SOURCES ... [LIBRARIES ...])
function(dz_add_test_program folder)
  if(NOT DZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  set(target ${name}_tests)
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${name}
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES)
endfunction()

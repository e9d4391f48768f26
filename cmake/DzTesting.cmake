# One GoogleTest program per folder, labelled with the folder's name.
if(DZ_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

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

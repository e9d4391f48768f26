# The include rules between folders (see the table in the top CMakeLists.txt)
# and the test that keeps them.

# dz_folder_rule(<folder> [<allowed>...]): code in <folder> may include its
# own folder and the folders or single headers listed; "*" allows anything.
# A folder's tests/ subfolders are not bound by its line.
function(dz_folder_rule folder)
  string(REPLACE ";" "," allowed "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY DZ_FOLDER_RULES "${folder}=${allowed}")
endfunction()

# dz_folder_rule_model(<folder> [<allowed>...]): what the folder's files of the
# model library may include besides its row (a second line for the folder;
# the checker joins them).
function(dz_folder_rule_model folder)
  dz_folder_rule(${folder} ${ARGN})
endfunction()

# A test (label "rules") that fails on any include the table does not allow,
# on source files in a folder without a line, and on a cycle in the table.
function(dz_add_folder_rules_test)
  if(NOT DZ_BUILD_TESTS)
    return()
  endif()
  get_property(rules GLOBAL PROPERTY DZ_FOLDER_RULES)
  set(rules_file ${CMAKE_BINARY_DIR}/folder-rules.txt)
  string(REPLACE ";" "\n" text "${rules}")
  file(WRITE ${rules_file} "${text}\n")
  add_test(NAME FolderRules.IncludesFollowTheTable
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR} -DRULES_FILE=${rules_file}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckFolderIncludes.cmake)
  set_tests_properties(FolderRules.IncludesFollowTheTable PROPERTIES LABELS rules)
  # The checker itself refuses a table with a cycle (over an empty tree).
  set(cyclic_dir ${CMAKE_BINARY_DIR}/folder-rules-cyclic)
  file(MAKE_DIRECTORY ${cyclic_dir})
  file(WRITE ${cyclic_dir}/rules.txt "low=\nmid=low,top/Header.h\ntop=mid\n")
  add_test(NAME FolderRules.ATableWithACycleIsRefused
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${cyclic_dir} -DRULES_FILE=${cyclic_dir}/rules.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckFolderIncludes.cmake)
  set_tests_properties(FolderRules.ATableWithACycleIsRefused PROPERTIES LABELS rules
    PASS_REGULAR_EXPRESSION "mid reaches itself")

  # No code, test or build file points at a text outside the program.
  add_test(NAME SourceWords.SayWhatTheCodeDoes
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckSourceWords.cmake)
  set_tests_properties(SourceWords.SayWhatTheCodeDoes PROPERTIES LABELS rules)
  # The checker itself finds such words in a small tree (the words are put
  # together here so that this file holds none), and leaves alike words be.
  set(words_dir ${CMAKE_BINARY_DIR}/source-words-check)
  file(REMOVE_RECURSE ${words_dir})
  set(p "Par")
  file(WRITE ${words_dir}/numbered.h "// As ${p}t 4.133 says.\n")
  file(WRITE ${words_dir}/tests/referred.cpp "int a;  // the ${p}ts' order\n")
  file(WRITE ${words_dir}/joined.cpp "TEST(Spans, BehaveAsThe${p}tSays)\n")
  file(WRITE ${words_dir}/alike.cpp "// the ${p}tial sums of Parte 2\nTEST(Clip, KeepsThe${p}tInside)\n")
  file(WRITE ${words_dir}/notes.md "The ${p}t 2.114 of the notes.\n")
  add_test(NAME SourceWords.ReferencesAreFound
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${words_dir} -P ${CMAKE_SOURCE_DIR}/cmake/CheckSourceWords.cmake)
  set_tests_properties(SourceWords.ReferencesAreFound PROPERTIES LABELS rules
    PASS_REGULAR_EXPRESSION "joined.cpp: [^\n]*\n +numbered.h: [^\n]*\n +tests/referred.cpp: "
    FAIL_REGULAR_EXPRESSION "alike.cpp|notes.md")
endfunction()

# Fails when any C++ file of the tree differs from what clang-format makes of it (.clang-format).
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found (scripts/deps.sh installs it)")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files below ${ROOT}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE result
                ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" lines "${report}")
  set(drifted "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:.*" "" file "${line}")
    list(APPEND drifted "${file}")
  endforeach()
  list(REMOVE_DUPLICATES drifted)
  list(JOIN drifted "\n  " shown)
  message(FATAL_ERROR "not formatted (run clang-format -i on them):\n  ${shown}")
endif()
message(STATUS "${count} files formatted")

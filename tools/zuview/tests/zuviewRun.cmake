# Runs the viewer and checks its exit status and standard output.
#   -DCOMMAND=<viewer;args...> -DEXPECT_EXIT=<status> [-DEXPECT_OUTPUT=<regex>] [-DEXPECT_ERRORS=<regex>]
#   [-DEXPECT_GOLDEN=<file>]
# With EXPECT_GOLDEN the output must equal the file (or the files of a list, one after the other),
# the program name of the first line read as "zuview".
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_EXIT}\n-- output:\n${output}\n-- errors:\n${errors}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT output MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "output does not match \"${EXPECT_OUTPUT}\"\n-- output:\n${output}\n-- errors:\n${errors}")
endif()
if(DEFINED EXPECT_ERRORS AND NOT errors MATCHES "${EXPECT_ERRORS}")
    message(FATAL_ERROR "errors do not match \"${EXPECT_ERRORS}\"\n-- output:\n${output}\n-- errors:\n${errors}")
endif()
if(DEFINED EXPECT_GOLDEN)
    set(golden "")
    foreach(part ${EXPECT_GOLDEN})
        file(READ "${part}" text)
        string(APPEND golden "${text}")
    endforeach()
    string(REGEX REPLACE "^USAGE: [^ ]+ " "USAGE: zuview " output "${output}")
    if(NOT output STREQUAL golden)
        file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/zuview-output.txt" "${output}")
        message(FATAL_ERROR "output differs from ${EXPECT_GOLDEN} (written to zuview-output.txt)")
    endif()
endif()

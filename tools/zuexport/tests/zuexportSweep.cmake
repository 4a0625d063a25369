# Exports one model of the assimp test models and checks the outcome: a scene file that the
# scene-file reader accepts, or (only when assimp cannot read the model) exit 1 with assimp's
# reason. Never another exit, a signal, or a sanitizer report.
#   -DEXPORTER=<zuexport> -DREADER=<zubdump> -DMODEL=<model file> -DOUT=<scene file>
file(REMOVE "${OUT}")
execute_process(COMMAND "${EXPORTER}" --quiet "${MODEL}" "${OUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(errors MATCHES "Sanitizer|runtime error")
    message(FATAL_ERROR "zuexport tripped a sanitizer on ${MODEL}:\n${errors}")
endif()
if(status STREQUAL "0")
    execute_process(COMMAND "${READER}" "${OUT}" RESULT_VARIABLE read OUTPUT_QUIET ERROR_VARIABLE readErrors)
    if(NOT read STREQUAL "0" OR readErrors MATCHES "Sanitizer|runtime error|error:")
        message(FATAL_ERROR "the scene written from ${MODEL} is refused by the reader (${read}):\n${readErrors}")
    endif()
    message(STATUS "written: ${MODEL}")
elseif(status STREQUAL "1")
    if(NOT errors MATCHES "cannot be read: ")
        message(FATAL_ERROR "exit 1 without assimp's reason for ${MODEL}:\n${errors}")
    endif()
    message(STATUS "assimp cannot read ${MODEL}: ${errors}")
else()
    message(FATAL_ERROR "zuexport ended with ${status} on ${MODEL}:\n${errors}")
endif()

# Shared compile settings and the helpers every library of the project is declared with.

add_library(zu_options INTERFACE)
target_compile_options(zu_options INTERFACE -Wall -Wextra)
# Calls between the exported functions of one library need not go through the symbol table.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zu_options INTERFACE -fno-semantic-interposition)
endif()
target_include_directories(zu_options INTERFACE ${PROJECT_SOURCE_DIR})
# A float that does not fit the integer it is converted to is undefined too, but not part of
# "undefined": settings and files can carry such values, so the check is asked for by name.
if(ZU_SANITIZE)
    target_compile_options(zu_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined,float-cast-overflow)
    target_link_options(zu_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(ZU_FUZZ)
    target_compile_options(zu_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow)
    target_link_options(zu_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# zu_library(name EXPORT_MACRO_BUILD SOURCES ... LINKS ...)
# A shared library with hidden symbols; BUILD_DEFINE turns its API macro into an export.
function(zu_library name)
    cmake_parse_arguments(ARG "" "BUILD_DEFINE" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC zu_options ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    if(ARG_BUILD_DEFINE)
        target_compile_definitions(${name} PRIVATE ${ARG_BUILD_DEFINE})
    endif()
endfunction()

# The environment every test runs in: offscreen drawing, leak checks, sanitizer stack traces.
# Dynamic TLS is not tracked for the leak checker: GL drivers load and unload libraries with thread-
# local storage, and the checker's walk over those blocks crashes the checker itself at exit.
set(ZU_TEST_ENV
    "ZU_DISPLAY=offscreen;ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0;UBSAN_OPTIONS=print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")

# zu_test(name SOURCES ... LINKS ...): one GoogleTest executable registered with CTest.
function(zu_test name)
    if(NOT ZU_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zu_options GTest::gtest GTest::gtest_main ${ARG_LINKS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ZU_TEST_ENV}")
endfunction()

# zu_deliverable(name NAMESPACE_DEFINE SUBDIRS dirs... LINKS ...): one of the four libraries, its
# sources gathered from the listed subfolders, its tests from <name>/tests.
function(zu_deliverable name)
    cmake_parse_arguments(ARG "" "BUILD_DEFINE" "SUBDIRS;LINKS;TEST_LINKS" ${ARGN})
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}Library.cpp)
    foreach(dir ${ARG_SUBDIRS})
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    zu_library(${name} BUILD_DEFINE ${ARG_BUILD_DEFINE} SOURCES ${sources} LINKS ${ARG_LINKS})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/*.cpp)
    if(tests)
        zu_test(${name}_tests SOURCES ${tests} LINKS ${name} ${ARG_TEST_LINKS})
    endif()
endfunction()

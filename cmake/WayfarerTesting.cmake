# wf_add_test_program(<name> SOURCES <files...> LIBRARIES <libs...> [LABELS <labels...>])
#
# One GoogleTest program; each of its tests is discovered by CTest. Programs
# whose tests run several threads carry the label "threads" so that the
# ThreadSanitizer stage can select them.

if(EXISTS "/usr/src/googletest/CMakeLists.txt")
    # Build GoogleTest from source so that it shares our compiler flags and sanitizers.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest_main)
        add_library(GTest::gtest_main ALIAS gtest_main)
        add_library(GTest::gmock ALIAS gmock)
    endif()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

function(wf_add_test_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} wf_test_support GTest::gmock GTest::gtest_main
                                          wf_options)
    set(properties "")
    if(ARG_LABELS)
        set(properties PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

# Compiler settings shared by every target of the project.

add_library(wf_options INTERFACE)
target_compile_options(wf_options INTERFACE -Wall -Wextra)
if(WF_WARNINGS_AS_ERRORS)
    target_compile_options(wf_options INTERFACE -Werror)
endif()

if(WF_SANITIZERS)
    # Applied globally so that third-party code built here (GoogleTest) is instrumented too.
    add_compile_options(-fsanitize=${WF_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${WF_SANITIZERS})
endif()

if(WF_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (use the 'fuzz' preset)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Debug sections compressed: the test programs link the whole engine each,
# and uncompressed their debug information fills a disk in a few builds.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
check_cxx_compiler_flag(-gz WF_COMPILER_HAS_GZ)
check_linker_flag(CXX -gz WF_LINKER_HAS_GZ)
if(WF_COMPILER_HAS_GZ AND WF_LINKER_HAS_GZ)
    add_compile_options(-gz)
    add_link_options(-gz)
endif()

find_program(WF_CCACHE ccache)
if(WF_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${WF_CCACHE}")
endif()

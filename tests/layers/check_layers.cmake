# Fails, naming file and line, on an include that runs against the layers:
# the platform includes nothing of ours outside platform/, the engine includes
# no game folder, only the platform includes SDL, Lua, FFmpeg, ENet or zlib (the
# writers' library may include FFmpeg, whose encoders make its movies),
# nothing of src/ or app/ includes FreeType (only the sample maker draws
# text), and nothing of the program (game, engine, platform, app) includes a
# writer of authoring/, also not by a relative path. An include whose file is
# a macro is refused everywhere in src/ and app/: this check could not see
# where it leads. It also fails on a CMake file that links the writers'
# library or the sample maker's into the program: they serve the tests and
# the sample maker only.
#
# Run as: cmake -DSOURCE_ROOT=<repository> -P check_layers.cmake
if(NOT SOURCE_ROOT)
    message(FATAL_ERROR "SOURCE_ROOT is not set")
endif()

set(game_folders resources core messages area area_objects scripts scriptable actions effects effect_kinds
                 party items travel journal saved_games dialogue console ui screens session creatures)
list(JOIN game_folders "|" game_pattern)
set(third_party_pattern "^(SDL2?/|SDL[_.]|lua|lauxlib|lualib|libav|libsw|enet/|zlib\\.h$)")
set(ffmpeg_pattern "^(libav|libsw)")
set(freetype_pattern "^(ft2build\\.h$|freetype2?/)")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/*.h" "${SOURCE_ROOT}/src/*.cpp"
     "${SOURCE_ROOT}/app/*.h" "${SOURCE_ROOT}/app/*.cpp")

set(violations 0)
foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_ROOT}/${source}" lines)
    set(line_number 0)
    foreach(line IN LISTS lines)
        math(EXPR line_number "${line_number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include")
            continue()
        endif()
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            message(SEND_ERROR "${source}:${line_number}: ${line}: an include names its file, not a macro")
            math(EXPR violations "${violations} + 1")
            continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        set(reason "")
        if(included MATCHES "(^|/)authoring/" AND NOT source MATCHES "^src/authoring/")
            set(reason "the program includes no writer of authoring/")
        elseif(included MATCHES "${freetype_pattern}")
            set(reason "only the sample maker includes FreeType")
        elseif(source MATCHES "^src/authoring/" AND included MATCHES "${ffmpeg_pattern}")
            # The movie writer encodes through FFmpeg.
        elseif(source MATCHES "^src/platform/")
            if(line MATCHES "\"" AND NOT included MATCHES "^platform/")
                set(reason "the platform includes only platform headers of ours")
            endif()
        else()
            if(included MATCHES "${third_party_pattern}")
                set(reason "only src/platform includes SDL, Lua, FFmpeg, ENet or zlib")
            elseif(source MATCHES "^src/engine/" AND included MATCHES "^(${game_pattern})/")
                set(reason "the engine includes no game folder")
            endif()
        endif()
        if(reason)
            message(SEND_ERROR "${source}:${line_number}: #include \"${included}\": ${reason}")
            math(EXPR violations "${violations} + 1")
        endif()
    endforeach()
endforeach()

# The program's targets, and the CMake files that define them.
set(program_targets "wf_game|wf_engine|wf_platform|wayfarer")
# A link may be written in any of the build's CMake files, the tools' too.
file(GLOB_RECURSE cmake_files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/src/CMakeLists.txt"
     "${SOURCE_ROOT}/src/*/CMakeLists.txt" "${SOURCE_ROOT}/app/CMakeLists.txt"
     "${SOURCE_ROOT}/tools/*/CMakeLists.txt" "${SOURCE_ROOT}/cmake/*.cmake")
if(EXISTS "${SOURCE_ROOT}/CMakeLists.txt")
    list(APPEND cmake_files CMakeLists.txt)
endif()
foreach(cmake_file IN LISTS cmake_files)
    if(cmake_file MATCHES "^src/authoring/")
        continue()
    endif()
    file(READ "${SOURCE_ROOT}/${cmake_file}" contents)
    string(REGEX MATCHALL "target_link_libraries\\([ \t\r\n]*(${program_targets})[ \t\r\n)][^)]*" links
           "${contents}")
    foreach(link IN LISTS links)
        foreach(library IN ITEMS wf_authoring wf_maker)
            if(link MATCHES "(^|[ \t\r\n(])${library}([ \t\r\n)]|$)")
                string(REGEX MATCH "target_link_libraries\\([ \t\r\n]*[A-Za-z_]+" call "${link}")
                message(SEND_ERROR
                        "${cmake_file}: ${call}: nothing of the program links the writers or the maker (${library})")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) or link(s) against the layers")
endif()

# How a Windows program or library of the project is made: what it asks of <windows.h>, and its
# entry point. Each target names what it needs; the macros and the link option are spelled here
# alone.
#
#   chipsheet_add_windows_program(NAME [OPTION...] SOURCES SOURCE...)
#       an executable of the sources, made a Windows target as below
#   chipsheet_windows_target(TARGET [OPTION...])
#       a target already made (a library, or a program that is built natively too)
#
# The options:
#   WMAIN     the entry point is wmain, which takes the command line in UTF-16: linked with
#             -municode. A program whose entry point is main must not have it.
#   UNICODE   the plain names of the Windows functions and of the C runtime's text functions are
#             their wide ones (UNICODE and _UNICODE)
#   LEAN      <windows.h> leaves out the headers that are seldom used (WIN32_LEAN_AND_MEAN)
#   NOMINMAX  <windows.h> defines no min and max macros, which break std::min and std::max
# A library's definitions hold for whatever links it, since its headers include <windows.h>
# too; a program's are its own.

function(chipsheet_windows_target target)
    cmake_parse_arguments(PARSE_ARGV 1 windows "WMAIN;UNICODE;LEAN;NOMINMAX" "" "")
    if(windows_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR
                "chipsheet_windows_target(${target}): unknown ${windows_UNPARSED_ARGUMENTS}")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(scope PRIVATE)
    elseif(windows_WMAIN)
        message(FATAL_ERROR "chipsheet_windows_target(${target}): WMAIN is for a program")
    else()
        set(scope PUBLIC)
    endif()

    set(definitions "")
    if(windows_UNICODE)
        list(APPEND definitions UNICODE _UNICODE)
    endif()
    if(windows_LEAN)
        list(APPEND definitions WIN32_LEAN_AND_MEAN)
    endif()
    if(windows_NOMINMAX)
        list(APPEND definitions NOMINMAX)
    endif()
    if(definitions)
        target_compile_definitions(${target} ${scope} ${definitions})
    endif()
    if(windows_WMAIN)
        target_link_options(${target} PRIVATE -municode)
    endif()
endfunction()

function(chipsheet_add_windows_program name)
    cmake_parse_arguments(PARSE_ARGV 1 program "" "" "SOURCES")
    if(NOT program_SOURCES)
        message(FATAL_ERROR "chipsheet_add_windows_program(${name}): no SOURCES")
    endif()
    add_executable(${name} ${program_SOURCES})
    chipsheet_windows_target(${name} ${program_UNPARSED_ARGUMENTS})
endfunction()

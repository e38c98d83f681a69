# Writes the README of the caller's kit (the zip and `cmake --install`) from the repository's:
# its opening, the section on the kit's layout, and everything from "## Exports" on, except the
# sections about this repository's own benchmark, tests and folders, and except the paragraphs
# marked <!-- repository only --> ... <!-- end repository only -->, which speak of building
# and testing here; the build trees' DLL, program and import library are named by their place
# in the kit. The paths left are those of the kit, which the kit's test checks.
# Run by the install step with LUMARO_SOURCE_DIR set.
cmake_policy(VERSION 3.20)
file(READ "${LUMARO_SOURCE_DIR}/README.md" readme)
string(ASCII 1 heading_mark)
string(ASCII 2 semicolon)
string(ASCII 3 open_bracket)   # CMake does not split a list inside [ ]
string(ASCII 4 close_bracket)
# Marked blocks out, one at a time (CMake's regular expressions are greedy).
while(TRUE)
    string(FIND "${readme}" "<!-- repository only -->" start)
    if(start EQUAL -1)
        break()
    endif()
    string(FIND "${readme}" "<!-- end repository only -->" end)
    if(end LESS start)
        message(FATAL_ERROR "README.md: <!-- repository only --> without its end")
    endif()
    string(LENGTH "<!-- end repository only -->\n" markLength)
    math(EXPR after "${end} + ${markLength}")
    string(SUBSTRING "${readme}" 0 ${start} before)
    string(SUBSTRING "${readme}" ${after} -1 rest)
    set(readme "${before}${rest}")
endwhile()

# The build trees' programs and import libraries are the kit's bin/ and lib/ files.
string(REGEX REPLACE "`build/(x64/)?(LumaroInstUtils\\.dll|lumaro-call\\.exe)`" "`bin/\\2`" readme "${readme}")
string(REGEX REPLACE "`build/(x64/)?(libLumaroInstUtils\\.dll\\.a)`" "`lib/\\2`" readme "${readme}")

# Split at headings of level 2 and 3, keeping the heading with its text.
string(REPLACE ";" "${semicolon}" marked "${readme}")
string(REPLACE "[" "${open_bracket}" marked "${marked}")
string(REPLACE "]" "${close_bracket}" marked "${marked}")
string(REGEX REPLACE "\n(###? )" "\n${heading_mark}\\1" marked "${marked}")
string(REPLACE "${heading_mark}" ";" parts "${marked}")
set(kit "")
set(keeping TRUE)  # the opening, up to the first heading
set(dropped_level2 "## Build and test" "## Benchmark" "## How the tests run" "## Layout")
foreach(part IN LISTS parts)
    string(REGEX MATCH "^[^\n]*" heading "${part}")
    if(heading MATCHES "^## ")
        list(FIND dropped_level2 "${heading}" index)
        if(index EQUAL -1)
            set(keeping TRUE)
        else()
            set(keeping FALSE)
        endif()
    endif()
    if(heading STREQUAL "### The caller's kit")
        string(APPEND kit "${part}")  # kept from within "Build and test"
    elseif(keeping)
        string(APPEND kit "${part}")
    endif()
endforeach()
string(REPLACE "${semicolon}" ";" kit "${kit}")
string(REPLACE "${open_bracket}" "[" kit "${kit}")
string(REPLACE "${close_bracket}" "]" kit "${kit}")
file(WRITE "${CMAKE_INSTALL_PREFIX}/README.md" "${kit}")

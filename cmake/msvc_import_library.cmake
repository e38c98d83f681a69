# The kit for Visual C++, clang-cl and lld-link callers: LumaroInstUtils.def, the exports as
# callers see them (read back from the built DLL, so it is true for each architecture's own
# decorated names), and the MSVC-style import library LumaroInstUtils.lib made from it with
# llvm-dlltool. lld-link (and link.exe with /SAFESEH) refuses the MinGW import library's
# objects, and its import symbol for the decorated stub has one underscore too many.
#
# As a script: cmake -DOBJDUMP=... -DDLLTOOL=... -DMACHINE=i386|i386:x86-64 -DDLL=... -DOUT=...
#   -P msvc_import_library.cmake
if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot read the exports of ${DLL}")
    endif()
    # The export name table: lines "\t[   0] Name" after "[Ordinal/Name Pointer] Table".
    string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${DLL} has no export names")
    endif()
    string(SUBSTRING "${dump}" ${start} -1 dump)
    string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${dump}")
    set(def "; Exports of LumaroInstUtils.dll, for import libraries (llvm-dlltool, lib /def, dlltool)\n")
    string(APPEND def "LIBRARY LumaroInstUtils.dll\nEXPORTS\n")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
        string(APPEND def "    ${name}\n")
    endforeach()
    file(WRITE "${OUT}/LumaroInstUtils.def" "${def}")
    execute_process(COMMAND "${DLLTOOL}" -m ${MACHINE} -d "${OUT}/LumaroInstUtils.def" -l "${OUT}/LumaroInstUtils.lib"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "llvm-dlltool could not make ${OUT}/LumaroInstUtils.lib")
    endif()
    return()
endif()

# lumaro_msvc_import_library(TARGET): LumaroInstUtils.def and .lib of TARGET's DLL, in kit/ of
# the build tree (the build's own LumaroInstUtils.def, which the linker reads, is another file).
function(lumaro_msvc_import_library target)
    find_program(LUMARO_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(machine i386:x86-64)
    else()
        set(machine i386)
    endif()
    set(out ${CMAKE_BINARY_DIR}/kit)
    add_custom_command(OUTPUT ${out}/LumaroInstUtils.def ${out}/LumaroInstUtils.lib
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLLTOOL=${LUMARO_LLVM_DLLTOOL} -DMACHINE=${machine}
            -DDLL=$<TARGET_FILE:${target}> -DOUT=${out} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        DEPENDS ${target} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "MSVC-style import library LumaroInstUtils.lib (${machine})")
    add_custom_target(${target}_msvc_kit ALL DEPENDS ${out}/LumaroInstUtils.def ${out}/LumaroInstUtils.lib)
endfunction()

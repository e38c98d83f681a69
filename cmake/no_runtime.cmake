# lumaro_no_runtime(TARGET): builds the DLL TARGET without the C runtime, as LumaroInstUtils.dll
# and the tests' fake libraries are built, so that it imports nothing but the system libraries
# it names itself. Each flag keeps one piece of the runtime out.
function(lumaro_no_runtime target)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        # DllMain's symbol: x86_64 has one calling convention and decorates nothing.
        set(entry DllMain)
        # An x64 image needs unwind data (.pdata/.xdata) for every function that is not a
        # leaf, or an exception raised below it (in a callback, a hook) cannot be unwound
        # through the DLL; it costs no runtime, only bytes.
        set(unwind_tables -fasynchronous-unwind-tables)
    else()
        set(entry _DllMain@12)
        # No .eh_frame tables: on i686 nothing reads them. Without C++ exceptions there is no
        # DWARF unwinder, and Windows' own exceptions (SEH) on x86 unwind through the chain of
        # handler records at FS:[0], which never looks at a function's frame.
        set(unwind_tables -fno-asynchronous-unwind-tables)
        # For the same reason no frame needs EBP as a frame pointer (GCC keeps it by default
        # for this target), which frees a register in every function; the builds for a
        # debugger (Debug, RelWithDebInfo) keep it, for stack walks without the symbols.
        # Windows on x86 promises a 4-byte aligned stack, and that is all the code asks for.
        set(frame_options $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-fomit-frame-pointer>
            -mpreferred-stack-boundary=2)
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:
        # No exceptions: throwing needs libgcc's unwinder and libstdc++.
        -fno-exceptions
        # No type information: typeinfo objects come from libstdc++.
        -fno-rtti
        ${unwind_tables}
        ${frame_options}
        # No stack guard: its __stack_chk_fail and guard value live in the runtime.
        -fno-stack-protector
        # No __chkstk/___chkstk_ms calls for large frames: they live in libgcc. Frames are
        # therefore kept below one page (4 KiB), which the warning checks; larger work areas are
        # library-wide.
        -mno-stack-arg-probe
        -Wframe-larger-than=4096
        # No memset/memcpy calls made up from plain loops; a call the compiler emits for a
        # structure copy or a zero-filled area goes, in the DLL, to library/compiler_support.cpp.
        -fno-tree-loop-distribute-patterns>)
    target_link_options(${target} PRIVATE
        # Neither the runtime's start-up code nor its libraries (libgcc, msvcrt, mingwex).
        -nostdlib
        # DllMain itself is the image's entry (on i686 stdcall with 12 bytes of arguments),
        # since there is no runtime start-up code to call it.
        -e ${entry}
        # No symbol table in the stripped builds: a smaller image. The debugger's builds keep it.
        $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>
        # No link time in the PE header: the same sources give the same bytes.
        -Wl,--no-insert-timestamp
        # Lets .def files name stdcall functions without their @N suffix.
        -Wl,--enable-stdcall-fixup)
endfunction()

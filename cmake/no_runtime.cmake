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
        # i686 unwinds by frame chains: the .eh_frame tables would only cost bytes, since
        # without exceptions nothing reads them.
        set(unwind_tables -fno-asynchronous-unwind-tables)
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:
        # No exceptions: throwing needs libgcc's unwinder and libstdc++.
        -fno-exceptions
        # No type information: typeinfo objects come from libstdc++.
        -fno-rtti
        ${unwind_tables}
        # No stack guard: its __stack_chk_fail and guard value live in the runtime.
        -fno-stack-protector
        # No __chkstk/___chkstk_ms calls for large frames: they live in libgcc. Frames are
        # therefore kept below one page (4 KiB); larger work areas are library-wide.
        -mno-stack-arg-probe
        # No memset/memcpy calls made up from plain loops; the two the compiler still emits for
        # zero-filled areas and structure copies come from library/compiler_support.cpp.
        -fno-tree-loop-distribute-patterns>)
    target_link_options(${target} PRIVATE
        # Neither the runtime's start-up code nor its libraries (libgcc, msvcrt, mingwex).
        -nostdlib
        # DllMain itself is the image's entry (on i686 stdcall with 12 bytes of arguments),
        # since there is no runtime start-up code to call it.
        -e ${entry}
        # No symbol table: a smaller image.
        -s
        # No link time in the PE header: the same sources give the same bytes.
        -Wl,--no-insert-timestamp
        # Lets .def files name stdcall functions without their @N suffix.
        -Wl,--enable-stdcall-fixup)
endfunction()

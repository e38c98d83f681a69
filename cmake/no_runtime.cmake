# lumaro_no_runtime(TARGET): builds the DLL TARGET without the C runtime, as LumaroInstUtils.dll
# and the tests' fake libraries are built, so that it imports nothing but the system libraries
# it names itself. Each flag keeps one piece of the runtime out.
function(lumaro_no_runtime target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:
        # No exceptions: throwing needs libgcc's unwinder and libstdc++.
        -fno-exceptions
        # No type information: typeinfo objects come from libstdc++.
        -fno-rtti
        # No .eh_frame tables: without exceptions nothing reads them; they only cost bytes.
        -fno-asynchronous-unwind-tables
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
        # DllMain itself is the image's entry, stdcall with 12 bytes of arguments, since there
        # is no runtime start-up code to call it.
        -e _DllMain@12
        # No symbol table: a smaller image.
        -s
        # No link time in the PE header: the same sources give the same bytes.
        -Wl,--no-insert-timestamp
        # Lets .def files name stdcall functions without their @N suffix.
        -Wl,--enable-stdcall-fixup)
endfunction()

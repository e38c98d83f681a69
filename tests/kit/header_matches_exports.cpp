// The caller's header and the library's own declarations must agree: both are included in one
// C++ translation unit, where a differing argument or result type is a compile error, and each
// function-pointer type of the header must be the type of its export, calling convention and all.
#include <type_traits>

#define LUMARO_IMPORT  // the library's own declarations carry no dllimport
#include "include/LumaroInstUtils.h"
#include "library/exports.h"

#define SAME_TYPE(type, function) \
    static_assert(std::is_same<type, decltype(&function)>::value, #type " must match " #function)

// Every export of the one list (library/export_table.h) has its type in the header, named
// for it; the stub's is named for the function it stands for.
#define LUMARO_EXPORT(name, arguments, success) SAME_TYPE(name##Function, name);
#define LUMARO_STUB_EXPORT(name, arguments, success) SAME_TYPE(StubUnRegisterServerFunction, name);
#define LUMARO_ACTION(name)
#include "library/export_table.h"
#undef LUMARO_EXPORT
#undef LUMARO_STUB_EXPORT
#undef LUMARO_ACTION

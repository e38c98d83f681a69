// The caller's header and the library's own declarations must agree: both are included in one
// C++ translation unit, where a differing argument or result type is a compile error.
#include <type_traits>

#define LUMARO_IMPORT  // the library's own declarations carry no dllimport
#include "include/LumaroInstUtils.h"
#include "library/exports.h"

static_assert(std::is_same<StubUnRegisterServerFunction, decltype(&StubUnRegisterServer)>::value,
              "StubUnRegisterServerFunction must match the exported function");

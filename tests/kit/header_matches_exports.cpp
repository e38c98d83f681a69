// The caller's header and the library's own declarations must agree: both are included in one
// C++ translation unit, where a differing argument or result type is a compile error, and each
// function-pointer type of the header must be the type of its export, calling convention and all.
#include <type_traits>

#define LUMARO_IMPORT  // the library's own declarations carry no dllimport
#include "include/LumaroInstUtils.h"
#include "library/exports.h"

#define SAME_TYPE(type, function) \
    static_assert(std::is_same<type, decltype(&function)>::value, #type " must match " #function)

SAME_TYPE(SetNoticeModeFunction, SetNoticeMode);
SAME_TYPE(SetNoticeModeWFunction, SetNoticeModeW);
SAME_TYPE(UninstInitializeFunction, UninstInitialize);
SAME_TYPE(UninstUnInitializeFunction, UninstUnInitialize);
SAME_TYPE(TestDialogFunction, TestDialog);
SAME_TYPE(UninstRemoveDataFunction, UninstRemoveData);
SAME_TYPE(UninstPreviewDataFunction, UninstPreviewData);
SAME_TYPE(RegisterAllFunction, RegisterAll);
SAME_TYPE(RegisterFunction, Register);
SAME_TYPE(UnRegisterAllFunction, UnRegisterAll);
SAME_TYPE(UnRegisterFunction, UnRegister);
SAME_TYPE(StubRegisterSSLFunction, StubRegisterSSL);
SAME_TYPE(InstallBrowserIntegrationFunction, InstallBrowserIntegration);
SAME_TYPE(RegisterAllWFunction, RegisterAllW);
SAME_TYPE(RegisterWFunction, RegisterW);
SAME_TYPE(UnRegisterAllWFunction, UnRegisterAllW);
SAME_TYPE(UnRegisterWFunction, UnRegisterW);
SAME_TYPE(InstallBrowserIntegrationWFunction, InstallBrowserIntegrationW);
SAME_TYPE(UpdateShellFunction, UpdateShell);
SAME_TYPE(GetCurrentUserNameFunction, GetCurrentUserName);
SAME_TYPE(GetCurrentUserNameWFunction, GetCurrentUserNameW);
SAME_TYPE(StubUnRegisterServerFunction, LumaroStubUnRegisterServer);

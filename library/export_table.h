/* Every export of LumaroInstUtils.dll, one row each: the one list from which the build writes
 * the linker's LumaroInstUtils.def (CMakeLists.txt reads these rows), lumaro-call.exe takes its
 * table (tools/lumaro-call.c), and the tests take the names the image must export and the
 * header types each export must match. A new export is one row here, where lumaro-call's
 * usage line should list it, and its declaration and function-pointer type in
 * include/LumaroInstUtils.h.
 *
 * The includer defines the three row macros, then includes this file; it undefines them.
 *   LUMARO_EXPORT(name, arguments, success)       a cdecl export under its own name
 *   LUMARO_STUB_EXPORT(name, arguments, success)  the function `name`, exported only under
 *                                                 the decorated name a Windows C++ compiler
 *                                                 gives StubUnRegisterServer
 *   LUMARO_ACTION(name)                           a stdcall Windows Installer custom action,
 *                                                 under its plain name; lumaro-call skips it
 * `arguments` and `success` are lumaro-call's names for how the export is called and which
 * result means it did what was asked. One row a line, each starting with its macro's name: the
 * build reads them as text. No include guard: each includer expands the rows its own way. */
LUMARO_EXPORT(SetNoticeMode, NUMBER_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(SetNoticeModeW, NUMBER_WIDE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(UninstInitialize, ONE_WINDOW, ZERO_IS_SUCCESS) /* 0 after OK; -1 after Cancel or without a dialog */
LUMARO_EXPORT(UninstUnInitialize, NO_ARGUMENTS, ZERO_IS_SUCCESS)
LUMARO_EXPORT(TestDialog, ONE_WINDOW, ZERO_IS_SUCCESS)
LUMARO_EXPORT(UninstRemoveData, ONE_NUMBER, ZERO_IS_SUCCESS) /* the number of steps that failed or were refused */
LUMARO_EXPORT(UninstPreviewData, ONE_NUMBER, ZERO_IS_SUCCESS) /* the number of steps that would be refused */
LUMARO_EXPORT(RegisterAll, ONE_TEXT, ZERO_IS_SUCCESS)
LUMARO_EXPORT(Register, ONE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(UnRegisterAll, ONE_TEXT, ZERO_IS_SUCCESS)
LUMARO_EXPORT(UnRegister, ONE_TEXT, ONE_IS_SUCCESS)
LUMARO_STUB_EXPORT(LumaroStubUnRegisterServer, THREE_TEXTS, ONE_IS_SUCCESS)
LUMARO_EXPORT(StubRegisterSSL, NO_ARGUMENTS, ZERO_IS_SUCCESS)
LUMARO_EXPORT(InstallBrowserIntegration, ONE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(UpdateShell, NO_RESULT, ALWAYS_SUCCESS)
LUMARO_EXPORT(GetCurrentUserName, NAME_AREA, ONE_IS_SUCCESS)
LUMARO_EXPORT(RegisterAllW, ONE_WIDE_TEXT, ZERO_IS_SUCCESS)
LUMARO_EXPORT(RegisterW, ONE_WIDE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(UnRegisterAllW, ONE_WIDE_TEXT, ZERO_IS_SUCCESS)
LUMARO_EXPORT(UnRegisterW, ONE_WIDE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(InstallBrowserIntegrationW, ONE_WIDE_TEXT, ONE_IS_SUCCESS)
LUMARO_EXPORT(GetCurrentUserNameW, WIDE_NAME_AREA, ONE_IS_SUCCESS)
LUMARO_ACTION(RemoveDataAction)
LUMARO_ACTION(RegisterAllAction)
LUMARO_ACTION(UnRegisterAllAction)

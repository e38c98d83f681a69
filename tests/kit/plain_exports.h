/* The plain cdecl exports, in one list for every caller test that checks how the loader bound
 * them: LUMARO_EACH_PLAIN_EXPORT(CHECK) expands to one CHECK(name); statement a name. */
#pragma once

#define LUMARO_EACH_PLAIN_EXPORT(CHECK) \
    CHECK(SetNoticeMode);               \
    CHECK(SetNoticeModeW);              \
    CHECK(UninstInitialize);            \
    CHECK(UninstUnInitialize);          \
    CHECK(TestDialog);                  \
    CHECK(UninstRemoveData);            \
    CHECK(UninstPreviewData);           \
    CHECK(RegisterAll);                 \
    CHECK(Register);                    \
    CHECK(UnRegisterAll);               \
    CHECK(UnRegister);                  \
    CHECK(StubRegisterSSL);             \
    CHECK(InstallBrowserIntegration);   \
    CHECK(UpdateShell);                 \
    CHECK(GetCurrentUserName);          \
    CHECK(RegisterAllW);                \
    CHECK(RegisterW);                   \
    CHECK(UnRegisterAllW);              \
    CHECK(UnRegisterW);                 \
    CHECK(InstallBrowserIntegrationW);  \
    CHECK(GetCurrentUserNameW)

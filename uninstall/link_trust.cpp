#include "uninstall/link_trust.h"

#include <aclapi.h>

#include "uninstall/nt_file.h"

// True when the process runs elevated. A system without the question (before Vista) or a
// token that cannot be read counts as elevated: the stricter rule.
static bool CallerIsElevated()
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true;
    TOKEN_ELEVATION elevation;
    DWORD bytes;
    bool elevated = !GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &bytes) ||
                    elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

// NT SERVICE\TrustedInstaller: S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464.
struct TrustedInstallerSid {
    BYTE revision, subAuthorityCount;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD subAuthority[6];
};
static const TrustedInstallerSid kTrustedInstaller = {
    SID_REVISION, 6, {SECURITY_NT_AUTHORITY}, {80, 956008885, 3418522649u, 1831038044, 1853292631, 2271478464u}};

static bool IsTrustedOwner(PSID owner)
{
    return owner != NULL && IsValidSid(owner) &&
           (IsWellKnownSid(owner, WinLocalSystemSid) || IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
            EqualSid(owner, const_cast<TrustedInstallerSid*>(&kTrustedInstaller)));
}

// The owner is read on the link's own handle, opened as itself, never by its path.
static bool OwnedByTrustedAccount(HANDLE folder, const WCHAR* name, int chars)
{
    HANDLE link;
    if (OpenRelative(folder, name, chars, READ_CONTROL, OpenAs::Itself, &link) != ERROR_SUCCESS)
        return false;
    PSID owner = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;  // the system's allocation, freed here
    DWORD read = GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, NULL, NULL, NULL, &descriptor);
    bool trusted = read == ERROR_SUCCESS && IsTrustedOwner(owner);
    if (descriptor)
        LocalFree(descriptor);
    CloseHandle(link);
    return trusted;
}

bool MayFollowLink(HANDLE folder, const WCHAR* name, int chars)
{
    return !CallerIsElevated() || OwnedByTrustedAccount(folder, name, chars);
}

// Which links on the way to a data folder the removal follows. An elevated caller follows
// only a link owned by SYSTEM, TrustedInstaller or the Administrators group, what an elevated
// installer's own links are owned by: a link any user could have planted (a folder made in a
// place every user may write to, pointing at another user's files) is never followed by an
// administrator's uninstall. A caller that is not elevated follows links as any of its user's
// programs would: it can delete nothing its user could not.
#pragma once
#include <windows.h>

// True when the link `name` (`chars` long) in the folder `folder` may be followed on the way.
bool MayFollowLink(HANDLE folder, const WCHAR* name, int chars);

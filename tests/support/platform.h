// Where a test program runs: Wine or Windows, a 32-bit program on a 64-bit Windows, and the
// host's name of a Windows path under Wine. One answer to each question for every test.
#pragma once

#include <string>

// True under Wine: its ntdll exports wine_get_version, Windows' does not.
bool RunsUnderWine();

// True for a 32-bit program on a 64-bit Windows (WoW64), the only place two native views of
// the file system and the registry differ. False for a 64-bit program and on a 32-bit Windows.
bool RunsUnderWow64();

// True where UnixFileName can answer (Wine's kernel32 exports wine_get_unix_file_name).
bool HasUnixFileNames();

// The host's path of a Windows path under Wine; "" on Windows or when Wine has none for it.
std::string UnixFileName(const std::wstring& windowsPath);

// An expectation that holds on Windows and differs under Wine, written where it stands, in the
// spirit of Wine's own todo_wine and broken(): the value Windows gives first, Wine's second.
// Each use says why Wine differs in a comment beside it; both values are the product's right
// answer on their platform, not a failure tolerated. Both arguments must have one type.
//     EXPECT_EQ(notices, DIFFERS_ON_WINE(noNotice, std::vector<int>{IDS_NOT_DELETED}));
#define DIFFERS_ON_WINE(onWindows, onWine) (RunsUnderWine() ? (onWine) : (onWindows))

// For the refused-folder tests: folders made in the test prefix where they are missing (and
// removed again), and another user registered in the prefix's own ProfileList.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_forms.h"

inline bool IsFolderW(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::wstring ParentOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

// Folders made for a test where they were missing, each with the missing folders above it,
// removed again (only those it made, and only when empty) deepest first.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    void Make(const std::wstring& path)
    {
        if (path.size() <= 3 || IsFolderW(path))
            return;
        Make(ParentOf(path));
        if (CreateDirectoryW(path.c_str(), NULL))
            made_.push_back(path);
        else
            ADD_FAILURE() << "could not make " << Ansi(path);
    }

    ~MadeFolders()
    {
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
            EXPECT_TRUE(RemoveDirectoryW(folder->c_str())) << "left behind: " << Ansi(*folder);
    }

private:
    std::vector<std::wstring> made_;
};

// Another user whose profile is `profile` (a folder on the system drive), registered in
// ProfileList as Windows registers one (a REG_EXPAND_SZ path), in the registry's native view,
// which the DLL reads in every process. The profile's folders are the test's to make.
class OtherUser {
public:
    explicit OtherUser(const std::wstring& profile)
    {
        HKEY created;
        made_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, Key().c_str(), 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, NULL,
                                &created, NULL) == ERROR_SUCCESS;
        EXPECT_TRUE(made_) << "the other user's profile key";
        if (!made_)
            return;
        std::wstring value = L"%SystemDrive%" + profile.substr(2);
        EXPECT_EQ(RegSetValueExW(created, L"ProfileImagePath", 0, REG_EXPAND_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(created);
    }

    ~OtherUser()
    {
        if (made_)
            EXPECT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Key().c_str(), KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
    }

    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

private:
    static std::wstring Key()
    {
        return L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-0-0-0-1999";
    }

    bool made_ = false;
};

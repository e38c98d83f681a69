// For the refused-folder tests: folders made in the test prefix where they are missing (and
// removed again), profiles recorded in the prefix's own ProfileList, registry values and
// environment values of the process, each set for a test and set back after it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sddl.h>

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

// A registry value made for a test, with the keys above it that were missing, in the registry's
// native view (the one the DLL reads in every process); removed again with the keys it made.
class TestValue {
public:
    TestValue(HKEY hive, const std::wstring& key, const std::wstring& name, const std::wstring& value,
              DWORD type = REG_SZ)
        : hive_(hive)
    {
        // The first missing key on the way is the top of what this makes.
        for (size_t at = key.find(L'\\'); top_.empty(); at = key.find(L'\\', at + 1)) {
            std::wstring path = key.substr(0, at);
            HKEY existing;
            if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &existing) == ERROR_SUCCESS)
                RegCloseKey(existing);
            else
                top_ = path;
            if (at == std::wstring::npos)
                break;
        }
        HKEY created;
        made_ = RegCreateKeyExW(hive, key.c_str(), 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, &created, NULL) ==
                ERROR_SUCCESS;
        EXPECT_TRUE(made_) << "the key " << Ansi(key);
        if (!made_)
            return;
        EXPECT_EQ(RegSetValueExW(created, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(created);
        if (top_.empty()) {  // the key was there: only the value goes again
            key_ = key;
            name_ = name;
        }
    }

    ~TestValue()
    {
        if (!made_)
            return;
        if (!top_.empty()) {
            size_t at = top_.find_last_of(L'\\');
            HKEY parent;
            bool opened = RegOpenKeyExW(hive_, top_.substr(0, at).c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                        &parent) == ERROR_SUCCESS;
            EXPECT_TRUE(opened && RegDeleteTreeW(parent, top_.substr(at + 1).c_str()) == ERROR_SUCCESS)
                << "left in the registry: " << Ansi(top_);
            if (opened)
                RegCloseKey(parent);
            return;
        }
        HKEY key;
        bool opened = RegOpenKeyExW(hive_, key_.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS;
        EXPECT_TRUE(opened && RegDeleteValueW(key, name_.c_str()) == ERROR_SUCCESS) << "left: " << Ansi(key_);
        if (opened)
            RegCloseKey(key);
    }

    TestValue(const TestValue&) = delete;
    TestValue& operator=(const TestValue&) = delete;

private:
    HKEY hive_;
    std::wstring top_, key_, name_;
    bool made_ = false;
};

const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// A profile recorded in ProfileList under the SID S-1-5-21-0-0-0-`number`, its
// ProfileImagePath exactly `value` (of `type`). The profile's folders are the test's to make.
class RecordedProfile {
public:
    RecordedProfile(int number, const std::wstring& value, DWORD type = REG_EXPAND_SZ)
        : value_(HKEY_LOCAL_MACHINE, std::wstring(kProfileListKey) + L"\\S-1-5-21-0-0-0-" + std::to_wstring(number),
                 L"ProfileImagePath", value, type)
    {
    }

private:
    TestValue value_;
};

// Another user whose profile is `profile` (a folder on the system drive), registered in
// ProfileList as Windows registers one (a REG_EXPAND_SZ path starting with %SystemDrive%).
class OtherUser : public RecordedProfile {
public:
    explicit OtherUser(const std::wstring& profile) : RecordedProfile(1999, L"%SystemDrive%" + profile.substr(2)) {}
};

// An environment value of the test process set for a test, the one before it set again after.
class TestEnvironment {
public:
    TestEnvironment(const wchar_t* name, const std::wstring& value) : name_(name)
    {
        wchar_t old[MAX_PATH];
        DWORD length = GetEnvironmentVariableW(name, old, MAX_PATH);
        had_ = length > 0 && length < MAX_PATH;
        if (had_)
            old_ = old;
        EXPECT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    }
    ~TestEnvironment() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : NULL); }

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    std::wstring name_, old_;
    bool had_ = false;
};

// The SID of the process's user as text ("S-1-5-21-..."), as the shell names its sync roots.
inline std::wstring CallerSid()
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return L"";
    union {
        TOKEN_USER user;
        BYTE bytes[256];
    } area;
    DWORD size = 0;
    std::wstring text;
    wchar_t* sid = NULL;
    if (GetTokenInformation(token, TokenUser, &area, sizeof area, &size) && ConvertSidToStringSidW(area.user.User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// The removal's status, as the uninstall road passes it on: a success, "missing" and "a file
// where a folder was asked" told apart, a value the road cannot take, and a real error for what
// stays. In-process, from a data folder opened as the road opens it.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "text_forms.h"
#include "uninstall/data_folder_open.h"

namespace {

// The scratch folder held as the road holds a data folder.
class HeldFolder {
public:
    explicit HeldFolder(const std::string& path) : opened_(OpenDataFolder(TheWalk(), Wide(path).c_str(), &data_)) {}
    ~HeldFolder() { CloseDataFolder(TheWalk(), &data_); }
    DWORD Opened() const { return opened_; }
    HANDLE Folder() const { return data_.folder; }

private:
    DataFolder data_;
    DWORD opened_;
};

}  // namespace

TEST(DeleteStatus, EachOutcomeHasItsOwnCode)
{
    struct Case {
        const char* item;  // in the scratch folder
        bool foldersOnly;
        DWORD status;
        bool stays;
    } const cases[] = {
        {"tree", true, ERROR_SUCCESS, false},
        {"file.txt", false, ERROR_SUCCESS, false},
        {"file.txt", true, ERROR_DIRECTORY, true},  // a file where a folder was asked: it stays
        {"absent", true, ERROR_FILE_NOT_FOUND, false},
        {"wild*", false, ERROR_INVALID_NAME, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.foldersOnly ? " (folders only)" : ""));
        ScratchFolder scratch("status");
        scratch.Make({"tree\\a.txt", "tree\\sub\\b.txt", "file.txt"});
        HeldFolder held(scratch.Path());
        ASSERT_EQ(held.Opened(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(RemoveEntry(TheWalk(), held.Folder(), Wide(c.item).c_str(), c.foldersOnly), c.status);
        EXPECT_EQ(scratch.Exists(c.item), c.stays);
    }
    ScratchFolder scratch("status-open");
    scratch.Make({"file.txt"});
    EXPECT_EQ(HeldFolder(scratch / "absent\\deeper").Opened(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(HeldFolder(scratch / "file.txt\\deeper").Opened(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(HeldFolder("relative\\path").Opened(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST(DeleteStatus, WhatStaysIsARealErrorAndAnIniSweepTellsWhatStayed)
{
    ScratchFolder scratch("status-ini");
    scratch.Make({"busy\\held.txt", "busy\\other.txt", "data\\a.ini", "data\\keep.txt", "data\\held.ini"});
    // Opened without FILE_SHARE_DELETE: the walk cannot open it for its delete.
    HANDLE held = CreateFileA((scratch / "busy\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HeldFolder top(scratch.Path());
    ASSERT_EQ(top.Opened(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(RemoveEntry(TheWalk(), top.Folder(), L"busy", true), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    EXPECT_TRUE(scratch.Exists("busy\\held.txt"));
    EXPECT_FALSE(scratch.Exists("busy\\other.txt"));  // the walk went on past it

    HeldFolder data(scratch / "data");
    ASSERT_EQ(data.Opened(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE heldIni = CreateFileA((scratch / "data\\held.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                 OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(RemoveIniFiles(TheWalk(), data.Folder()), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(heldIni);
    EXPECT_FALSE(scratch.Exists("data\\a.ini"));
    EXPECT_EQ(RemoveIniFiles(TheWalk(), data.Folder()), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(RemoveIniFiles(TheWalk(), data.Folder()), static_cast<DWORD>(ERROR_SUCCESS));  // nothing left to match
    EXPECT_TRUE(scratch.Exists("data\\keep.txt"));
}

// The delete walk's status, as the uninstall road passes it on: a success, "missing" and "a
// file where a folder was asked" told apart, and a real error for what stays.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "text_forms.h"
#include "uninstall/delete_walk.h"

TEST(DeleteStatus, EachOutcomeHasItsOwnCode)
{
    struct Case {
        const char* item;  // below the scratch folder
        bool foldersOnly;
        DWORD status;
        bool stays;
    } const cases[] = {
        {"tree", true, ERROR_SUCCESS, false},
        {"file.txt", false, ERROR_SUCCESS, false},
        {"file.txt", true, ERROR_DIRECTORY, true},  // a file where a folder was asked: it stays
        {"absent", true, ERROR_FILE_NOT_FOUND, false},
        {"absent\\deeper", false, ERROR_FILE_NOT_FOUND, false},  // its folder is missing too
        {"tree\\wild*", false, ERROR_INVALID_NAME, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.foldersOnly ? " (folders only)" : ""));
        ScratchFolder scratch("status");
        scratch.Make({"tree\\a.txt", "tree\\sub\\b.txt", "file.txt"});
        EXPECT_EQ(DeleteItem(Wide(scratch / c.item).c_str(), c.foldersOnly), c.status);
        EXPECT_EQ(scratch.Exists(c.item), c.stays);
    }
    EXPECT_EQ(DeleteItem(L"relative\\path", false), ERROR_INVALID_NAME);
}

TEST(DeleteStatus, WhatStaysIsARealErrorAndAnIniSweepTellsAFileFromAMissingFolder)
{
    ScratchFolder scratch("status-ini");
    scratch.Make({"busy\\held.txt", "busy\\other.txt", "data\\a.ini", "data\\keep.txt", "file.txt"});
    // Opened without FILE_SHARE_DELETE: the walk cannot open it for its delete.
    HANDLE held = CreateFileA((scratch / "busy\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD status = DeleteItem(Wide(scratch / "busy").c_str(), true);
    CloseHandle(held);
    EXPECT_NE(status, ERROR_SUCCESS);
    EXPECT_NE(status, ERROR_FILE_NOT_FOUND);
    EXPECT_NE(status, ERROR_DIRECTORY);
    EXPECT_TRUE(scratch.Exists("busy\\held.txt"));
    EXPECT_FALSE(scratch.Exists("busy\\other.txt"));  // the walk went on past it

    EXPECT_EQ(DeleteIniFiles(Wide(scratch / "data").c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(scratch.Exists("data\\a.ini"));
    EXPECT_EQ(DeleteIniFiles(Wide(scratch / "data").c_str()), ERROR_SUCCESS);  // nothing left to match
    EXPECT_EQ(DeleteIniFiles(Wide(scratch / "file.txt").c_str()), ERROR_DIRECTORY);
    EXPECT_EQ(DeleteIniFiles(Wide(scratch / "absent").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(scratch.Exists("data\\keep.txt"));
    EXPECT_TRUE(scratch.Exists("file.txt"));
}

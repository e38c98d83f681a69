// The DataDir lookup: text types read as wide text, other types as ANSI bytes, the limits in
// characters, and the ANSI form only when it is exact.
#include <gtest/gtest.h>

#include "library/data_dir.h"
#include "registry_fixture.h"

class DataDirLookup : public ::testing::Test {
protected:
    void SetUp() override { ClearBothHives(); }
    void TearDown() override { ClearBothHives(); }
};

TEST_F(DataDirLookup, ReadsAnyNameAndGivesAnAnsiFormOnlyWhenItIsExact)
{
    struct Case {
        std::wstring value;
        const char* ansi;  // NULL: no exact ANSI form
    } const cases[] = {
        {L"C:\\Daten\\M\u00fcller", "C:\\Daten\\M\xfcller"},
        {L"C:\\Daten\\\u0141ukasz", NULL},  // best fit would make it "Lukasz", another folder
        {L"C:\\\u0414\u0430\u043d\u043d\u044b\u0435", NULL},
        {L"C:\\\u30c7\u30fc\u30bf", NULL},
    };
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (const Case& c : cases) {
            SetDataDirW(hive, c.value);
            wchar_t wide[MAX_PATH];
            EXPECT_EQ(ReadDataDir(hive, wide), ERROR_SUCCESS);
            EXPECT_EQ(std::wstring(wide), c.value);
            char ansi[MAX_PATH];
            memset(ansi, 0xcf, sizeof ansi);
            EXPECT_EQ(ReadDataDirA(hive, ansi), c.ansi ? ERROR_SUCCESS : ERROR_NO_UNICODE_TRANSLATION);
            EXPECT_STREQ(ansi, c.ansi ? c.ansi : "");
        }
    }
}

TEST_F(DataDirLookup, LimitsAreInCharactersAndOtherTypesAreAnsiBytes)
{
    struct Case {
        std::string bytes;
        DWORD type;
        LONG status;
        std::wstring read;
    } const cases[] = {
        {std::string(258, 'a') + '\0', REG_SZ, ERROR_SUCCESS, std::wstring(258, L'a')},
        {std::string(259, 'a') + '\0', REG_SZ, ERROR_MORE_DATA, L""},
        {std::string(259, 'a'), REG_BINARY, ERROR_SUCCESS, std::wstring(259, L'a')},
        {std::string(260, 'a'), REG_BINARY, ERROR_MORE_DATA, L""},
        {"C:\\M\xfcller", REG_BINARY, ERROR_SUCCESS, L"C:\\M\u00fcller"},  // ANSI bytes, no zero
        {"C:\\x%TEMP%", REG_EXPAND_SZ, ERROR_SUCCESS, L"C:\\x%TEMP%"},    // taken literally
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        if (c.type == REG_BINARY)
            SetDataDirBytes(HKEY_CURRENT_USER, c.bytes, c.type);
        else
            SetDataDirBytes(HKEY_CURRENT_USER, c.bytes.back() ? c.bytes + '\0' : c.bytes, c.type);
        wchar_t wide[MAX_PATH];
        EXPECT_EQ(ReadDataDir(HKEY_CURRENT_USER, wide), c.status);
        EXPECT_EQ(std::wstring(wide), c.read);
    }
    ClearBothHives();
    wchar_t wide[MAX_PATH] = L"stale";
    EXPECT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE, wide), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(std::wstring(wide), L"");
}

// Each DLL reads the machine hive's view of its own architecture, as Windows gives it to a
// process of that architecture: a 32-bit installer's DataDir (WOW6432Node on a 64-bit Windows)
// for the 32-bit DLL, the native one for the 64-bit DLL; the other view's value is never read.
TEST_F(DataDirLookup, ReadsTheMachineValueOfItsOwnRegistryViewOnly)
{
    if (!HasOtherRegistryView())
        GTEST_SKIP() << "a 32-bit Windows has one registry view";
    wchar_t area[MAX_PATH];
    SetDataDirInView(HKEY_LOCAL_MACHINE, RegistryView::Other, "C:\\other view");
    EXPECT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE, area), ERROR_FILE_NOT_FOUND);

    SetDataDirInView(HKEY_LOCAL_MACHINE, RegistryView::Own, "C:\\own view");
    ASSERT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE, area), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(area), L"C:\\own view");
}

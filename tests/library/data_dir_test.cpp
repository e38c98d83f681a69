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
            SetDataDir(hive, c.value);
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
        DWORD status;
        std::wstring read;
    } const cases[] = {
        {std::string(258, 'a') + '\0', REG_SZ, ERROR_SUCCESS, std::wstring(258, L'a')},
        {std::string(259, 'a') + '\0', REG_SZ, ERROR_SUCCESS, std::wstring(259, L'a')},  // 520 bytes with its zero
        {std::string(260, 'a') + '\0', REG_SZ, ERROR_MORE_DATA, L""},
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

namespace {

// `text` as the UTF-16 bytes RegSetValueExW stores, with `tail` (raw bytes) after it.
std::string Utf16(const std::string& text, const std::string& tail = "")
{
    std::string bytes;
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back(0);
    }
    return bytes + tail;
}

// Exactly `bytes`: RegSetValueExW adds a terminator the caller "forgot" when the character after
// the data is a zero (Windows does the same), so the area it reads from ends in two 0xff bytes.
void SetRawDataDir(const std::string& bytes, DWORD type)
{
    const std::string padded = bytes + "\xff\xff";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kestrane\\Lumaro", 0, NULL, 0, KEY_SET_VALUE, NULL, &key,
                              NULL),
              ERROR_SUCCESS);
    LONG status = RegSetValueExW(key, L"DataDir", 0, type, reinterpret_cast<const BYTE*>(padded.data()),
                                 static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

}  // namespace

TEST_F(DataDirLookup, AValueIsReadExactlyOrNotAtAll)
{
    // Anything after a zero but zeros makes the value malformed: the text before the zero names
    // a folder above the one meant, and removing it would remove more.
    const std::string zero(2, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        DWORD type;
        DWORD status;
        std::wstring read;
    } const cases[] = {
        {"259 and a zero", Utf16(std::string(259, 'a'), zero), REG_SZ, ERROR_SUCCESS, std::wstring(259, L'a')},
        {"259, no zero", Utf16(std::string(259, 'a')), REG_SZ, ERROR_SUCCESS, std::wstring(259, L'a')},
        {"260, no zero", Utf16(std::string(260, 'a')), REG_SZ, ERROR_MORE_DATA, L""},
        {"zero inside", Utf16("C:\\x\\data", zero + Utf16("\\Lumaro", zero)), REG_SZ, ERROR_INVALID_DATA, L""},
        {"zero inside, expand", Utf16("C:\\x", zero + Utf16("y")), REG_EXPAND_SZ, ERROR_INVALID_DATA, L""},
        {"zeros at the end", Utf16("C:\\x\\data", zero + zero), REG_SZ, ERROR_SUCCESS, L"C:\\x\\data"},
        {"half a character", Utf16("C:\\x\\data", "X"), REG_SZ, ERROR_INVALID_DATA, L""},
        {"half a zero", Utf16("C:\\x\\data", std::string(1, '\0')), REG_SZ, ERROR_SUCCESS, L"C:\\x\\data"},
        {"one text", Utf16("C:\\x", zero + zero), REG_MULTI_SZ, ERROR_SUCCESS, L"C:\\x"},
        {"two texts", Utf16("C:\\x", zero + Utf16("C:\\y", zero + zero)), REG_MULTI_SZ, ERROR_INVALID_DATA, L""},
        {"bytes, zero inside", std::string("C:\\x\0\\y", 7), REG_BINARY, ERROR_INVALID_DATA, L""},
        {"bytes, zero at the end", std::string("C:\\x\0", 5), REG_BINARY, ERROR_SUCCESS, L"C:\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRawDataDir(c.bytes, c.type);
        wchar_t wide[MAX_PATH];
        wmemset(wide, 0xcfcf, MAX_PATH);
        EXPECT_EQ(ReadDataDir(HKEY_CURRENT_USER, wide), c.status);
        EXPECT_EQ(std::wstring(wide), c.read);
        char ansi[MAX_PATH];
        EXPECT_EQ(ReadDataDirA(HKEY_CURRENT_USER, ansi), c.status);  // the ANSI form follows the same rules
    }
}

// Each DLL reads the machine hive's view of its own architecture, as Windows gives it to a
// process of that architecture: a 32-bit installer's DataDir (WOW6432Node on a 64-bit Windows)
// for the 32-bit DLL, the native one for the 64-bit DLL; the other view's value is never read.
TEST_F(DataDirLookup, ReadsTheMachineValueOfItsOwnRegistryViewOnly)
{
    if (!OnWindows64())
        GTEST_SKIP() << "a 32-bit Windows has one registry view";
    wchar_t area[MAX_PATH];
    SetDataDirInView(HKEY_LOCAL_MACHINE, RegistryView::Other, "C:\\other view");
    EXPECT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE, area), ERROR_FILE_NOT_FOUND);

    SetDataDirInView(HKEY_LOCAL_MACHINE, RegistryView::Own, "C:\\own view");
    ASSERT_EQ(ReadDataDir(HKEY_LOCAL_MACHINE, area), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(area), L"C:\\own view");
}

// Escaping a notice for an installer record: areas one unit either side of what the text
// needs, and cuts that must fall between whole characters.
#include <gtest/gtest.h>

#include <string>

#include "msi/record_text.h"

struct EscapeCase {
    const wchar_t* text;
    int areaChars;
    const wchar_t* expected;
    bool whole;
};

class EscapeForRecordTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeForRecordTest, EscapesEveryBracketAndBraceAndCutsBetweenCharacters)
{
    const EscapeCase& c = GetParam();
    wchar_t area[32];
    for (wchar_t& unit : area)
        unit = 0xCFCF;  // marks what was never written
    EXPECT_EQ(EscapeForRecord(area, c.areaChars, c.text), c.whole);
    EXPECT_EQ(std::wstring(area), c.expected);
    EXPECT_EQ(area[c.areaChars], 0xCFCF) << "written past the area";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeForRecordTest,
    ::testing::Values(EscapeCase{L"C:\\p\\[q]{r}.dll", 31, L"C:\\p\\[\\[]q[\\]][\\{]r[\\}].dll", true},
                      EscapeCase{L"a[b", 7, L"a[\\[]b", true},         // exactly its room
                      EscapeCase{L"a[b", 6, L"a[\\[]", false},         // one short: the last character goes
                      EscapeCase{L"a[b", 5, L"a", false},              // never half an escape
                      EscapeCase{L"a\xD83D\xDE00", 4, L"a\xD83D\xDE00", true},
                      EscapeCase{L"a\xD83D\xDE00", 3, L"a", false},    // never half a surrogate pair
                      EscapeCase{L"", 1, L"", true}, EscapeCase{L"x", 1, L"", false}));

// The wide twins with paths no ANSI code page holds (Cyrillic and CJK letters), given
// directly and named in a UTF-16 registration list.
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"

namespace {

// The wide exports are run here against fake libraries whose folders and file names lie outside
// ASCII, and are expected to match the ANSI exports in results, notices and order of work. Paths
// are built from the scratch folder and passed either directly or through a registration list
// written as UTF-16. Notices are compared as wide text, so a letter lost in conversion shows up as
// a difference, while the record of loads and calls is compared as UTF-8. Each group of calls
// starts by clearing both logs, since they accumulate.
const std::wstring kFolders[] = {
    L"\x041f\x0430\x043a\x0435\x0442",  // Cyrillic
    L"\x5b89\x88c5 \x7a0b\x5e8f",       // CJK, with a blank
};
const std::wstring kLibraryName = L"\x043a\x043e\x043c\x043f\x043e\x043d\x0435\x043d\x0442.dll";

class WideTwins : public CompanionTest {
protected:
    std::wstring Folder(const std::wstring& name) const { return Wide(scratch.Path()) + L"\\" + name; }

    // Every notice so far as "caption | text", read as wide text (as Shown gives it).
    std::vector<std::wstring> WideNotices() const
    {
        std::vector<std::wstring> notices;
        for (const Notice& notice : ui.notices)
            notices.push_back(notice.wideCaption + L" | " + notice.wideText);
        return notices;
    }

    // Writes a registration list as UTF-16 with its byte-order mark.
    void WriteUtf16List(const std::wstring& path, const std::wstring& content)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        // A fatal assertion returns from this helper alone, so the calling test goes on after it.
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << Utf8(path);
        // With 16-bit wchar_t stored low byte first, the mark reaches the file as the bytes FF FE,
        // ahead of the first section.
        const std::wstring text = L"\xfeff" + content;
        DWORD written = 0;
        // The size is in bytes, not characters: the mark and the 14 characters of the section line
        // alone make 15 units, or 30 bytes.
        WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, NULL);
        CloseHandle(file);
    }

    void Clear()
    {
        ClearRecord();
        ClearNotices();
    }
};

}  // namespace

TEST_F(WideTwins, PathsOutsideTheAnsiCodePageRegisterWithTheNoticesOfTheAnsiForms)
{
    for (const std::wstring& name : kFolders) {
        SCOPED_TRACE(Utf8(name));
        const std::wstring library = Folder(name) + L"\\" + kLibraryName;
        const std::wstring browser = Folder(name) + L"\\\x30d6\x30e9\x30a6\x30b6.dll";
        const std::wstring missing = Folder(name) + L"\\\x043d\x0435\x0442.dll";
        PlantFake(Fake::SelfRegistering, library);
        PlantFake(Fake::BrowserIntegration, browser);
        const std::string libraryName = Utf8(kLibraryName);

        Clear();
        EXPECT_EQ(LumaroFunction<PathExport>("RegisterW")(library.c_str()), 1);
        EXPECT_EQ(LumaroFunction<PathExport>("UnRegisterW")(library.c_str()), 1);
        EXPECT_EQ(LumaroFunction<PathExport>("RegisterW")(missing.c_str()), 0);
        EXPECT_EQ(LumaroFunction<PathExport>("UnRegisterW")(missing.c_str()), 0);
        // Record lines carry only the file name, so they look the same for both folders; the
        // notices below are what check the full path.
        EXPECT_EQ(Record(), (std::vector<std::string>{libraryName + " load", libraryName + " DllRegisterServer",
                                                      libraryName + " unload", "notice", libraryName + " load",
                                                      libraryName + " DllUnregisterServer", libraryName + " unload",
                                                      "notice", "notice"}));
        // Three notices for four calls: the successful UnRegisterW shows none.
        EXPECT_EQ(WideNotices(), (std::vector<std::wstring>{Shown(Registered(library)), Shown(RegistrationFailed(missing)),
                                                            Shown(RegistrationFailed(missing))}));

        Clear();
        EXPECT_EQ(LumaroFunction<PathExport>("InstallBrowserIntegrationW")(browser.c_str()), 1);
        EXPECT_EQ(LumaroFunction<PathExport>("InstallBrowserIntegrationW")(missing.c_str()), 0);
        // The first four belong to the successful call and the last two to the missing library.
        // "Found" appears in both, so it does not mean that the library was loaded.
        EXPECT_EQ(WideNotices(), (std::vector<std::wstring>{Shown(Trace(L"Found")), Shown(Trace(L"before getproc")),
                                                            Shown(Trace(L"before call proc")),
                                                            Shown(Trace(L"before free lib")), Shown(Trace(L"Found")),
                                                            Shown(BrowserNotInstalled())}));
    }
}

// A UTF-16 list names non-ANSI paths; both walks read it, and the twin takes a non-ANSI list path.
TEST_F(WideTwins, AUtf16ListNamingNonAnsiPathsWorksThroughBothWalks)
{
    // Entries are numbered from zero, giving FILE0 and FILE1, one library in each folder. Both
    // libraries share a file name and differ only by folder.
    std::wstring list = L"[REGISTERED]\r\n";
    std::vector<std::wstring> libraries;
    for (size_t n = 0; n < 2; ++n) {
        libraries.push_back(Folder(kFolders[n]) + L"\\" + kLibraryName);
        PlantFake(Fake::SelfRegistering, libraries.back());
        list += L"FILE" + std::to_wstring(n) + L"=" + libraries.back() + L"\r\n";
    }
    const std::wstring wideList = Folder(kFolders[0]) + L"\\\x0441\x043f\x0438\x0441\x043e\x043a.ini";
    WriteUtf16List(wideList, list);
    // The same content goes under a plain name as well, because the ANSI exports below take their
    // list path as narrow text.
    WriteUtf16List(Wide(scratch / "list.ini"), list);
    const std::vector<std::wstring> registered = {Shown(Registered(libraries[0])), Shown(Registered(libraries[1]))};

    Clear();
    // Zero is the expected result here even though both libraries register; the notices, in list
    // order, are the evidence that the walk did its work.
    EXPECT_EQ(LumaroFunction<PathExport>("RegisterAllW")(wideList.c_str()), 0);
    EXPECT_EQ(WideNotices(), registered);
    Clear();
    EXPECT_EQ(LumaroFunction<PathExportA>("RegisterAll")((scratch / "list.ini").c_str()), 0);
    EXPECT_EQ(WideNotices(), registered);

    Clear();
    EXPECT_EQ(LumaroFunction<PathExport>("UnRegisterAllW")(wideList.c_str()), 0);
    EXPECT_EQ(LumaroFunction<PathExportA>("UnRegisterAll")((scratch / "list.ini").c_str()), 0);
    std::vector<std::string> calls;
    // Keeps the entry calls and drops the load and unload lines. Two walks over two libraries give
    // four identical lines, so this checks their number and kind but not which folder came first.
    for (const std::string& line : Record())
        if (line.find(" Dll") != std::string::npos)
            calls.push_back(line);
    EXPECT_EQ(calls, std::vector<std::string>(4, Utf8(kLibraryName) + " DllUnregisterServer"));
    EXPECT_TRUE(WideNotices().empty());
}

// The notice area holds 360 characters, for the twins as for the ANSI forms: a letter outside
// ASCII counts once.
TEST_F(WideTwins, ALongPathIsCutToFitTheNoticeCountingCharacters)
{
    // This text is 31 characters, so 328 letters still fit and 329 are cut to 325 plus dots. The
    // letter used takes two bytes in UTF-8, so a limit counted in such bytes would cut the 328
    // letters too.
    const std::wstring after = L" Did Not Successfully Register\n";
    struct Case {
        size_t length;
        std::wstring shown;
    } const cases[] = {
        {359 - after.size(), std::wstring(359 - after.size(), L'\x0436')},
        {360 - after.size(), std::wstring(356 - after.size(), L'\x0436') + L"..."},
        {3000, std::wstring(356 - after.size(), L'\x0436') + L"..."},
    };
    for (const Case& c : cases) {
        Clear();
        const std::wstring path(c.length, L'\x0436');
        EXPECT_EQ(LumaroFunction<PathExport>("RegisterW")(path.c_str()), 0) << c.length;
        EXPECT_EQ(WideNotices(), (std::vector<std::wstring>{Shown(RegistrationFailed(c.shown))})) << c.length;
    }
}

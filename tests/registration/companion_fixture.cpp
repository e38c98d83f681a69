/*
 * Plants prebuilt fakes where a test wants them and merges their events with the test's notices
 * into one ordered text file. The fixture's constructor publishes that file's path in an
 * environment variable, which the fakes read, and hooks notices so that they append to the same
 * file. Two guard classes save Win.ini's directory value and the current directory when
 * constructed and put them back when destroyed.
 */
#include "companion_fixture.h"

#include <fstream>
#include <sstream>

#include "installer_run.h"
#include "lumaro_dll.h"

static const char* FakeFileName(Fake fake)
{
    switch (fake) {
    case Fake::SelfRegistering:
        return "fake_self_registering.dll";
    case Fake::SslService:
        return "fake_ssl_service.dll";
    case Fake::BrowserIntegration:
        return "fake_browser_integration.dll";
    case Fake::WithoutEntries:
        return "fake_without_entries.dll";
    case Fake::WithDependency:
        return "fake_with_dependency.dll";
    case Fake::Dependency:
        return "dependency.dll";
    case Fake::ComProbe:
        return "fake_com_probe.dll";
    case Fake::Hanging:
        return "fake_hanging.dll";
    case Fake::SelfRegisteringExe:
        return "fake_self_registering_exe.exe";
    case Fake::OwnRecord:
        return "fake_own_record.dll";
    }
    return "";
}

// Starts at index 3 to skip the root's backslash: for C:\a\b\x.dll it creates C:\a, then C:\a\b,
// and leaves the file name alone. Results are ignored because a folder that already exists makes
// the call fail.
static void MakeFoldersAbove(const std::string& path)
{
    for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
        CreateDirectoryA(path.substr(0, i).c_str(), NULL);
}

void PlantFakeA(Fake fake, const std::string& path, FakeBuild build)
{
    MakeFoldersAbove(path);
    std::string built = TestProgramFolder() + "fakes\\" +
                        (build == FakeBuild::OtherArchitecture ? "other-architecture\\" : "") + FakeFileName(fake);
    // FALSE lets the copy replace an earlier fake at the same path. A failed assertion returns
    // from this function only, so the calling test keeps running.
    ASSERT_TRUE(CopyFileA(built.c_str(), path.c_str(), FALSE)) << built << " -> " << path;
}

void PlantFake(Fake fake, const std::wstring& path)
{
    for (size_t i = path.find(L'\\', 3); i != std::wstring::npos; i = path.find(L'\\', i + 1))
        CreateDirectoryW(path.substr(0, i).c_str(), NULL);
    std::wstring built = Wide(TestProgramFolder() + "fakes\\" + FakeFileName(fake));
    ASSERT_TRUE(CopyFileW(built.c_str(), path.c_str(), FALSE)) << Utf8(built) << " -> " << Utf8(path);
}

void ChooseResult(const std::string& path, long result)
{
    // Writes decimal text beside the library, replacing an earlier choice: for C:\t\a.dll and 5,
    // C:\t\a.result holds 5.
    std::ofstream(path.substr(0, path.find_last_of('.')) + ".result") << result;
}

ProgramDirectoryInWinIni::ProgramDirectoryInWinIni()
    : previous_(ReadIni("Win.ini", "Lumaro", "Dir"))
{
    // Only this exact text counts as no value; anything else, even an empty string, is written
    // back by the destructor.
    hadValue_ = previous_ != "<missing>";
}

ProgramDirectoryInWinIni::~ProgramDirectoryInWinIni()
{
    if (hadValue_)
        Set(previous_);
    else
        RemoveLumaroFromWinIni();
}

void ProgramDirectoryInWinIni::Set(const std::string& directory)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Lumaro", "Dir", directory.c_str(), "Win.ini"));
}

void ProgramDirectoryInWinIni::Remove()
{
    // A NULL value deletes the Dir key and leaves the section itself.
    WritePrivateProfileStringA("Lumaro", "Dir", NULL, "Win.ini");
}

CurrentDirectory::CurrentDirectory(const std::string& path)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    previous_ = previous;
    EXPECT_TRUE(SetCurrentDirectoryA(path.c_str())) << path;
}

CurrentDirectory::~CurrentDirectory()
{
    SetCurrentDirectoryA(previous_.c_str());
}

CompanionTest::CompanionTest()
    : scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()),
      recordPath_(scratch / "record.txt")
{
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", recordPath_.c_str());
    // The temporary stream closes at the end of the statement, so the line is in the file before a
    // fake writes the next one.
    ui.onNotice = [this](const Notice&) { std::ofstream(recordPath_, std::ios::app) << "notice\n"; };
}

CompanionTest::~CompanionTest()
{
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", NULL);
}

std::vector<std::string> CompanionTest::Record() const
{
    std::vector<std::string> lines;
    std::ifstream file(recordPath_);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

void CompanionTest::ClearRecord()
{
    // The next fake or notice to write creates the file again, and until then Record returns an
    // empty list.
    DeleteFileA(recordPath_.c_str());
}

std::vector<std::string> CompanionTest::Notices() const
{
    std::vector<std::string> described;
    for (const Notice& notice : ui.notices)
        described.push_back(Describe(notice));
    return described;
}

void CompanionTest::ClearNotices()
{
    ui.notices.clear();
}

// StubRegisterSSL: secagent.dll from Win.ini's program directory, called with the settings
// file under the machine data folder.
#include <string>

#include "companion_fixture.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"
#include "resources/resource.h"

namespace {

const char kSuffix[] = "\\Kestrane\\Lumaro\\SSL\\lumarossl.ini";

class SslService : public CompanionTest {
protected:
    SslService()
    {
        ClearBothHives();
        programDirectory = scratch / "Program";
        secagent = programDirectory + "\\secagent.dll";
    }
    ~SslService() override { ClearBothHives(); }

    int Run() { return LumaroFunction<NoArgumentExport>("StubRegisterSSL")(); }

    std::string Called(const std::string& settingsPath) const
    {
        return "secagent.dll DLLRegisterSSL(" + settingsPath + ", " + programDirectory + ", 0)";
    }

    ProgramDirectoryInWinIni winIni;
    std::string programDirectory;
    std::string secagent;
};

}  // namespace

TEST_F(SslService, TheEntryGetsTheSettingsFileAndTheProgramDirectory)
{
    PlantFakeA(Fake::SslService, secagent);
    winIni.Set(programDirectory);
    const std::string dataDir = "C:\\Data\\Lumaro";
    SetDataDirA(HKEY_LOCAL_MACHINE, dataDir);

    EXPECT_EQ(Run(), 0);  // success reports 0 as well
    EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", Called(dataDir + kSuffix),
                                                  "secagent.dll unload"}));
    EXPECT_TRUE(Notices().empty());

    // A failure reported by the entry: its notice, then the library is released.
    ChooseResult(secagent, 0);
    ClearRecord();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", Called(dataDir + kSuffix), "notice",
                                                  "secagent.dll unload"}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{kSslRegistrationFailedNotice}));
}

// Without DataDir the read's notice shows and the entry still runs, with the suffix alone:
// nothing of an earlier call's folder is left in the area.
TEST_F(SslService, WithoutAMachineDataFolderTheSettingsPathIsTheSuffixAlone)
{
    PlantFakeA(Fake::SslService, secagent);
    winIni.Set(programDirectory);
    SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Earlier\\Data");
    EXPECT_EQ(Run(), 0);

    for (bool keyExists : {false, true}) {
        ClearBothHives();
        if (keyExists) {
            SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Earlier\\Data");
            RemoveDataDirValue(HKEY_LOCAL_MACHINE);
        }
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", "notice", Called(kSuffix),
                                                      "secagent.dll unload"}))
            << keyExists;
        EXPECT_EQ(Notices(), (std::vector<std::string>{ShownA(StringTableMessage(IDS_DATA_FOLDER_NOT_FOUND))}))
            << keyExists;
    }
}

// The settings path area holds 260 bytes: DataDir and the suffix must fit with the zero. A
// value longer than the read takes (259, 300) is no missing one: refused, the entry not called.
TEST_F(SslService, ADataFolderTooLongForTheSettingsPathIsRefused)
{
    PlantFakeA(Fake::SslService, secagent);
    winIni.Set(programDirectory);
    const size_t longest = MAX_PATH - 1 - (sizeof kSuffix - 1);
    const size_t longestRead = MAX_PATH - 2;  // the read's own limit, with the zero stored
    for (size_t length : {longest, longest + 1, longestRead, longestRead + 1, size_t(300)}) {
        const std::string dataDir = "C:\\" + std::string(length - 3, 'd');
        SetDataDirA(HKEY_LOCAL_MACHINE, dataDir);
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(Run(), 0);
        if (length == longest) {
            EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", Called(dataDir + kSuffix),
                                                          "secagent.dll unload"}));
            EXPECT_TRUE(Notices().empty());
        } else {
            EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", "notice", "secagent.dll unload"}))
                << length;
            EXPECT_EQ(Notices(), (std::vector<std::string>{kSslRegistrationFailedNotice})) << length;
        }
    }
}

// Without Dir the path would be "Error!\secagent.dll", relative to the current directory; a
// relative Dir would be resolved there too. A library planted there never runs.
TEST_F(SslService, WithoutAnAbsoluteProgramDirectoryNothingIsLoadedFromTheCurrentDirectory)
{
    struct Case {
        const char* dir;  // nullptr: no Dir in Win.ini
        const char* shownPath;
    } const cases[] = {
        {nullptr, "Error!\\secagent.dll"},
        {"Error!", "Error!\\secagent.dll"},
        {"Program", "Program\\secagent.dll"},
        {".\\Program", ".\\Program\\secagent.dll"},
        {"\\Program", "\\Program\\secagent.dll"},
        {"", "\\secagent.dll"},
    };
    PlantFakeA(Fake::SslService, scratch / "Error!\\secagent.dll");
    PlantFakeA(Fake::SslService, scratch / "Program\\secagent.dll");
    SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Data");
    CurrentDirectory inScratch(scratch.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir ? c.dir : "(none)");
        if (c.dir)
            winIni.Set(c.dir);
        else
            winIni.Remove();
        ClearRecord();
        ClearNotices();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Record(), (std::vector<std::string>{"notice"}));
        EXPECT_EQ(Notices(), (std::vector<std::string>{SslNotFoundNotice(c.shownPath)}));
    }
}

TEST_F(SslService, ALibraryThatCannotServeIsReleasedAndReported)
{
    SetDataDirA(HKEY_LOCAL_MACHINE, "C:\\Data");
    winIni.Set(programDirectory);

    // Missing, and not a library at all: the not-found notice.
    EXPECT_EQ(Run(), 0);
    scratch.MakeFile("Program\\secagent.dll", "not a library");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{SslNotFoundNotice(secagent), SslNotFoundNotice(secagent)}));

    // Without the entry: released, and silent.
    ClearRecord();
    ClearNotices();
    PlantFakeA(Fake::WithoutEntries, secagent);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Record(), (std::vector<std::string>{"secagent.dll load", "secagent.dll unload"}));
    EXPECT_TRUE(Notices().empty());
}

// The not-found notice is composed in 260 bytes: a long directory is cut, the frame kept.
TEST_F(SslService, ALongProgramDirectoryIsCutInTheNotice)
{
    const std::string before = "SSL Service Did Not Successfully Register\n(Couldn't find ";
    const std::string directory = "C:\\" + std::string(MAX_PATH - 1 - 3, 'p');  // the most Win.ini gives
    winIni.Set(directory);
    EXPECT_EQ(Run(), 0);
    const size_t kept = MAX_PATH - 1 - before.size() - 3 - 1;
    EXPECT_EQ(Notices(), (std::vector<std::string>{SslNotFoundNotice(directory.substr(0, kept) + "...")}));
}

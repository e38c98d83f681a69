// What the registration tests stand on: the fake companion libraries, planted in a test's
// scratch folder; one record of everything that happens, in order (each fake's load, entry
// calls and release, and every notice); Win.ini's program directory; the current directory.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notices.h"
#include "scratch_folder.h"
#include "text_forms.h"
#include "ui_driver.h"

enum class Fake {
    SelfRegistering,     // DllRegisterServer and DllUnregisterServer
    SslService,          // cdecl DLLRegisterSSL(text, text, int)
    BrowserIntegration,  // INSTALLBROWSERINTEGRATION
    WithoutEntries,      // loads, exports nothing
    WithDependency,      // every entry above; imports dependency.dll, which must lie beside it
    Dependency,          // dependency.dll
    ComProbe,            // every entry above, each recording "<entry> COM <state of the thread>"
    Hanging,             // both self-registration entries record "<entry> in process <id>", then never return
    SelfRegisteringExe,  // an EXE exporting what SelfRegistering does
    OwnRecord,           // both self-registration entries, recording each call in "<own name>.calls" beside it
};

// Which of the two builds of the kit: the test program's architecture, or the other of x86
// and x64.
enum class FakeBuild { Own, OtherArchitecture };

// Copies the built fake to `path` (its folders are made as needed); the A form takes an ANSI
// path and can plant the other architecture's build.
void PlantFakeA(Fake fake, const std::string& path, FakeBuild build = FakeBuild::Own);
void PlantFake(Fake fake, const std::wstring& path);

// The value the entries of the fake at `path` return ("<path without .dll>.result").
void ChooseResult(const std::string& path, long result);

// Win.ini's [Lumaro] Dir in the test prefix; put back as it was afterwards.
class ProgramDirectoryInWinIni {
public:
    ProgramDirectoryInWinIni();
    ~ProgramDirectoryInWinIni();
    void Set(const std::string& directory);
    void Remove();

private:
    bool hadValue_;
    std::string previous_;
};

// The process's current directory, put back afterwards.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path);
    ~CurrentDirectory();

private:
    std::string previous_;
};

// Each test gets a scratch folder named after it, the record (fakes write to it through
// LUMARO_FAKE_RECORD, and each notice adds the line "notice") and the notices in full.
class CompanionTest : public ::testing::Test {
protected:
    CompanionTest();
    ~CompanionTest() override;

    // The record's lines so far, in order.
    std::vector<std::string> Record() const;
    void ClearRecord();

    // Every notice so far, described (see Describe).
    std::vector<std::string> Notices() const;
    void ClearNotices();

    ScratchFolder scratch;
    UiDriver ui;

private:
    std::string recordPath_;
};

/*
 * Finds the MSI packages and brackets each test with a clearing of both hives and an environment
 * variable that started processes inherit, so that the fakes' calls can be read back from one
 * file.
 */
#include "msi_run.h"

#include "installer_run.h"
#include "lumaro_dll.h"
#include "registry_fixture.h"

std::string PackagePath()
{
    // The scratch folder's name, as tests/support finds it: the package names its folder.
    std::string root = ScratchRoot();
    // Drops the last backslash and what follows, then keeps the last remaining part:
    // "Z:\t\ab12\run" gives "ab12" and so "lumaro-setup-ab12.msi".
    std::string scratchFolder = root.substr(0, root.find_last_of('\\'));
    return TestProgramFolder() + "lumaro-setup-" + scratchFolder.substr(scratchFolder.find_last_of('\\') + 1) + ".msi";
}

std::string ShippedPackagePath()
{
    return TestProgramFolder() + "lumaro-setup-shipped.msi";
}

int Occurrences(const std::string& text, const std::string& part)
{
    // Matches do not overlap: "aa" occurs twice in "aaaa", at 0 and 2. `part` must not be empty,
    // because the search advances by its length.
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void MsiFixture::SetUp()
{
    // The fakes record every call here; msiexec and its custom-action server inherit it.
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", calls.c_str());
    ClearBothHives();
}

void MsiFixture::TearDown()
{
    // NULL deletes the variable, so programs started after this test do not inherit its record
    // path.
    SetEnvironmentVariableA("LUMARO_FAKE_RECORD", NULL);
    ClearBothHives();
}

void MsiFixture::MakeDataTrees() const
{
    scratch.Make(DataTreesOfBothHives());
    scratch.Make(kSentinels);
    SetDataDirA(HKEY_LOCAL_MACHINE, machineData);
}

void MsiFixture::ExpectSentinelsKept() const
{
    for (const std::string& sentinel : kSentinels)
        EXPECT_TRUE(scratch.Exists(sentinel)) << sentinel;
}

std::string MsiFixture::CallLog(const std::string& library) const
{
    return CompanionCallLog(calls, library);
}

// The prefix a test program runs in is the Windows its name says: a 32-bit one, or a 64-bit
// one with the 32-bit programs under WoW64 and the 64-bit ones native. Wine makes a new prefix
// 64-bit unless told otherwise, so a rig that lost the architecture would run every test on the
// wrong Windows without a word. Each DLL sees the folders of its own architecture, as shown.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include <gtest/gtest.h>

namespace {

std::string ProgramFilesFolder()
{
    char folder[MAX_PATH] = "";
    SHGetFolderPathA(NULL, CSIDL_PROGRAM_FILES, NULL, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

}  // namespace

TEST(WindowsArchitecture, IsThePrefixsAndShowsTheProgramsOwnFolders)
{
    char windows[16] = "";
    DWORD length = GetEnvironmentVariableA("LUMARO_WINDOWS", windows, sizeof windows);
    if (length == 0 || length >= sizeof windows)
        GTEST_SKIP() << "run outside CTest: LUMARO_WINDOWS does not name the prefix's Windows";

    SYSTEM_INFO system;
    GetNativeSystemInfo(&system);
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    const bool program64 = sizeof(void*) == 8;

    if (std::string(windows) == "win32") {
        EXPECT_EQ(system.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
        EXPECT_FALSE(wow64);
        EXPECT_EQ(ProgramFilesFolder(), "C:\\Program Files");
    } else {
        ASSERT_EQ(std::string(windows), "win64");
        EXPECT_EQ(system.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
        EXPECT_EQ(wow64, !program64);
        // The 32-bit view of a 64-bit Windows has its own Program Files.
        EXPECT_EQ(ProgramFilesFolder(), program64 ? "C:\\Program Files" : "C:\\Program Files (x86)");
    }
}

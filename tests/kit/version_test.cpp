// The version resource as an installer's file-version rule reads it, from the built DLL.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"

namespace {

#define TEXT_OF_(tokens) #tokens
#define TEXT_OF(tokens) TEXT_OF_(tokens)
const char* const projectVersion =
    TEXT_OF(LUMARO_VERSION_MAJOR.LUMARO_VERSION_MINOR.LUMARO_VERSION_PATCH.LUMARO_VERSION_TWEAK);

// Returns an empty vector on failure, so callers must check it before querying. A size of 0 leaves
// the vector empty and skips the read; a failed read clears the zero-filled buffer, which would
// otherwise pass for a resource.
std::vector<char> VersionInfo(const std::string& path)
{
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeA(path.c_str(), &ignored));
    if (info.empty() || !GetFileVersionInfoA(path.c_str(), 0, info.size(), info.data()))
        info.clear();
    return info;
}

std::string Value(std::vector<char>& info, const std::string& name)
{
    void* text = nullptr;
    UINT length = 0;
    // The block's name is a language and a code page in hex: 0409 is US English, 04B0 is 1200,
    // Unicode. Strings stored only under another pair come back as "(missing)".
    std::string query = "\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueA(info.data(), query.c_str(), &text, &length) || !text)
        return "(missing)";
    // The text lies inside the caller's buffer; returning a std::string copies it out.
    return static_cast<const char*>(text);
}

}  // namespace

// The DLL and lumaro-call.exe, a program of the same release, carry the same version.
TEST(VersionResource, CarriesTheProjectVersionAndNames)
{
    struct File {
        std::string path;
        DWORD type;
        const char* description;
        const char* originalName;
        const char* internalName;
    } const files[] = {
        {LumaroDllPath(), VFT_DLL, "Lumaro Pro installer and uninstaller utilities", "LumaroInstUtils.dll",
         "LumaroInstUtils"},
        {TestProgramFolder() + "..\\lumaro-call.exe", VFT_APP,
         "Calls exports of LumaroInstUtils.dll from the command line", "lumaro-call.exe", "lumaro-call"},
    };
    for (const File& file : files) {
        std::vector<char> info = VersionInfo(file.path);
        // An assertion, not an expectation: the queries below need a filled buffer. A failure also
        // ends the loop, leaving later files unchecked.
        ASSERT_FALSE(info.empty()) << "no version resource in " << file.path;

        // Will point into info, so it is valid only within this pass of the loop.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
        ASSERT_EQ(size, sizeof *fixed);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first, hence minor before major: version 1.2 gives
        // 0x00010002.
        const DWORD high = MAKELONG(LUMARO_VERSION_MINOR, LUMARO_VERSION_MAJOR);
        const DWORD low = MAKELONG(LUMARO_VERSION_TWEAK, LUMARO_VERSION_PATCH);
        EXPECT_EQ(fixed->dwFileVersionMS, high) << file.path;
        EXPECT_EQ(fixed->dwFileVersionLS, low) << file.path;
        EXPECT_EQ(fixed->dwProductVersionMS, high) << file.path;
        EXPECT_EQ(fixed->dwProductVersionLS, low) << file.path;
        EXPECT_EQ(fixed->dwFileType, file.type) << file.path;

        const std::vector<std::pair<std::string, std::string>> values = {
            {"FileVersion", projectVersion},
            {"ProductVersion", projectVersion},
            {"FileDescription", file.description},
            {"OriginalFilename", file.originalName},
            {"InternalName", file.internalName},
            {"ProductName", "Lumaro Pro"},
            {"CompanyName", "Kestrane"},
            {"LegalCopyright", "Copyright (c) 2026-2027 Kestrane. MIT License."},  // as LICENSE says
        };
        for (const auto& value : values)
            EXPECT_EQ(Value(info, value.first), value.second) << file.path << " " << value.first;
    }

    // Under the language of the dialog and the string table (their tests read those back).
    EXPECT_NE(FindResourceExA(LumaroModule(), (LPCSTR)RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO),
                              MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
              nullptr);
}

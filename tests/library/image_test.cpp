// What the built image offers a host: the libraries it imports from, and its exports.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumaro_dll.h"

namespace {

template <class T>
const T* At(HMODULE module, DWORD rva)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

// The headers of an image of the test program's own architecture (PE32 or PE32+).
const IMAGE_NT_HEADERS* Headers(HMODULE module)
{
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    return At<IMAGE_NT_HEADERS>(module, dos->e_lfanew);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::string> ImportedLibraries(HMODULE module)
{
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& directory = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const IMAGE_IMPORT_DESCRIPTOR* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
         entry->Name; ++entry)
        names.push_back(Lower(At<char>(module, entry->Name)));
    return names;
}

std::vector<std::string> ExportedNames(HMODULE module)
{
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& directory = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* exports = At<IMAGE_EXPORT_DIRECTORY>(module, directory.VirtualAddress);
    const DWORD* nameRvas = At<DWORD>(module, exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.push_back(At<char>(module, nameRvas[i]));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Image, ExportsExactlyTheNamesOfTheInterface)
{
    // The stub only under its decorated name, never the plain one; the custom actions stdcall
    // under their plain names: the installer looks up what its CustomAction table says.
    std::vector<std::string> expected = {
#define LUMARO_EXPORT(name, arguments, success) #name,
#define LUMARO_STUB_EXPORT(name, arguments, success) kStubUnRegisterServerName,
#define LUMARO_ACTION(name) #name,
#include "library/export_table.h"
#undef LUMARO_EXPORT
#undef LUMARO_STUB_EXPORT
#undef LUMARO_ACTION
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ExportedNames(LumaroModule()), expected);
}

TEST(Image, IsADllOfTheHostsArchitectureWithoutRuntimeDependencies)
{
    HMODULE module = LoadLibraryExA(LumaroDllPath().c_str(), NULL, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr);
    const IMAGE_NT_HEADERS* headers = Headers(module);
#ifdef _WIN64
    EXPECT_EQ(headers->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
#else
    EXPECT_EQ(headers->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
#endif
    EXPECT_TRUE(headers->FileHeader.Characteristics & IMAGE_FILE_DLL);

    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "advapi32.dll", "shell32.dll",
                                              "ole32.dll"};
    std::vector<std::string> imported = ImportedLibraries(module);
    EXPECT_FALSE(imported.empty());
    for (const std::string& name : imported)
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << "imports " << name;
    FreeLibrary(module);
}

// An x64 image needs unwind data for every function that calls another, or an exception
// raised below it (in a window procedure, a hook, a companion's entry) cannot be unwound
// through the DLL: the process ends instead of reaching its handler.
TEST(Image, CarriesUnwindDataForTheFunctionsItExports)
{
#ifndef _WIN64
    GTEST_SKIP() << "i686 unwinds through frame chains and SEH records on the stack: no unwind tables";
#else
    HMODULE module = LumaroModule();
    ASSERT_NE(module, nullptr);
    EXPECT_GT(Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION].Size, 0u);
    // Exports that call into the system, so none of them is a leaf.
    for (const char* name : {"RegisterAll", "UnRegisterAllW", "UninstRemoveData", "TestDialog", "UpdateShell",
                             "GetCurrentUserName", "InstallBrowserIntegration"}) {
        FARPROC function = GetProcAddress(module, name);
        ASSERT_NE(function, nullptr) << name;
        DWORD64 base = 0;
        EXPECT_NE(RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(function), &base, NULL), nullptr) << name;
        EXPECT_EQ(base, reinterpret_cast<DWORD64>(module)) << name;
    }
#endif
}

// A host that is not an installer has no msi.dll: the installer's entry points refuse at
// once, whatever they are passed (1 would be "the whole data folder" to UninstRemoveData),
// and load none.
TEST(Image, InstallerEntryPointsDoNothingOutsideAnInstaller)
{
    typedef UINT(WINAPI * CustomActionEntry)(unsigned long);
    ASSERT_EQ(GetModuleHandleA("msi.dll"), nullptr) << "this test program must not have msi.dll";
    for (const char* name : {"RemoveDataAction", "RegisterAllAction", "UnRegisterAllAction"})
        EXPECT_EQ(LumaroFunction<CustomActionEntry>(name)(1), static_cast<UINT>(ERROR_INSTALL_FAILURE)) << name;
    EXPECT_EQ(GetModuleHandleA("msi.dll"), nullptr);
}

/*
 * Finds the built DLL relative to the test program's own location, not the current directory,
 * loads it on first use and resolves its exports by name.
 */
#include "lumaro_dll.h"

#include <gtest/gtest.h>

std::string TestProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string LumaroDllPath()
{
    char full[MAX_PATH];
    std::string relative = TestProgramFolder() + "..\\LumaroInstUtils.dll";
    GetFullPathNameA(relative.c_str(), sizeof full, full, NULL);
    return full;
}

HMODULE LumaroModule()
{
    // The static makes the load happen once, and a failed load is kept as null too, so later calls
    // do not try again.
    static HMODULE module = LoadLibraryA(LumaroDllPath().c_str());
    return module;
}

FARPROC LumaroExport(const char* name)
{
    HMODULE module = LumaroModule();
    EXPECT_NE(module, nullptr) << "cannot load " << LumaroDllPath();
    FARPROC function = module ? GetProcAddress(module, name) : nullptr;
    EXPECT_NE(function, nullptr) << name << " is not exported";
    return function;
}

#include "scratch_folder.h"

#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "lumaro_dll.h"

std::string ScratchRoot()
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    std::string name(program, length);
    name = name.substr(name.find_last_of('\\') + 1);
    name = name.substr(0, name.find_last_of('.'));

    char full[MAX_PATH];
    std::string relative = TestProgramFolder() + "..\\scratch\\" + name;
    GetFullPathNameA(relative.c_str(), sizeof full, full, NULL);
    return full;
}

static bool IsBelowScratchRoot(const std::string& path)
{
    std::string root = ScratchRoot() + "\\";
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path.find("..") == std::string::npos;
}

// Fixtures reach past MAX_PATH (a DataDir of 259 bytes holds files), so the file system is
// used through the wide calls with the "\\?\" prefix, which have no such limit.
static std::wstring LongPath(const std::string& path)
{
    wchar_t wide[4096];
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 4096);
    return L"\\\\?\\" + std::wstring(wide, length > 0 ? length - 1 : 0);
}

static std::string Narrow(const wchar_t* wide)
{
    char text[1024];
    int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, NULL, NULL);
    return std::string(text, length > 0 ? length - 1 : 0);
}

static DWORD Attributes(const std::string& path)
{
    return GetFileAttributesW(LongPath(path).c_str());
}

// Calls `visit` with each entry's name and whether it is a folder.
template <class Visit>
static void ForEachEntry(const std::string& folder, Visit visit)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((LongPath(folder) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = Narrow(entry.cFileName);
        if (name != "." && name != "..")
            visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void RemoveTree(const std::string& path)
{
    if (!IsBelowScratchRoot(path)) {
        ADD_FAILURE() << "refusing to remove " << path << " outside " << ScratchRoot();
        return;
    }
    DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        ForEachEntry(path, [&](const std::string& name, bool) { RemoveTree(path + "\\" + name); });
        RemoveDirectoryW(LongPath(path).c_str());
    } else {
        SetFileAttributesW(LongPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(LongPath(path).c_str());
    }
}

static void MakeFolders(const std::string& path)
{
    for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
        CreateDirectoryW(LongPath(path.substr(0, i)).c_str(), NULL);
    CreateDirectoryW(LongPath(path).c_str(), NULL);
}

ScratchFolder::ScratchFolder(const std::string& name) : path_(ScratchRoot() + "\\" + name)
{
    RemoveTree(path_);
    MakeFolders(path_);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

std::string ScratchFolder::operator/(const std::string& relative) const
{
    return path_ + "\\" + relative;
}

void ScratchFolder::MakeFolder(const std::string& relative) const
{
    MakeFolders(*this / relative);
}

void ScratchFolder::MakeFile(const std::string& relative, const std::string& content) const
{
    std::string path = *this / relative;
    MakeFolders(path.substr(0, path.find_last_of('\\')));
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, NULL);
    CloseHandle(file);
}

void ScratchFolder::Make(const std::vector<std::string>& entries) const
{
    for (const std::string& entry : entries) {
        if (!entry.empty() && entry.back() == '\\')
            MakeFolder(entry.substr(0, entry.size() - 1));
        else
            MakeFile(entry);
    }
}

bool ScratchFolder::Exists(const std::string& relative) const
{
    return Attributes(*this / relative) != INVALID_FILE_ATTRIBUTES;
}

static void ListInto(const std::string& root, const std::string& relative, std::vector<std::string>& out)
{
    ForEachEntry(root + (relative.empty() ? "" : "\\" + relative.substr(0, relative.size() - 1)),
                 [&](const std::string& name, bool folder) {
                     if (folder) {
                         out.push_back(relative + name + "\\");
                         ListInto(root, relative + name + "\\", out);
                     } else {
                         out.push_back(relative + name);
                     }
                 });
}

std::vector<std::string> ScratchFolder::List() const
{
    std::vector<std::string> entries;
    ListInto(path_, "", entries);
    std::sort(entries.begin(), entries.end());
    return entries;
}

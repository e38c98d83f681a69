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

void RemoveTree(const std::string& path)
{
    if (!IsBelowScratchRoot(path)) {
        ADD_FAILURE() << "refusing to remove " << path << " outside " << ScratchRoot();
        return;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = entry.cFileName;
                if (name != "." && name != "..")
                    RemoveTree(path + "\\" + name);
            } while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryA(path.c_str());
    } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

static void MakeFolders(const std::string& path)
{
    for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
        CreateDirectoryA(path.substr(0, i).c_str(), NULL);
    CreateDirectoryA(path.c_str(), NULL);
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
    size_t slash = path.find_last_of('\\');
    MakeFolders(path.substr(0, slash));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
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
    return GetFileAttributesA((*this / relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

static void ListInto(const std::string& root, const std::string& relative, std::vector<std::string>& out)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((root + "\\" + relative + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(relative + name + "\\");
            ListInto(root, relative + name + "\\", out);
        } else {
            out.push_back(relative + name);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

std::vector<std::string> ScratchFolder::List() const
{
    std::vector<std::string> entries;
    ListInto(path_, "", entries);
    std::sort(entries.begin(), entries.end());
    return entries;
}

/*
 * Builds, lists and deletes the folder trees that tests work on, and keeps every tree removal
 * inside one root per test program. A ScratchFolder checks the prefix first, then clears what an
 * earlier run left, then makes its folder; its destructor clears it again. Paths are held as ANSI
 * text and widened just before a file system call. Making or removing a link goes through a host
 * program instead, and is judged by whether the path appears or disappears.
 */
#include "scratch_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "lumaro_dll.h"
#include "platform.h"
#include "process_start.h"
#include "text_forms.h"

// The last folder is the program's file name without its extension: kit.exe gets ..\scratch\kit,
// seen from TestProgramFolder(), when LUMARO_SCRATCH_NAME is unset. That folder's text must end in
// a separator, since none is added here.
std::string ScratchRoot()
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    std::string name(program, length);
    name = name.substr(name.find_last_of('\\') + 1);
    name = name.substr(0, name.find_last_of('.'));

    // Each Wine prefix has a scratch folder of its own (tests/CMakeLists.txt names it), so that
    // the same program can run in two prefixes at once.
    char folder[64] = "scratch";
    DWORD folderLength = GetEnvironmentVariableA("LUMARO_SCRATCH_NAME", folder, sizeof folder);
    // The call gives 0 for an unset variable and the needed size for one that does not fit, so a
    // name may have at most 63 characters. The buffer can't be relied on after either, so the
    // default is written again.
    if (folderLength == 0 || folderLength >= sizeof folder)
        lstrcpynA(folder, "scratch", sizeof folder);

    char full[MAX_PATH];
    std::string relative = TestProgramFolder() + "..\\" + folder + "\\" + name;
    // Resolves the ".." in the text. Left in, it would make IsBelowScratchRoot refuse every path,
    // and "\\?\" paths do not resolve it.
    GetFullPathNameA(relative.c_str(), sizeof full, full, NULL);
    return full;
}

static bool IsBelowScratchRoot(const std::string& path)
{
    // The added backslash keeps a sibling out: with the root ...\kit, the path ...\kit2\a does not
    // match. The root itself is refused too, being shorter than this text. The comparison is
    // case-sensitive, and ".." is refused anywhere, even within a name such as a..b.
    std::string root = ScratchRoot() + "\\";
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path.find("..") == std::string::npos;
}

// Fixtures reach past MAX_PATH (a DataDir of 259 bytes holds files), so the file system is
// used through the wide calls with the "\\?\" prefix, which have no such limit.
static std::wstring LongPath(const std::string& path)
{
    return L"\\\\?\\" + Wide(path);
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
        std::string name = Ansi(entry.cFileName);
        if (name != "." && name != "..")
            visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &entry));
    // Must come before RemoveTree removes the folder just walked: an open search handle can keep a
    // folder from going away.
    FindClose(search);
}

static void RemoveLinkOnHost(const std::string& link);

void RemoveTree(const std::string& path)
{
    // Checked again at each level of the recursion, not just for the path a test passes in.
    if (!IsBelowScratchRoot(path)) {
        ADD_FAILURE() << "refusing to remove " << path << " outside " << ScratchRoot();
        return;
    }
    DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Asked before the directory attribute, because a folder link can carry both. In the other
    // order the walk would go through the link and delete the target's files.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLinkOnHost(path);  // never what it points to
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        ForEachEntry(path, [&](const std::string& name, bool) { RemoveTree(path + "\\" + name); });
        RemoveDirectoryW(LongPath(path).c_str());
    } else {
        // Clears a read-only attribute, which would make DeleteFileW fail.
        SetFileAttributesW(LongPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(LongPath(path).c_str());
    }
}

static void MakeFolders(const std::string& path)
{
    // Starting at index 3 skips the drive's own backslash: for C:\a\b the loop makes C:\a and the
    // last call makes C:\a\b. Folders that already exist just make the call fail, which is
    // ignored.
    for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
        CreateDirectoryW(LongPath(path.substr(0, i)).c_str(), NULL);
    CreateDirectoryW(LongPath(path).c_str(), NULL);
}

// What the prefix must not offer before anything deletes in it: a drive besides C:, the build
// tree W: and the spare Q: (Z: maps the host's root), or a shell folder that is a link (to a
// host folder).
static std::string SandboxProblem()
{
    // Bit 0 stands for A:, so C: is bit 2, Q: bit 16 and W: bit 22.
    DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter)
        if ((drives & (1u << letter)) && letter != 'C' - 'A' && letter != 'Q' - 'A' && letter != 'W' - 'A')
            return std::string("drive ") + static_cast<char>('A' + letter) + ": exists";
    const int shellFolders[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_MYMUSIC, CSIDL_MYPICTURES,
                                CSIDL_MYVIDEO, CSIDL_TEMPLATES, CSIDL_PROFILE};
    for (int id : shellFolders) {
        wchar_t folder[MAX_PATH];
        // With CSIDL_FLAG_DONT_VERIFY the path comes back even if the folder does not exist; the
        // attributes below settle that.
        if (SHGetFolderPathW(NULL, id | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder) != S_OK)
            continue;
        DWORD attributes = GetFileAttributesW(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return "shell folder " + Ansi(folder) + " is a link";
    }
    return "";
}

void RequireSandbox()
{
    static bool checked = false;
    if (checked)
        return;
    std::string problem = SandboxProblem();
    if (!problem.empty()) {
        fprintf(stderr, "\nThe Wine prefix is not sandboxed (%s): it can reach the host, so no test that "
                        "deletes may run. Remove the prefix and run the suite again (tests/rig/wine-prefix.sh "
                        "makes it anew).\n", problem.c_str());
        fflush(stderr);
        // exit does not unwind the stack, so no local ScratchFolder's destructor gets to delete
        // anything.
        exit(2);
    }
    checked = true;
}

// The order matters: nothing may be deleted before RequireSandbox has passed. Two live objects
// must not share a name, as the second would empty the first one's folder and whichever ends first
// would remove it for both.
ScratchFolder::ScratchFolder(const std::string& name) : path_(ScratchRoot() + "\\" + name)
{
    RequireSandbox();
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
    // A failed ASSERT leaves only this method; the calling test runs on with the failure recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, NULL);
    CloseHandle(file);
}

void ScratchFolder::Make(const std::vector<std::string>& entries) const
{
    for (const std::string& entry : entries) {
        // The empty check comes first because back() must not be called on an empty string.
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
    // `relative` is empty or ends in a backslash, which is cut off for the search: "T\" searches
    // root\T and yields entries such as "T\x.ini".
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
    // Search order depends on the file system, so sorting lets tests compare whole lists. The
    // order is by character code: "T.txt" comes before "T\", and "T\" before "T\keep.txt".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Wine has no CreateSymbolicLinkW (a stub that makes nothing) and cannot remove a link either
// (it acts on the target), so links are made and removed by the host's ln and rm, which Wine
// starts as it starts any program; paths go over as Unix paths.
static std::string UnixPath(const std::string& windowsPath)
{
    return UnixFileName(Wide(windowsPath));
}

static void RemoveLinkOnHost(const std::string& link)
{
    std::string unixLink = UnixPath(link);
    // Without -r, rm takes away the link itself and would not remove a real folder. The quotes
    // keep a path with spaces in one argument.
    if (unixLink.empty() ||
        !RunHostTool("\\\\?\\unix\\bin\\rm", "/bin/rm -f \"" + unixLink + "\"", LongPath(link), false))
        ADD_FAILURE() << "cannot remove the link " << link;
}

// The name must be free and its parent folder must exist: nothing is created above it, and
// RunHostTool would take a path already there for the new link.
bool ScratchFolder::MakeFolderLink(const std::string& relative, const std::string& target) const
{
    std::string link = *this / relative;
    std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
    if (unixLink.empty() || unixTarget.empty())
        return false;
    if (!RunHostTool("\\\\?\\unix\\bin\\ln", "/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", LongPath(link),
                     true))
        return false;
    // Existing is not enough: RemoveTree knows a folder link only by this attribute.
    return (Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool ScratchFolder::MakeFileLink(const std::string& relative, const std::string& target) const
{
    std::string link = *this / relative;
    std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
    return !unixLink.empty() && !unixTarget.empty() &&
           RunHostTool("\\\\?\\unix\\bin\\ln", "/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"", LongPath(link),
                       true);
}

// Call this before the ScratchFolder ends, since RemoveTree would treat a file link as a plain
// file.
void ScratchFolder::RemoveLink(const std::string& relative) const
{
    RemoveLinkOnHost(*this / relative);
}

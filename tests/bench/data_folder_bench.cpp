// (b) The uninstall dialog's OK removing a data folder of many small files, against one
// direct shell delete of an identical tree: the library's own delete walk should take at most
// 0.16 of the shell's time. For information, the host's own `rm -rf` of the same tree.
//
// The dialog reads both hives. The machine hive names no data folder here, so OK removes one
// folder and then shows the "folder not found" notice. The clock stops when that notice
// appears: what is timed is the library's own work (both registry reads, the delete, the
// removal of the emptied parent, composing the notice), not how long a user takes to close it.
// The time until the dialog has returned is printed beside it, for information.
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>

#include <string>

#include "bench_parts.h"
#include "bench_removal.h"
#include "bench_timing.h"
#include "lumaro_dll.h"
#include "process_start.h"
#include "registry_fixture.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "text_forms.h"
#include "ui_driver.h"

namespace {

const int kFolders = 50;
const int kFilesPerFolder = 100;

// root\Kestrane\Lumaro with kFolders folders of kFilesPerFolder small files; returns the
// data folder's path, or an empty text when the tree could not be made.
std::string BuildDataTree(const std::string& root)
{
    std::string maker = root + "\\Kestrane";
    std::string data = maker + "\\Lumaro";
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA(maker.c_str(), NULL);
    CreateDirectoryA(data.c_str(), NULL);
    for (int folder = 0; folder < kFolders; ++folder) {
        std::string folderPath = data + "\\folder" + std::to_string(folder);
        if (!CreateDirectoryA(folderPath.c_str(), NULL))
            return "";
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::string filePath = folderPath + "\\file" + std::to_string(file) + ".dat";
            HANDLE handle = CreateFileA(filePath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
            if (handle == INVALID_HANDLE_VALUE)
                return "";
            static const char content[] = "small settings file\r\n";
            DWORD written;
            WriteFile(handle, content, sizeof content - 1, &written, NULL);
            CloseHandle(handle);
        }
    }
    return data;
}

// The shell's delete the library used to make: one item, silent, no confirmation, no error
// window, no undo.
int DirectShellDelete(const std::string& path)
{
    std::string list = path + '\0';  // with the string's own zero: two zeros
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.pTo = list.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationA(&operation);
}

// Wine's name for `path` on the host, or an empty text outside Wine.
std::string HostPath(const std::string& path)
{
    typedef char*(__cdecl * UnixFileName)(const wchar_t*);
    UnixFileName toUnix = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* unixPath = toUnix ? toUnix(Wide(path).c_str()) : NULL;
    std::string result = unixPath ? unixPath : "";
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// The host's rm -rf of `path`, timed from its start until the folder is gone (the handle of a
// host process does not signal its end); negative when it could not run.
double HostRemove(const std::string& path)
{
    std::string host = HostPath(path);
    if (host.empty())
        return -1;
    std::string command = "/bin/rm -rf \"" + host + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    double start = Now();
    if (!StartProcessA("\\\\?\\unix\\bin\\rm", &command[0], FALSE, 0, &startup, &process))
        return -1;
    // Nothing is closed: Wine opens no handles for a Unix process and leaves `process` undefined.
    for (int tries = 0; tries < 60000 && !Gone(path); ++tries)
        Sleep(1);
    return Gone(path) ? Now() - start : -1;
}

}  // namespace

bool BenchDataFolderRemoval(int runs)
{
    ScratchFolder scratch("data-folder");
    const std::string dialogRoot = scratch / "dialog";
    const std::string directRoot = scratch / "direct";
    double okUntilReturned = 0;
    std::vector<double> wholeOk;

    BenchSide dialog = [&]() -> double {
        std::string data = BuildDataTree(dialogRoot);
        if (data.empty())
            return -1;
        ClearBothHives();
        SetDataDirA(HKEY_CURRENT_USER, data);

        double pressed = 0, noticed = 0;
        UiDriver ui;  // a fresh one each run remembers no window of an earlier run
        ui.onDialog = [&](HWND window) {
            ClickBox(window, IDC_REMOVE_ALL);
            pressed = Now();
            PressButton(window, IDOK);
        };
        ui.onNotice = [&](const Notice&) {
            if (!noticed)
                noticed = Now();
        };
        int result = LumaroFunction<WindowExport>("UninstInitialize")(NULL);
        double returned = Now();
        ClearBothHives();

        // OK removed the data folder and its emptied parent, then told of the machine hive.
        if (result != 0 || ui.notices.size() != 1 || !Gone(dialogRoot + "\\Kestrane")) {
            printf("    the dialog did not remove the tree as expected (result %d, %u notices)\n", result,
                   static_cast<unsigned>(ui.notices.size()));
            return -1;
        }
        RemoveTree(dialogRoot);
        wholeOk.push_back(returned - pressed);
        return noticed - pressed;
    };
    BenchSide direct = [&]() -> double {
        std::string data = BuildDataTree(directRoot);
        if (data.empty())
            return -1;
        double start = Now();
        int result = DirectShellDelete(data);
        double seconds = Now() - start;
        if (result != 0 || !Gone(data)) {
            printf("    the direct delete failed (%d)\n", result);
            return -1;
        }
        RemoveTree(directRoot);
        return seconds;
    };

    printf("(b) data folder of %d small files in %d folders, whole-folder box checked\n", kFolders * kFilesPerFolder,
           kFolders);
    SideBySide figures = RunSideBySide(runs, dialog, direct);
    if (!figures.ok)
        return false;
    okUntilReturned = Median(wholeOk);
    // The library's own walk should beat the shell's delete it replaced by six times or more:
    // the checks made before the walk run once a removal, not once an entry.
    PrintSideBySide(figures, "dialog OK until the removal was done (notice shown)", "dialog",
                    "one direct SHFileOperationA delete", "at most 0.16");
    printf("    for information: dialog OK until it returned         %8.4f s\n", okUntilReturned);

    std::vector<double> host;
    for (int run = 0; run < runs; ++run) {
        std::string data = BuildDataTree(directRoot);
        double seconds = data.empty() ? -1 : HostRemove(directRoot);
        if (seconds < 0) {
            printf("    the host's rm -rf could not be run\n");
            return false;
        }
        host.push_back(seconds);
    }
    printf("    for information: the host's rm -rf of the same tree  %8.4f s (dialog / rm %.1f)\n", Median(host),
           figures.LibraryMedian() / Median(host));
    PrintRuns("rm -rf", host);
    return true;
}

// (e) UninstPreviewData(1) of the same tree against UninstRemoveData(1) removing it: a preview
// lists every folder but opens no file and deletes nothing, so it should cost at most half the
// removal. Both run unattended (no notice for the machine hive, which names no folder); the
// preview's tree is made once and must be whole after every run.
bool BenchDataFolderPreview(int runs)
{
    ScratchFolder scratch("data-preview");
    const std::string previewRoot = scratch / "preview";
    const std::string removalRoot = scratch / "removal";
    const std::string previewData = BuildDataTree(previewRoot);
    if (previewData.empty() || LumaroFunction<NoticeModeExportA>("SetNoticeMode")(1, NULL) != 1) {
        printf("(e) the preview's tree or the unattended mode could not be set up\n");
        return false;
    }
    ChoicesExport preview = LumaroFunction<ChoicesExport>("UninstPreviewData");
    ChoicesExport remove = LumaroFunction<ChoicesExport>("UninstRemoveData");
    const std::string lastFile = previewData + "\\folder" + std::to_string(kFolders - 1) + "\\file" +
                                 std::to_string(kFilesPerFolder - 1) + ".dat";

    BenchSide previewSide = [&]() -> double {
        ClearBothHives();
        SetDataDirA(HKEY_CURRENT_USER, previewData);
        double start = Now();
        int result = preview(1);
        double seconds = Now() - start;
        if (result != 0 || Gone(lastFile)) {
            printf("    the preview did not leave the tree whole (result %d)\n", result);
            return -1;
        }
        return seconds;
    };
    BenchSide removalSide = [&]() -> double {
        std::string data = BuildDataTree(removalRoot);
        if (data.empty())
            return -1;
        ClearBothHives();
        SetDataDirA(HKEY_CURRENT_USER, data);
        double start = Now();
        int result = remove(1);
        double seconds = Now() - start;
        if (result != 0 || !Gone(removalRoot + "\\Kestrane")) {
            printf("    the removal did not remove the tree (result %d)\n", result);
            return -1;
        }
        RemoveTree(removalRoot);
        return seconds;
    };

    printf("(e) preview of the data folder of %d small files in %d folders, against its removal\n",
           kFolders * kFilesPerFolder, kFolders);
    SideBySide figures = RunSideBySide(runs, previewSide, removalSide);
    ClearBothHives();
    LumaroFunction<NoticeModeExportA>("SetNoticeMode")(0, NULL);
    if (!figures.ok)
        return false;
    PrintSideBySide(figures, "UninstPreviewData(1)", "preview", "UninstRemoveData(1) of the same tree", "at most 0.5");
    return true;
}

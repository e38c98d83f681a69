/*
 * Runs an installer as a child process with a time limit and turns what it leaves behind into
 * strings and lists that tests can compare. ReadFileText underlies both log readers:
 * CompanionCallLog filters the fakes' record by library, and ReadNoticeLog splits each notice into
 * caption and text. The expected values are built here too, from the string table, fixed texts and
 * the silent uninstall cases. The readers take one snapshot, so they belong after the run has
 * ended.
 */
#include "installer_run.h"

#include <ostream>
#include <sstream>

#include "lumaro_dll.h"
#include "resources/resource.h"

UnattendedRun RunUnattended(const std::string& commandLine, DWORD timeoutMilliseconds)
{
    UnattendedRun run;
    // Installers start helpers of their own (Inno Setup's setup runs a second program, its
    // uninstaller a copy of itself), and a helper waiting on a window outlives the program
    // started here. In one job they can all be ended, and only they.
    HANDLE job = CreateJobObjectA(NULL, NULL);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcess takes a writable, null-terminated buffer, hence the copy with its own final 0.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    // Created suspended, the program cannot start a helper before it belongs to the job. On
    // failure the result keeps its defaults, with `started` false.
    if (job == NULL ||
        !CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, CREATE_SUSPENDED, NULL, NULL, &startup, &process)) {
        if (job != NULL)
            CloseHandle(job);
        return run;
    }
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    run.started = true;
    if (WaitForSingleObject(process.hProcess, timeoutMilliseconds) == WAIT_OBJECT_0) {
        run.finished = true;
        // Read only once the process has ended; while it runs, the system reports STILL_ACTIVE
        // instead of a real exit code.
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    } else {
        TerminateJobObject(job, 1);
        // Reaches the program even if it could not be put into the job. Termination is
        // asynchronous, so a bounded wait follows.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    // Closing the job ends nothing: an uninstaller's last helper goes on removing the program.
    CloseHandle(job);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

std::string ReadFileText(const std::string& path)
{
    std::string text;
    // Sharing for writing allows reading while another process still holds the file open to write.
    // An empty file gives "", which differs from "<missing>".
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char chunk[4096];
    DWORD got;
    while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    return text;
}

std::string CompanionCallLog(const std::string& calls, const std::string& library)
{
    std::string log;
    std::istringstream record(ReadFileText(calls));
    // The blank ends the name, so a library whose name merely starts the same does not match.
    // "secagent.dll load" is dropped, while "LumaroViewer.dll DllRegisterServer" yields
    // "DllRegisterServer". A missing record yields an empty log.
    const std::string prefix = library + " ";
    for (std::string line; std::getline(record, line);)
        if (line.compare(0, prefix.size(), prefix) == 0 && line != prefix + "load" && line != prefix + "unload")
            log += line.substr(prefix.size()) + "\n";
    return log;
}

std::string ReadIni(const std::string& file, const char* section, const char* key)
{
    char value[1024];
    // The default appears only when the key is absent; a key with an empty value gives "". Values
    // beyond 1023 characters are cut.
    DWORD length = GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return std::string(value, length);
}

void RemoveLumaroFromWinIni()
{
    // A NULL key deletes the whole section, not just one value.
    WritePrivateProfileStringA("Lumaro", NULL, NULL, "win.ini");
}

void PrintTo(const LoggedNotice& notice, std::ostream* out)
{
    *out << "{\"" << notice.caption << "\", \"" << notice.text << "\"}";
}

// "YYYY-MM-DD hh:mm:ss": digits where the digits go, the separators where they go.
static bool IsTimeStamp(const std::string& text)
{
    // A '0' stands for any digit and other characters for themselves. Only the shape is checked,
    // so month 99 would pass.
    static const char kShape[] = "0000-00-00 00:00:00";
    if (text.size() != sizeof kShape - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return false;
    }
    return true;
}

std::vector<LoggedNotice> ReadNoticeLog(const std::string& path)
{
    std::vector<LoggedNotice> notices;
    std::string text = ReadFileText(path);
    if (text == "<missing>")
        return notices;
    size_t start = 0;
    while (start < text.size()) {
        // Each line must end in CRLF. A last line without it is still taken, to the end of the
        // text, but counts as malformed below.
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 2;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        // The tests run left to right, so a line without tabs never reaches the time stamp check.
        // A good stamp puts tab1 at 19; with the caption "Error", tab2 is 25, so the caption is 5
        // characters from 20 and the text starts at 26. Further tabs stay in the text.
        if (end == std::string::npos || tab2 == std::string::npos || !IsTimeStamp(line.substr(0, tab1)))
            notices.push_back({"<malformed>", line});
        else
            notices.push_back({line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    return notices;
}

bool WaitUntilGone(const std::string& path, DWORD timeoutMilliseconds)
{
    DWORD start = GetTickCount();
    while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is still
        // 32 ms.
        if (GetTickCount() - start > timeoutMilliseconds)
            return false;
        Sleep(50);
    }
    return true;
}

const std::vector<std::string> kDataTree = {
    "Kestrane\\Lumaro\\settings.ini",
    "Kestrane\\Lumaro\\GateScripts\\s.gs",
};

// DataLeft keeps the order of the scratch listing and vectors compare element by element, so the
// order here matters. These lists must stay above the case table, which copies them during static
// initialization.
static const std::vector<std::string> kWholeTree = {"Kestrane\\", "Kestrane\\Lumaro\\",
                                                    "Kestrane\\Lumaro\\GateScripts\\",
                                                    "Kestrane\\Lumaro\\GateScripts\\s.gs",
                                                    "Kestrane\\Lumaro\\settings.ini"};
static const std::vector<std::string> kWithoutScripts = {"Kestrane\\", "Kestrane\\Lumaro\\",
                                                         "Kestrane\\Lumaro\\settings.ini"};

// The whole folder goes with its emptied parent "Kestrane".
const std::vector<SilentUninstallCase> kSilentUninstallCases = {
    {"WholeFolderFromBothHives", "/REMOVEDATA=1", true, "0", {}, {}, {}},
    {"ScriptsOnly", "/REMOVEDATA=4", true, "0", kWithoutScripts, kWithoutScripts, {}},
    {"MachineHiveWithoutDataDir", "/REMOVEDATA=1", false, "0", {}, kWholeTree, {IDS_DATA_FOLDER_NOT_FOUND}},
    {"OutOfRangeRemovesNothing", "/REMOVEDATA=8", true, "-1", kWholeTree, kWholeTree, {}},
    {"NothingAskedNothingRemoved", "", true, "<missing>", kWholeTree, kWholeTree, {}},
};

void PrintTo(const SilentUninstallCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<std::string> DataLeft(const std::vector<std::string>& scratchList, const std::string& hive)
{
    std::vector<std::string> left;
    const std::string prefix = hive + "\\";
    // The size test leaves out the hive folder's own entry: "user\" is skipped, while
    // "user\Kestrane\" becomes "Kestrane\".
    for (const std::string& entry : scratchList)
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0)
            left.push_back(entry.substr(prefix.size()));
    return left;
}

std::string LoggedMessage(int id)
{
    const wchar_t* text = nullptr;
    // With a size of 0, LoadStringW stores a pointer to the resource text itself, which need not
    // be null-terminated, so the returned length goes with it. An unknown id gives length 0 and
    // finally an empty string.
    int length = LoadStringW(LumaroModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
    char utf8[2048];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, NULL, NULL);
    return std::string(utf8, bytes > 0 ? bytes : 0);
}

std::vector<std::string> DataTreesOfBothHives()
{
    std::vector<std::string> entries;
    for (const char* hive : {"user\\", "machine\\"})
        for (const std::string& entry : kDataTree)
            entries.push_back(hive + entry);
    return entries;
}

std::vector<LoggedNotice> LoggedMessages(const std::vector<int>& ids)
{
    std::vector<LoggedNotice> notices;
    for (int id : ids)
        notices.push_back({"Error", LoggedMessage(id)});
    return notices;
}

std::vector<LoggedNotice> SetupNotices(const std::string& installFolder)
{
    // The comparison is exact, including the blank after "Registered!". `installFolder` comes
    // without a final backslash, since one is added here.
    return {{"Lumaro Pro", installFolder + "\\LumaroViewer.dll Successfully Registered! "},
            {"Lumaro Pro", installFolder + "\\LumaroFilter.dll Successfully Registered! "},
            {"Error", "Found"},
            {"Error", "before getproc"},
            {"Error", "before call proc"},
            {"Error", "before free lib"}};
}

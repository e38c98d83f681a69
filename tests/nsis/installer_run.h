// Runs an installer as nobody at the screen would: as its own process in the test's Wine
// prefix, with no window watcher at all. A program that shows a window waits for ever, so
// the run is bounded; one that does not end in time is ended, with every process it started
// (through a job object, never by name), and the test fails. Also reads what such a run leaves: text files and the library's notice log.
#pragma once
#include <windows.h>

#include <iosfwd>
#include <string>
#include <vector>

struct UnattendedRun {
    bool started = false;
    bool finished = false;  // ended by itself within the time allowed
    DWORD exitCode = 0;
};

// Runs `commandLine` until it ends, or ends it after `timeoutMilliseconds`.
UnattendedRun RunUnattended(const std::string& commandLine, DWORD timeoutMilliseconds = 60000);

// The file's bytes, or "<missing>".
std::string ReadFileText(const std::string& path);

// The entry calls the fake companion `library` recorded in the fakes' call file `calls`, one a
// line, without its loads and unloads.
std::string CompanionCallLog(const std::string& calls, const std::string& library);

// A value of an INI file (the installers' /RESULTS=, Win.ini), or "<missing>".
std::string ReadIni(const std::string& file, const char* section, const char* key);

// Removes the product's section from Win.ini, where both installers record the program folder.
void RemoveLumaroFromWinIni();

// One line of the library's notice log: "YYYY-MM-DD hh:mm:ss<TAB>caption<TAB>text" and CRLF.
struct LoggedNotice {
    std::string caption;
    std::string text;
    bool operator==(const LoggedNotice& other) const { return caption == other.caption && text == other.text; }
};
void PrintTo(const LoggedNotice& notice, std::ostream* out);

// Every line of the log at `path`, in order. A line that is not in the log's format is kept
// whole as the text of a notice captioned "<malformed>", so that the comparison shows it.
std::vector<LoggedNotice> ReadNoticeLog(const std::string& path);

// One silent uninstall: what its command line asks for and what must be left afterwards.
struct SilentUninstallCase {
    const char* name;
    const char* options;           // on the uninstaller's command line
    bool machineDataDir;           // DataDir present in the machine hive
    const char* removeDataResult;  // what UninstRemoveData returned, "<missing>" when not called
    std::vector<std::string> userDataLeft, machineDataLeft;  // as DataLeft gives them
    std::vector<int> messages;     // string-table notices logged, in order
};

void PrintTo(const SilentUninstallCase& c, std::ostream* out);  // its name, for a failure

// The cases both installers' tests run, over a data folder made of kDataTree in each hive.
extern const std::vector<SilentUninstallCase> kSilentUninstallCases;
extern const std::vector<std::string> kDataTree;

// What is left below the scratch folder's entry `hive` ("user" or "machine"), from a
// ScratchFolder::List(): relative to it, folders ending in a backslash.
std::vector<std::string> DataLeft(const std::vector<std::string>& scratchList, const std::string& hive);

// kDataTree below "user\" and below "machine\", for ScratchFolder::Make.
std::vector<std::string> DataTreesOfBothHives();

// A string-table text of the library as its log holds it, in UTF-8.
std::string LoggedMessage(int id);

// The string-table notices `ids` as the log holds them: no caption, so "Error".
std::vector<LoggedNotice> LoggedMessages(const std::vector<int>& ids);

// What both example setups log in unattended mode, in order: a success notice per listed
// library, then the browser integration's four trace notices (line breaks logged as blanks).
std::vector<LoggedNotice> SetupNotices(const std::string& installFolder);

// Polls until `path` is gone, for at most `timeoutMilliseconds`; true when it is gone.
bool WaitUntilGone(const std::string& path, DWORD timeoutMilliseconds);

// The library's notice log as the tests read it: one line a notice,
// "YYYY-MM-DD hh:mm:ss<TAB>caption<TAB>text" and CRLF, in UTF-8.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// One line of the log. Two are equal when caption and text are: the time is checked apart.
struct LoggedNotice {
    std::string caption;
    std::string text;
    std::string time;
    bool operator==(const LoggedNotice& other) const { return caption == other.caption && text == other.text; }
};
void PrintTo(const LoggedNotice& notice, std::ostream* out);

// The caption of a line that is not in the log's shape (its whole line is the text, so that a
// comparison shows it), and of the one line read from a log that is not there.
extern const char kMalformedLine[];
extern const char kMissingLog[];

// The removal's and the preview's own lines, one a step, told from the notices by their
// captions ("Data removal", "Data preview").
bool IsStepLine(const LoggedNotice& line);

// The notices of a log, without the steps' lines; and the texts of the steps' lines, in order.
std::vector<LoggedNotice> NoticesOnly(std::vector<LoggedNotice> lines);
std::vector<std::string> StepLines(const std::vector<LoggedNotice>& lines);

// Every line of `content`, in order; a last line without CRLF is malformed.
std::vector<LoggedNotice> ParseNoticeLog(const std::string& content);

// Every line of the log at `path`, in order; a missing log reads as one line captioned
// kMissingLog. The A form takes an ANSI path.
std::vector<LoggedNotice> ReadNoticeLog(const std::wstring& path);
std::vector<LoggedNotice> ReadNoticeLogA(const std::string& path);

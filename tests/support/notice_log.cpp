#include "notice_log.h"

#include <algorithm>
#include <ostream>
#include <regex>

#include "files.h"
#include "text_forms.h"

const char kMalformedLine[] = "<malformed>";
const char kMissingLog[] = "<missing>";

void PrintTo(const LoggedNotice& notice, std::ostream* out)
{
    *out << "{\"" << notice.caption << "\", \"" << notice.text << "\"}";
}

bool IsStepLine(const LoggedNotice& line)
{
    return line.caption == "Data removal" || line.caption == "Data preview";
}

std::vector<LoggedNotice> NoticesOnly(std::vector<LoggedNotice> lines)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(), IsStepLine), lines.end());
    return lines;
}

std::vector<std::string> StepLines(const std::vector<LoggedNotice>& lines)
{
    std::vector<std::string> texts;
    for (const LoggedNotice& line : lines)
        if (IsStepLine(line))
            texts.push_back(line.text);
    return texts;
}

std::vector<LoggedNotice> ParseNoticeLog(const std::string& content)
{
    // Neither field may hold a tab or line break, so a line with a third tab does not match.
    static const std::regex shape("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\t([^\t\r\n]*)\t([^\t\r\n]*)");
    std::vector<LoggedNotice> notices;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find("\r\n", start);
        std::string line = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Skipping both characters of the CRLF means that content ending in one adds no empty last
        // entry.
        start = end == std::string::npos ? content.size() : end + 2;
        std::smatch match;
        if (end != std::string::npos && std::regex_match(line, match, shape))
            notices.push_back({match[2], match[3], match[1]});
        else
            notices.push_back({kMalformedLine, line, ""});
    }
    return notices;
}

std::vector<LoggedNotice> ReadNoticeLog(const std::wstring& path)
{
    std::string content = ReadFileText(path);
    if (content == "<missing>")
        return {{kMissingLog, "", ""}};
    return ParseNoticeLog(content);
}

std::vector<LoggedNotice> ReadNoticeLogA(const std::string& path)
{
    return ReadNoticeLog(Wide(path));
}

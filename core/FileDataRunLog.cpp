// The run log: one line appended for every finished run and every run reset before its end, read
// back into the run history for the graph. Also the names of the files that live beside the split
// file (the run log and the split state).

#include "core/FileDataClass.h"
#include "core/TextHelpers.h"
#include "core/TimeText.h"
#include "platform/runtime/TextFile.h"

#include <cstdio>
#include <ctime>
#include <string_view>

namespace {

const char kLogMagic[] = "LPWSplitLog\t";
// The kind a run's line is given when it is taken back, or was not written whole: every reader
// counts only "C" and "R", so the line stays, as plain text, and counts for nothing.
constexpr char kUncountedKind = 'U';

std::string FileTime(int32_t value) {
    return FormatTime(value, true, false, 'H');
}

// The run's line with its kind field (the second) marked as one no reader counts.
std::string Uncounted(const std::string& line) {
    std::string marked = line;
    const size_t kind = line.find('\t') + 1;
    if (kind > 0 && kind < marked.size())
        marked[kind] = kUncountedKind;
    return marked;
}

size_t LastFolderSeparator(const std::string& name) {
    return name.find_last_of("/\\:");
}

} // namespace

std::string FileDataClass::DerivedFileName(const std::string& name, const std::string& suffix) {
    // The last '.' of the whole path counts, even when it lies in a folder name: files already
    // stored beside their split files carry names made this way.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + suffix + ".txt";
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string FileDataClass::NameWithoutFolder(const std::string& name) {
    const size_t sep = LastFolderSeparator(name);
    return sep == std::string::npos ? name : name.substr(sep + 1);
}

std::string FileDataClass::FolderOf(const std::string& name) {
    const size_t sep = LastFolderSeparator(name);
    return sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
}

std::string FileDataClass::RunLogFileName() const {
    return DerivedFileName(fileName, "-RunLog");
}

std::string FileDataClass::SplitStateFileName() const {
    return DerivedFileName(fileName, "-SplitState");
}

std::string FileDataClass::RunLogHeader() const {
    std::string header = kLogMagic;
    AppendField(header, NameWithoutFolder(fileName));
    return header + lineEnd;
}

void FileDataClass::AppendRunLog() {
    int64_t offset = -1;
    LogRun(offset);
}

std::string FileDataClass::LogRun(int64_t& offset) {
    offset = -1;
    if (fileName.empty())
        return std::string();

    TimeValRecord now;
    GetTimeOfDay(&now, nullptr);
    // The clock never reads before 1970, so the 32-bit seconds are taken unsigned: stamps stay
    // right past 2038.
    const std::time_t seconds = static_cast<std::time_t>(static_cast<uint32_t>(now.tv_sec));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min);

    const size_t last = columns.empty() ? 0 : columns.size() - 1;
    std::string line = stamp;
    if (IsRunComplete()) {
        line += "\tC";
        for (const auto& row : rows) {
            line += '\t';
            line += FileTime(row->GetTime(last));
        }
    } else {
        line += "\tR";
        for (size_t i = 0; i < currentSplit && i < rows.size(); ++i) {
            line += '\t';
            line += FileTime(rows[i]->GetTime(last));
        }
        line += '\t';
        line += FileTime(timer->Elapsed());
    }
    line += lineEnd;

    // A log without a line of text (missing, empty, or only line ends and what a power cut left)
    // gets its header; the header and the run line go down in one write, so a crash never leaves
    // half a line. What a full disk leaves of the line is marked as no run.
    return rt::AppendTextFile(RunLogFileName(), line, RunLogHeader(), Uncounted(line), &offset)
               ? line
               : std::string();
}

void FileDataClass::UnlogRun(const std::string& line, int64_t offset) {
    // Only the line's kind is written over, and only while the line is where it was logged: it
    // stays as plain text, and a line another program appended since stays as it is.
    if (!fileName.empty())
        rt::MarkAppendedText(RunLogFileName(), offset, line, Uncounted(line));
}

void FileDataClass::LoadRunLog() {
    history.Clear();
    if (fileName.empty())
        return;

    std::string text;
    if (!rt::ReadTextFile(RunLogFileName(), text, true))
        return;
    // Line ends and what a power cut left (NULs, a torn header) may stand before the header, as
    // the appender never cuts them off: it gives such a log its header after them.
    const size_t start = rt::StartOfText(text, RunLogHeader());
    // The split file named in the header is not compared with the open one.
    if (text.compare(start, std::string_view(kLogMagic).size(), kLogMagic) != 0)
        return;
    text.erase(0, start);
    StringList lines;
    SplitLines(text, lines);
    if (lines.size() < 2)
        return;

    const size_t n = rows.size();
    StringList fields;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string& line = lines[i];
        // A power cut's padding and a line it tore are no run (the times of a torn line are cut
        // short), nor a line of NULs that an older version left of a run it took back.
        if (rt::IsTornLine(line))
            continue;
        // A Ctrl-Z that ended the text when a run was appended after it without the appenders'
        // turn, and what followed it, are no part of the last field.
        line.resize(rt::LineTextLength(line));
        SplitFields(line, fields);
        if (fields.size() < 2)
            continue;
        const std::string& kind = fields[1];
        if (kind == "C") {
            ++history.totalRuns;
            // A run logged when the table had fewer rows is counted but not listed.
            if (fields.size() < n + 2)
                continue;
            auto run = std::make_unique<HistoryDataClass>();
            run->SetDate(fields[0]);
            run->times.reserve(n);
            for (size_t k = 2; k < n + 2; ++k)
                run->times.push_back(ParseTime(fields[k], 'H'));
            history.Add(run.release());
        } else if (kind == "R" && fields.size() >= 3) {
            ++history.totalRuns;
            ++history.resetRuns;
            history.resetTime += ParseTime(fields.back(), 'H');
        }
    }
}

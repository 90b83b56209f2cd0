// How check lays out what it found: lines that fit an 80-column console,
// wrapped at spaces, and the summary at the end of a check of several files,
// the files grouped by what the author changes. Text only, so that every
// case can be put to it directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vekhost::commands {

constexpr size_t kConsoleColumns = 80;

// One line as printed; `utf8` when it holds a name as the author typed it
// (platform/Console.h's WriteUtf8Text), else in the system's code page.
struct ReportLine {
    std::string text;
    bool utf8 = false;
};

// `text` in lines of at most `columns` characters (a UTF-8 sequence is one),
// broken at spaces; every line after the first starts with `indent` spaces.
// A word longer than a line (a long path) stands alone on its line, whole.
std::vector<std::string> Wrapped(const std::string& text, size_t indent, size_t columns = kConsoleColumns);

// What became of one file, for the summary.
struct FileOutcome {
    std::string name;   // as printed
    bool utf8 = false;  // as ReportLine
    bool playsAsSetUp = false;
    bool cut = false;   // plays, cut short of its header's claim
    std::string group;  // for the rest: what it shares with others that need the same (FileVerdict::summary)
    std::string note;   // set for a folder or pattern that gave no file to check: its line, said again
};

// "checked 300 files: 280 play as set up", then a line for the cut files and
// one for each group in the order of its first file, "12 to add ".ogg" to
// Advanced Sound's file types: a.ogg, b.ogg, ...", then the notes, each
// wrapped.
std::vector<ReportLine> Summary(const std::vector<FileOutcome>& outcomes, size_t othersSkipped);

}  // namespace vekhost::commands
